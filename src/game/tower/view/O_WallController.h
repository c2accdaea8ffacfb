#pragma once
#include "engine/Engine.h"
#include "game/core/data/WallType.h"

class O_Wall;

// The wall-layout preview of the structure edit: a chosen layout drops in from 5 units up,
// lands with a dust puff (none for a bare lot) and a squash, and shows its outline.
class O_WallController : public engine::Component {
public:
    static constexpr float kDropHeight = 5;
    static constexpr float kDropSeconds = 0.2f;
    static constexpr float kPuffSeconds = 2;

    engine::PrefabFactory addTowerParticle; // the dust puff
    engine::Ref<O_Wall> wallObject;
    engine::Ref<engine::Transform> wallParnet;

    void CreateWall(WallType wallType);
    void RemoveWall();
    WallType NowWallType() const { return nowWallType_; }

private:
    void Land(WallType wallType);
    WallType nowWallType_ = WallType::None;
};
