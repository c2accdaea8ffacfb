#pragma once
#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace art {

using engine::AudioClipPtr;

// The game's sounds, made by code: short tones and chords for each effect and two looping
// tunes ("Lobby", "InGame"). The effect names are the game's effect names ("BlockPop",
// "ButtonClick", ...). Every call makes a fresh clip whose samples are synthesised on first
// use (its length is known at once); Audio caches them.
class ClipSynth {
public:
    static constexpr int kSampleRate = 44100;

    static const std::vector<std::string>& EffectNames();
    static const std::vector<std::string>& MusicNames();
    // Null for a name the synthesizer does not know.
    static AudioClipPtr Make(std::string_view name);
};

} // namespace art
