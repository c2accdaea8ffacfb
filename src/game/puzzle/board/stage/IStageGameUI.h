#pragma once
#include "engine/Math.h"
#include "game/core/board/BlockType.h"
#include "game/puzzle/board/once/MainGameShowType.h"

// What the stage board asks of the stage interface: the tutorial hint, the
// banners and the colour picker.
class IStageGameUI {
public:
    virtual ~IStageGameUI() = default;

    // The tutorial flag; the board clears it on the first popping tap.
    virtual bool IsTutorial() const = 0;
    virtual void ClearTutorial() = 0;
    // Shows or hides the second tutorial hint.
    virtual void ControlActiveTutorialPanel2(bool isActive) = 0;

    // Starts a banner; IsShowPlaying is true while one plays.
    virtual void ActiveMainGameShow(MainGameShowType showType) = 0;
    virtual bool IsShowPlaying() const = 0;

    // Opens (or closes) the colour picker at a screen position, offering the
    // board's colours except focusColor.
    virtual void ControlActiveChangeColorPanel(bool isActive, engine::Vector3 screenPos,
                                               BlockType focusColor) = 0;
};
