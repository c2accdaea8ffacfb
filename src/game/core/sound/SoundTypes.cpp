/*
 * Names sounds and tracks by using the enum's integer value as an index into a constant table.
 * Each table follows its enum by position alone, so both must change together. The returned views
 * point at string literals and stay valid for the whole program run.
 */
#include "game/core/sound/SoundTypes.h"

#include <array>

namespace {

// A missing last entry still compiles and leaves an empty name, while one too many does not
// compile.
constexpr std::array<std::string_view, kSFXCount> kSFXNames = {"BlockPop",
                                                               "ButtonClick",
                                                               "Clear",
                                                               "GoodPop",
                                                               "ScoreUp",
                                                               "Purchase",
                                                               "GetCoin",
                                                               "Reward",
                                                               "GameStartButtonClick",
                                                               "StartButtonDisappear",
                                                               "ItemMove",
                                                               "ItemRemove",
                                                               "ItemRotate",
                                                               "ItemSet",
                                                               "Failed",
                                                               "Perfect",
                                                               "Firework",
                                                               "GachaReady",
                                                               "LoginIntro"};

constexpr std::array<std::string_view, kBGMCount> kBGMNames = {"Lobby", "InGame"};

} // namespace

std::optional<std::string_view> SFXName(SFX sfx) {
    const int i = static_cast<int>(sfx);
    // An enum with an int base can hold any int through a cast, so both ends are checked: 18 gives
    // LoginIntro, 19 gives nothing.
    if (i < 0 || i >= kSFXCount)
        return std::nullopt;
    return kSFXNames[i];
}

std::optional<std::string_view> BGMName(BGM bgm) {
    const int i = static_cast<int>(bgm);
    if (i < 0 || i >= kBGMCount)
        return std::nullopt;
    return kBGMNames[i];
}
