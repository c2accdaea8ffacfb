#pragma once
#include "engine/Engine.h"
#include "engine/ui/UIEvent.h"

// One tab button: the tab controller tells it whether its tab is the open one.
class UI_TapButton : public engine::Component {
public:
    engine::UIEvent<> onActive;
    engine::UIEvent<> onInactive;

    void ControlActiveTap(bool _isActive);
};
