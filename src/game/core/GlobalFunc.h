#pragma once
#include <functional>
#include <optional>

#include "game/core/AssetType.h"

// Shared helpers that read the player's record.
class GlobalFunc {
public:
    GlobalFunc() = delete;

    // How many coins or gems the player holds; std::nullopt while no record exists.
    using AssetAmountSource = std::function<std::optional<int>(AssetType)>;

    // The player record installs its reader here once it exists (and clears it
    // with nullptr when it goes away); it is kept by the current engine Driver.
    static void SetAssetAmountSource(AssetAmountSource source);

    // For Coin or Gem, calls back with whether the held amount is at least
    // requireAmount. For Heart and Key, or while there is no player record, it
    // does nothing and does not call back.
    static void UpdateFollowNowAsset(AssetType _type, int _requireAmount,
                                     const std::function<void(bool)>& _callBack);
};
