#pragma once
#include "engine/Math.h"
#include "game/core/board/BlockType.h"
#include "game/puzzle/board/once/MainGameShowType.h"

// What the one-off board asks of the main mode's interface controller: the
// tutorial flag and overlay steps, the result banners and the colour picker.
class IOnceGameUI {
public:
    virtual ~IOnceGameUI() = default;

    // Whether this game is the first-game tutorial.
    virtual bool IsTutorial() const = 0;
    // Passed to the tutorial overlay; act only during the tutorial.
    virtual void NextTutorial(bool isFocusingBlock) = 0;
    virtual void InactiveTutorial() = 0;

    // Starts a banner; IsShowPlaying is true while one plays.
    virtual void ActiveMainGameShow(MainGameShowType showType) = 0;
    virtual bool IsShowPlaying() const = 0;

    // Opens (or closes) the colour picker at a screen position, offering the
    // board's colours except focusColor.
    virtual void ControlActiveChangeColorPanel(bool isActive, engine::Vector3 screenPos,
                                               BlockType focusColor) = 0;
};
