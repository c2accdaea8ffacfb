#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/audio/AudioClip.h"

// The game's sound effects. The names are the clip names of the audio library.
enum class SFX : int {
    BlockPop = 0,
    ButtonClick = 1,
    Clear = 2,
    GoodPop = 3,
    ScoreUp = 4,
    Purchase = 5,
    GetCoin = 6,
    Reward = 7,
    GameStartButtonClick = 8,
    StartButtonDisappear = 9,
    ItemMove = 10,
    ItemRemove = 11,
    ItemRotate = 12,
    ItemSet = 13,
    Failed = 14,
    Perfect = 15,
    Firework = 16,
    GachaReady = 17,
    LoginIntro = 18,
};
inline constexpr int kSFXCount = 19;

// The music tracks.
enum class BGM : int {
    Lobby = 0,
    InGame = 1,
};
inline constexpr int kBGMCount = 2;

// The enum's own name ("BlockPop", "Lobby"); nothing outside the enumeration.
std::optional<std::string_view> SFXName(SFX sfx);
std::optional<std::string_view> BGMName(BGM bgm);

struct SFXResource {
    SFX sfxType = SFX::BlockPop;
    engine::AudioClipPtr audio;
};

struct BGMResource {
    BGM bgmType = BGM::Lobby;
    engine::AudioClipPtr audio;
};

// Hash and equality for the clip maps: the keys compare as plain integers.
struct SFXComparer {
    std::size_t operator()(SFX x) const { return static_cast<std::size_t>(x); }
    bool operator()(SFX x, SFX y) const { return static_cast<int>(x) == static_cast<int>(y); }
};
struct BGMComparer {
    std::size_t operator()(BGM x) const { return static_cast<std::size_t>(x); }
    bool operator()(BGM x, BGM y) const { return static_cast<int>(x) == static_cast<int>(y); }
};
