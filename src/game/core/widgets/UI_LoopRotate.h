#pragma once
#include "engine/Engine.h"

// Spins the object about its depth axis while it is shown; a positive amount turns it
// clockwise.
class UI_LoopRotate : public engine::Component {
public:
    float rotateAmount = 0.0f; // degrees per second

protected:
    void Update() override;
};
