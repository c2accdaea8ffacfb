/*
 * Holds a sound's samples, either given at construction or made once on first request, with the
 * length known beforehand from the frame count.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

namespace {
float LengthOf(const std::string& name, int sampleRate, std::size_t frames) {
    if (sampleRate <= 0) {
        throw std::invalid_argument("AudioClip '" + name + "': sample rate must be positive");
    }
    // 22050 frames at a rate of 44100 give 0.5 seconds.
    return static_cast<float>(static_cast<double>(frames) / sampleRate);
}
} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), frames_(samples.size()),
      length_(LengthOf(name_, sampleRate_, frames_)), samples_(std::move(samples)), made_(true) {
    // Uses up the flag, so samples() cannot run its making step and overwrite the given samples
    // with silence.
    std::call_once(once_, [] {});
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t frames, Maker make)
    : name_(std::move(name)), sampleRate_(sampleRate), frames_(frames),
      length_(LengthOf(name_, sampleRate_, frames_)), make_(std::move(make)) {}

const std::vector<float>& AudioClip::samples() const {
    std::call_once(once_, [this] {
        std::vector<float> made = make_ ? make_() : std::vector<float>{};
        made.resize(frames_, 0.0f);
        samples_ = std::move(made);
        make_ = nullptr;
        // Set last, so isMade() answers true only once samples_ is complete.
        made_ = true;
    });
    return samples_;
}

bool AudioClip::isMade() const {
    return made_;
}

} // namespace engine
