#pragma once
#include <utility>
#include <vector>

#include "game/puzzle/board/O_Board.h"
#include "game/core/SceneLink.h"
#include "game/puzzle/board/quest/IQuestGameFlow.h"

// The quest game's board. The flow draws a mission and calls InitBoard with it;
// the board lays out colour blocks (a bottom block, a count block or a row of
// one-hit blocks for their missions; at least 24 cells of a colour mission's
// colour), reveals the rows, and then focuses and pops groups as the one-off
// board does, without items, score or saves. After every pop and every settled
// move it reports the mission's target to the flow; when no group is left it
// sweeps the rest and lets the flow decide between the clear and "GameOver".
//
// The flow is a link set by the scene (SetFlow); the camera is the base's.
class O_Board_QuestGame : public O_Board {
public:
    template <class T> void SetFlow(T* flow) { flow_.Set(flow); }

    // --- the mode's operations ---
    void InitBoard(QuestType questType) override;
    engine::Routine InitBoardCor(QuestType questType, int startHeight) override;
    engine::Routine UpdateBoardCor(std::vector<Cell> linked) override;
    void TouchBlock(O_Block* block) override;
    bool FocusBlocks(std::vector<Cell>& linked) override;
    bool PopBlocks(std::vector<Cell>& linked, bool isGainScore) override;
    engine::Routine PopBlocksCor(std::vector<Cell> linked, int gainScoreBlockCount) override;
    void UnfocusAllBlocks() override;
    engine::Routine ClearPopBlockCor() override;
    using O_Board::InitBoard;
    using O_Board::InitBoardCor;

    // True from the start of the end sweep.
    bool IsEnding() const { return isEnding_; }

protected:
    // The base's creation step, then the board's scale for the screen at once.
    void Awake() override;

private:
    IQuestGameFlow* Flow();
    float BlockSize() const;
    // Takes a block of a kind for a cell and enters it; null when no pool gave one.
    O_Block* PlaceBlock(BlockKind kind, Cell cell, BlockType type);
    void ForceAimColor(BlockType aim);

    SceneLink<IQuestGameFlow> flow_;
    // The cells in the order they were made: the forcing walks this order.
    std::vector<std::pair<Cell, BlockType>> creationWalk_;
    bool isEnding_ = false;
    bool reportedNoFlow_ = false;
};
