/*
 * Works out a player's state from the audio clock and passes its commands to an output if one is
 * set. Play notes the start time, pitch and loop flag, and isPlaying() and time() are computed
 * from these, so they need no output.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::AudioSource(Audio& audio) : audio_(audio), voice_(audio.NewVoice()) {}

AudioSource::~AudioSource() {
    if (AudioOutput* out = audio_.output()) {
        out->Release(voice_);
    }
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip != clip_ && isPlaying()) {
        Stop();
    }
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // NaN would pass through clamp unchanged, so it is replaced first.
    volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    if (started_) {
        if (AudioOutput* out = audio_.output()) {
            out->SetVolume(voice_, volume_);
        }
    }
}

void AudioSource::SetPitch(float pitch) {
    // Heard from the next Play on, which copies it to playPitch_.
    pitch_ = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.05f, 4.0f);
}

void AudioSource::Play() {
    if (!clip_) {
        return;
    }
    started_ = true;
    startClock_ = audio_.Now();
    playPitch_ = pitch_;
    playLoop_ = loop_;
    if (AudioOutput* out = audio_.output()) {
        out->Start(voice_, clip_, playPitch_, playLoop_, volume_);
    }
}

void AudioSource::Stop() {
    if (!started_) {
        return;
    }
    started_ = false;
    if (AudioOutput* out = audio_.output()) {
        out->Stop(voice_);
    }
}

double AudioSource::Elapsed() const {
    // Counts seconds of the clip: 2 seconds at pitch 1.5 give 3.
    return std::max(0.0, audio_.Now() - startClock_) * playPitch_;
}

bool AudioSource::isPlaying() const {
    if (!started_ || !clip_) {
        return false;
    }
    return playLoop_ ? clip_->length() > 0.0f : Elapsed() < clip_->length();
}

float AudioSource::time() const {
    if (!isPlaying()) {
        return 0.0f;
    }
    double t = Elapsed();
    if (playLoop_) {
        // A 2-second loop is at 1 after 5 seconds; isPlaying() has already ruled out a zero
        // length.
        t = std::fmod(t, static_cast<double>(clip_->length()));
    }
    return static_cast<float>(t);
}

float AudioSource::length() const {
    return clip_ ? clip_->length() : 0.0f;
}

} // namespace engine
