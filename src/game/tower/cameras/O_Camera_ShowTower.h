#pragma once
#include "engine/Engine.h"
#include "game/tower/cameras/InputStateListener.h"

class O_CameraDrag;
class O_CameraPinch;

// The tower camera's switch: on in the tower states (pinch only while just looking, the size
// fixed at 48 while editing), off in the room states. At start its own transform, the rig's
// inner pivot, swings to rest in 1 second.
class O_Camera_ShowTower : public InputStateListener {
public:
    static constexpr int kEditSize = 48;

    engine::Ref<engine::GameObject> cameraObject;
    engine::Ref<O_CameraPinch> cameraPinch;
    engine::Ref<O_CameraDrag> cameraDrag;

    void ChangeInputState(InputState state) override;

protected:
    void Start() override;
};
