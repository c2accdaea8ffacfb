#pragma once
#include "engine/Math.h"
#include "game/core/board/BlockType.h"

// What the one-off interface asks of the scene's item controls and tutorial overlay.
// The item buttons, the colour picker and the overlay implement these; the interface
// reaches them through the components set in the scene.

class IOnceItemButton {
public:
    virtual ~IOnceItemButton() = default;
    // The button's entrance at the opening.
    virtual void ActiveShow() = 0;
};

class IOnceColorPicker {
public:
    virtual ~IOnceColorPicker() = default;
    // Places the picker at a screen position and offers the colours but focusColor.
    virtual void Init(engine::Vector3 screenPos, BlockType focusColor) = 0;
};

class IOnceTutorialOverlay {
public:
    virtual ~IOnceTutorialOverlay() = default;
    virtual void NextTutorial(bool isFocusingBlock) = 0;
    virtual void InactiveTutorial() = 0;
};
