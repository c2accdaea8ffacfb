#pragma once
#include "engine/Engine.h"

// Pops the object up to `activeScale` or down to `inactiveScale`; hidden, it rests at the
// inactive scale.
class UI_ScaleChanger : public engine::Component {
public:
    float activeScale = 1.0f;
    float inactiveScale = 1.0f;

    void ChangeScale(bool isActive);

protected:
    void OnDisable() override;
};
