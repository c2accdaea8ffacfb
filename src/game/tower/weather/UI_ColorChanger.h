#pragma once
#include "engine/Engine.h"
#include "engine/ui/Graphic.h"

// Sets `targetGraphic`'s colour to `activeColor` or `inactiveColor`; the inactive one when
// the component is disabled.
class UI_ColorChanger : public engine::Component {
public:
    engine::Ref<engine::Graphic> targetGraphic;
    engine::Color activeColor = engine::Color::white();
    engine::Color inactiveColor = engine::Color(0.5f, 0.5f, 0.5f, 1);

    void ChangeColor(bool isActive);

protected:
    void OnDisable() override { ChangeColor(false); }
};
