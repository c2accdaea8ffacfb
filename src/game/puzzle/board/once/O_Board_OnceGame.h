#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "game/core/EVENT_TYPE.h"
#include "game/core/SceneLink.h"
#include "game/puzzle/board/O_Board.h"
#include "game/puzzle/board/once/IOnceGameFlow.h"
#include "game/puzzle/board/once/IOnceGameUI.h"
#include "game/puzzle/modes/camera/IPuzzleCamera.h"

// The main mode's board: 11 x 11 colour blocks of four colours (or the fixed
// tutorial board). Taps focus a group and pop it; a pop runs block by block
// with rising speed and rewards large groups; the board then settles and the
// flow saves the unfinished game; when no group is left the rest is swept and
// the end bonuses are paid.
//
// It reports to the scene's flow and interface controllers and shakes the scene's
// camera through the links the scene builder sets (SetFlow, SetUI, SetCamera).
class O_Board_OnceGame : public O_Board {
public:
    // True after a tap on an unfocused block, false after a tap on a focused one.
    bool IsFocusingBlock() const { return isFocusingBlock; }

    template <class T> void SetFlow(T* flow) { flow_.Set(flow); }
    template <class T> void SetUI(T* ui) { ui_.Set(ui); }

    // The flow's score when the end sweep began, before its leftover bonuses; set
    // from the sweep's start to the end of the scene. The sweep's save stores it.
    std::optional<int> ScoreBeforeSweep() const { return scoreBeforeSweep_; }
    // Whether the end of the board has started (the input stays closed then).
    bool IsEnding() const { return isEnding_; }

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
    void InitBoardSize(bool isImmediate);
    void CreateBlock();
    void InitBlockForceCount(float blockRateSize, const std::vector<BlockType>& blockTypePool);
    void CreateLoadedBlock(const std::vector<std::pair<Cell, BlockType>>& settingBlockList);
    // The block the tutorial overlay points at; null when its cell is empty.
    engine::Transform* GetBlockTrans(int tutorialIndex) const;
    // A tap on the tutorial's block, for a scene control; only while the board
    // takes touches.
    void TouchTutorialBlock(int tutorialIndex);

    // --- items ---
    // The board hears USE_ITEM (an ItemType) and USE_CHANGE_COLOR (a BlockType).
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const ItemType& itemType);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const BlockType& color);
    void UseItem(ItemType itemType);
    void UseChangeColor(BlockType targetColor);
    bool IsFullBlock() const;

    // Cells per colour a new board guarantees for one colour outside the tutorial.
    static constexpr int kForcedColorCount = 40;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    IOnceGameFlow* Flow();
    IOnceGameUI* UI();
    bool IsTutorial();
    // The checks shared by FocusBlocks and PopBlocks; true when the selection may act.
    bool AcceptsSelection(const std::vector<Cell>& linked) const;
    void TouchFocusedBlock(O_Block& block);
    void TouchUnfocusedBlock(O_Block& block);
    void StartAnew();
    float BlockSize() const;
    static Cell TutorialCell(int tutorialIndex);

    bool isFocusingBlock = false;
    SceneLink<IOnceGameFlow> flow_;
    SceneLink<IOnceGameUI> ui_;
    std::optional<int> scoreBeforeSweep_;
    bool isEnding_ = false;
    bool listening_ = false;
    bool reportedNoFlow_ = false;
    bool reportedNoUI_ = false;
};
