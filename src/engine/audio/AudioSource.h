#pragma once
#include "engine/audio/AudioClip.h"

namespace engine {

class Audio;

// One sound player (an effect player or the music player). Clip, pitch and loop are read when
// Play starts the sound; volume applies at once. The play position follows the audio clock
// (unscaled time), so it is the same with and without a sound card.
class AudioSource {
public:
    explicit AudioSource(Audio& audio);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const AudioClipPtr& clip() const { return clip_; }
    // Putting another clip on a playing player stops it.
    void SetClip(AudioClipPtr clip);

    float volume() const { return volume_; }
    void SetVolume(float volume); // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch); // clamped to 0.05..4
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Starts the clip from its beginning; without a clip nothing happens.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip (0 when stopped or finished); wraps around while looping.
    float time() const;
    // The clip's length in seconds (the unit of time()), 0 without a clip.
    float length() const;

    int voice() const { return voice_; }

private:
    // Seconds of the clip played since Play, unwrapped.
    double Elapsed() const;

    Audio& audio_;
    int voice_;
    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;

    bool started_ = false;
    double startClock_ = 0.0;
    float playPitch_ = 1.0f;
    bool playLoop_ = false;
};

} // namespace engine
