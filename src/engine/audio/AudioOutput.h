#pragma once
#include "engine/audio/AudioClip.h"

namespace engine {

// Where players send their sound. The headless service has none; the desktop front end plugs
// in a mixer. Each player owns one voice id for its whole life, so an output can give every
// player its own channel and never cut one player off for another.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts the clip from its beginning on the voice, replacing what the voice played.
    virtual void Start(int voice, const AudioClipPtr& clip, float pitch, bool loop,
                       float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // Called when a player goes away; the voice id is not used again.
    virtual void Release(int voice) = 0;
};

} // namespace engine
