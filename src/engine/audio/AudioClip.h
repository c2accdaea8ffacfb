#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex> // std::once_flag
#include <string>
#include <vector>

namespace engine {

// A decoded sound: mono float samples in [-1, 1] at a fixed rate. Clips are shared and
// immutable, so a player and the mixer's conversion cache can hold the same one.
//
// A clip can also be made to order: its length is known at once and its samples are made on
// first use (by whichever thread asks first; others wait for them), so a game that asks for
// every sound at start-up pays only for those it plays.
class AudioClip {
public:
    using Maker = std::function<std::vector<float>()>;

    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // `make` must answer `frames` samples (fewer are padded with silence, more cut).
    AudioClip(std::string name, int sampleRate, std::size_t frames, Maker make);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const { return frames_; }
    // Length in seconds at pitch 1.
    float length() const { return length_; }
    const std::vector<float>& samples() const;
    // Makes the samples now if they are not made yet.
    void Prepare() const { samples(); }
    bool isMade() const;

private:
    std::string name_;
    int sampleRate_;
    std::size_t frames_;
    float length_;
    mutable Maker make_;
    mutable std::once_flag once_;
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> made_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
