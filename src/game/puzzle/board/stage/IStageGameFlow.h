#pragma once
#include "game/core/board/BlockType.h"

// What the stage board asks of the stage flow: the focus panel, the move counter,
// the score of a pop and of each swept block, the local save, and the end of a
// board (the next stage or the failure).
class IStageGameFlow {
public:
    virtual ~IStageGameFlow() = default;

    // Shows the focus panel with the count and the score it would give; hides it
    // when isFocus is false.
    virtual void FocusBlock(bool isFocus, int blockCount, BlockType blockType) = 0;
    // One move spent, at the start of every accepted pop.
    virtual void ReduceRemainPopCount() = 0;
    // Scores and counts one pop.
    virtual void AfterPopBlock(int gainScoreBlockCount, BlockType blockType) = 0;
    // The few-moves warning, after every pop.
    virtual void CheckMoveWarning() = 0;
    // False when no move is left; the flow then opens the result itself.
    virtual bool CheckRemainPopCount() = 0;
    // Saves the unfinished run from the board's cell map. While the end sweep runs,
    // the score to store is the board's ScoreBeforeSweep(): a resumed run sweeps
    // again and must not get the leftover bonuses twice.
    virtual void SaveOnGoingGame() = 0;
    // Adds the leftover bonus of one swept block.
    virtual void GainScoreRemainBlock() = 0;
    // Whether the stage's target score is reached.
    virtual bool CheckClear() = 0;
    virtual void FailedUIShow() = 0;
    // The stage is cleared; the flow sizes and builds the next board.
    virtual void ClearUIShow() = 0;

    virtual int NowTotalScore() const = 0;

    // Pops of 6 to 7, 8 to 10 and 11 or more blocks, and the cleared stages, raised
    // by the board.
    virtual int PopGoodCount() const = 0;
    virtual void SetPopGoodCount(int count) = 0;
    virtual int PopCoolCount() const = 0;
    virtual void SetPopCoolCount(int count) = 0;
    virtual int PopAwesomeCount() const = 0;
    virtual void SetPopAwesomeCount(int count) = 0;
    virtual int ClearStage() const = 0;
    virtual void SetClearStage(int count) = 0;
};
