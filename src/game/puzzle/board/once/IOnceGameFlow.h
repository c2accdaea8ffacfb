#pragma once
#include "game/core/board/BlockType.h"

// What the one-off board asks of the main mode's flow controller: the focus
// panel, the score and counts of a pop, the coins and keys it earns, the local
// save of the unfinished game and the hand-over at the end.
class IOnceGameFlow {
public:
    virtual ~IOnceGameFlow() = default;

    // Shows the focus panel with the count and the score it would give; hides it
    // when isFocus is false or the count is 1 or less.
    virtual void FocusBlock(bool isFocus, int blockCount, BlockType blockType) = 0;
    // Scores and counts one pop.
    virtual void AfterPopBlock(int gainScoreBlockCount, BlockType blockType) = 0;
    virtual void GainCoin(int gainCoin) = 0;
    virtual void GainKey(int gainKey) = 0;
    // Adds the leftover bonus of one swept block.
    virtual void GainScoreRemainBlock() = 0;
    // Saves the unfinished game from the board's cell map (nothing in the tutorial).
    // While the end sweep runs, the score to store is the board's ScoreBeforeSweep():
    // a resumed game sweeps again and must not get the leftover bonuses twice.
    virtual void SaveOnGoingGame() = 0;
    // The board has ended; the flow goes on to the result.
    virtual void EndUIShow() = 0;

    virtual int NowTotalScore() const = 0;

    // Pops of 6 to 7, 8 to 10 and 11 or more blocks, raised by the board.
    virtual int PopGoodCount() const = 0;
    virtual void SetPopGoodCount(int count) = 0;
    virtual int PopCoolCount() const = 0;
    virtual void SetPopCoolCount(int count) = 0;
    virtual int PopAwesomeCount() const = 0;
    virtual void SetPopAwesomeCount(int count) = 0;
};
