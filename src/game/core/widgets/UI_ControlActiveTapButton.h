#pragma once
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The look of a tab button: its header text fades in or out and its rectangle grows to
// the active or shrinks to the inactive height.
class UI_ControlActiveTapButton : public engine::Component {
public:
    engine::Ref<engine::Text> headerText;          // optional
    engine::Ref<engine::RectTransform> buttomRect; // optional
    float activeHeight = 0.0f;
    float inactiveHeight = 0.0f;

    void ControlActive(bool isActive);
};
