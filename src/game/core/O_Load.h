#pragma once
#include "engine/Engine.h"

// The boot scene's loader: loads the scene with build index 1 when it starts.
class O_Load : public engine::Component {
public:
    bool goOnStart = true;
    // Load asynchronously and hold the new scene back until the load is ready and
    // loadSec more seconds of game time have passed.
    bool isAsync = false;
    float loadSec = 0;
    engine::AsyncOperationPtr async;

protected:
    void Start() override;

private:
    engine::Routine LoadAsync();
};
