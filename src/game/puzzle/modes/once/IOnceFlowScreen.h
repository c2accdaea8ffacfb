#pragma once
#include "game/core/board/BlockType.h"

// What the one-off flow shows through the scene's interface controller: the running
// totals, the focused-group panel, and whether this game is the tutorial.
class IOnceFlowScreen {
public:
    virtual ~IOnceFlowScreen() = default;

    virtual void UpdateScore(int totalScore) = 0;
    virtual void UpdateCoin(int totalCoin) = 0;
    virtual void UpdateKey(int totalKey) = 0;
    virtual void ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount, int gainScore,
                                                      BlockType blockType) = 0;
    virtual bool IsTutorial() const = 0;
};
