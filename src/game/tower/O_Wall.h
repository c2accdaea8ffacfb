#pragma once
#include "engine/Engine.h"
#include "engine/render/MeshOutline.h"
#include "game/core/data/WallType.h"

// The wall object of a room layout (a wall template instance): its slabs are its children.
class O_Wall : public engine::Component {
public:
    engine::Ref<engine::MeshOutline> outline;
    bool isEmptyWall = false;

    // Enables or disables the outline when there is one.
    void ControlActiveOuntline(bool isActive);
    // Puts the floor slab on "ShadowReciever" so the room's shadows fall on it: every child for
    // Bottom, the second child (the floor) for AllPossible, LeftBottom and RightBottom.
    void SetShadowLayer(WallType wallType);

    // A wall of the layout from the data manager's template under `parent`, at its local
    // origin with no turn and its floor on the shadow layer; null when the layout has none.
    static O_Wall* Make(WallType wallType, engine::Transform* parent);
};
