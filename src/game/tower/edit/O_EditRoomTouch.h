#pragma once
#include "engine/Engine.h"
#include "engine/render/SelectableObject.h"

class S_ItemMoveController;

// The edit room's touch layer: while enabled, a finger that goes down (not over the interface)
// runs the mover's press test, its updates while held drag the selected piece, and a tap selects
// the piece under it (a tap on none lets go).
class O_EditRoomTouch : public engine::Component {
public:
    engine::Ref<S_ItemMoveController> itemMove;
    engine::Ref<engine::TapSelector> touchSelect;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::SubscriptionId downHook_ = 0, updateHook_ = 0, upHook_ = 0, tapHook_ = 0;
    int pressingFinger_ = -1;
};
