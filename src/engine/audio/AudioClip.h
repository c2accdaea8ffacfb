#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: mono float samples in [-1, 1] at a fixed rate. Clips are shared and
// immutable, so a player and the mixer's conversion cache can hold the same one.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const { return samples_.size(); }
    // Length in seconds at pitch 1.
    float length() const { return length_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
    float length_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
