#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    if (sampleRate_ <= 0) {
        throw std::invalid_argument("AudioClip '" + name_ + "': sample rate must be positive");
    }
    length_ = static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
}

} // namespace engine
