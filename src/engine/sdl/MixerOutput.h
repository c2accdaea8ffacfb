#pragma once
#include "engine/audio/AudioOutput.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine::sdl {

// Plays the audio service's players through SDL_mixer: one mixer channel per player, so a
// player is never cut off by another. Pitch is made by resampling the clip; each (clip, pitch)
// pair is converted once and cached.
class MixerOutput : public AudioOutput {
public:
    // Opens the audio device. On failure (no device) the output stays closed and every call is
    // a no-op, so the game runs silent. SDL's audio subsystem must be initialised by the caller.
    MixerOutput();
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    bool isOpen() const { return open_; }
    const std::string& error() const { return error_; }
    int deviceRate() const { return rate_; }

    void Start(int voice, const AudioClipPtr& clip, float pitch, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void Release(int voice) override;

    // Pitches are cached in steps of 1/100.
    static int PitchKey(float pitch);
    std::size_t cachedChunks() const { return cache_.size(); }

    // Resamples mono float samples by `step` source frames per output frame (pitch x source
    // rate / device rate) into interleaved signed 16-bit stereo. Linear interpolation.
    static std::vector<int16_t> Resample(const std::vector<float>& mono, double step);

private:
    struct Converted {
        std::vector<uint8_t> bytes; // device format
        Mix_Chunk* chunk = nullptr;
        const void* clipIdentity = nullptr;
        int users = 0;
    };
    Converted* ChunkFor(const AudioClipPtr& clip, float pitch);
    int ChannelFor(int voice);
    void Trim();

    bool open_ = false;
    std::string error_;
    int rate_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    std::map<std::pair<std::string, int>, std::unique_ptr<Converted>> cache_;
    std::unordered_map<int, int> channelOfVoice_;
    std::unordered_map<int, Converted*> playing_; // channel -> chunk it plays
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
};

} // namespace engine::sdl
