#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/Math.h"
#include "game/core/AssetType.h"

// What the "CreateRoom" pop-up is opened with.
struct CreateRoomData {
    engine::Vector2 grid;
    AssetType useAssetType = AssetType::Coin; // Coin for a new room, Gem for a rebuilt one
    std::int32_t useAssetAmount = 0;
    std::function<void()> callback; // after a successful build

    CreateRoomData() = default;
    CreateRoomData(engine::Vector2 g, AssetType type, std::int32_t amount,
                   std::function<void()> done)
        : grid(g), useAssetType(type), useAssetAmount(amount), callback(std::move(done)) {}
};
