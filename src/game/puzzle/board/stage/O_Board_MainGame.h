#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "game/core/EVENT_TYPE.h"
#include "game/core/SceneLink.h"
#include "game/puzzle/board/O_Board.h"
#include "game/puzzle/board/stage/IStageGameFlow.h"
#include "game/puzzle/board/stage/IStageGameUI.h"

// The stage mode's board: square boards of 6, 8 or 10 cells a side with 2 to 5
// colours, growing with the stage. Taps focus a group and pop it (the one-off
// game's items act here too); every pop spends a move; when no group is left the
// rest is swept for the leftover bonus and the flow clears or fails the stage.
// With no move left the board stays closed and the flow shows the result.
//
// The flow, the interface and the camera are links the scene builder sets
// (SetFlow, SetUI, SetCamera). Sounds and the tutorial progress go through
// OnceBoardServices().
class O_Board_MainGame : public O_Board {
public:
    template <class T> void SetFlow(T* flow) { flow_.Set(flow); }
    template <class T> void SetUI(T* ui) { ui_.Set(ui); }

    // The flow's score when the end sweep began, before its leftover bonuses; the
    // sweep's save stores it.
    std::optional<int> ScoreBeforeSweep() const { return scoreBeforeSweep_; }
    // True from the start of the end sweep to the next board.
    bool IsEnding() const { return isEnding_; }

    // The side of a stage's board: 6, 8, then 10.
    static int SideOf(int stage);
    // The colours of a new board of a stage: the five colours less 3, 2, 1 or none
    // drawn at random, in list order.
    static std::vector<BlockType> DrawColors(int stage);

    // --- the mode's operations ---
    void FillEmpty() override;
    void InitBoard(int stage,
                   const std::vector<std::pair<Cell, BlockType>>& settingBlockList) override;
    void InitBoard(int stage) override;
    engine::Routine InitBoardCor(int startHeight) override;
    engine::Routine UpdateBoardCor(std::vector<Cell> linked) override;
    void TouchBlock(O_Block* block) override;
    bool FocusBlocks(std::vector<Cell>& linked) override;
    bool PopBlocks(std::vector<Cell>& linked, bool isGainScore) override;
    engine::Routine PopBlocksCor(std::vector<Cell> linked, int gainScoreBlockCount) override;
    void UnfocusAllBlocks() override;
    void ClearPopBlock() override;
    engine::Routine ClearPopBlockCor() override;
    using O_Board::InitBoard;
    using O_Board::InitBoardCor;

    // --- own operations ---
    void InitBoardSize(int stage, bool isImmediate);
    void CreateBlock(int stage);
    void CreateLoadedBlock(const std::vector<std::pair<Cell, BlockType>>& settingBlockList);

    // --- items: USE_ITEM (an ItemType) and USE_CHANGE_COLOR (a BlockType) ---
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const ItemType& itemType);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const BlockType& color);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    IStageGameFlow* Flow();
    IStageGameUI* UI();
    void StartAnew();
    void TouchFocusedBlock(O_Block& block);
    void TouchUnfocusedBlock(O_Block& block);
    // After a settled move or a resume: the result, the sweep, or a save and open input.
    void AfterMove();

    SceneLink<IStageGameFlow> flow_;
    SceneLink<IStageGameUI> ui_;
    std::optional<int> scoreBeforeSweep_;
    bool isEnding_ = false;
    bool listening_ = false;
    bool reportedNoFlow_ = false;
    bool reportedNoUI_ = false;
};
