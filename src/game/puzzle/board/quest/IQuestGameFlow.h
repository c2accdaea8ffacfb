#pragma once
#include "game/core/board/BlockType.h"
#include "game/puzzle/board/QuestType.h"

// What the quest board asks of the quest flow: the mission banner before taps
// open, the focused-group panel, the mission checks after each pop and each
// settled move, and the hand-over when the board has been swept.
class IQuestGameFlow {
public:
    virtual ~IQuestGameFlow() = default;

    // After the last row is revealed; the board waits the returned seconds before
    // it takes taps.
    virtual float BeforeStageShowSomething(QuestType questType) = 0;
    // (true, group size without count and one-hit blocks, colour) on a focus;
    // (false, 0, Red) when the focus ends or a pop starts.
    virtual void FocusBlock(bool isFocus, int blockCount, BlockType blockType) = 0;
    // After the last block of a pop: the colour of the group's first cell and its
    // pop count.
    virtual void CheckQuestPopBlock(BlockType blockType, int popCount) = 0;
    // After a settled move for the board-count missions, with the mission's count.
    virtual void AfterUpdateBoard(QuestType questType, int aimBlockType) = 0;
    // After a settled move for the block-type mission.
    virtual void CheckRemainBlockTypeCount(int typeCount) = 0;
    // The end sweep is over.
    virtual void CheckClear() = 0;
};
