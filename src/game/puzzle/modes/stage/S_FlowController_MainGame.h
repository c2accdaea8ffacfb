#pragma once
#include "engine/Engine.h"
#include "game/core/L_Singletone.h"
#include "game/core/SceneLink.h"
#include "game/core/data/OrderedTable.h"
#include "game/player/saves/C_OnGoingGame.h"
#include "game/puzzle/board/stage/IStageGameFlow.h"
#include "game/puzzle/board/stage/O_Board_MainGame.h"
#include "game/puzzle/modes/stage/IStageFlowScreen.h"

// Runs the stage mode: a run of boards against a running target score and one
// budget of moves. It starts anew or from the device's save, turns the tower and
// the owned furniture into moves, score bonuses and starting items, scores every
// pop, counts moves and warns when few are left, saves after every settled move,
// and at the end of a board goes on to the next stage or opens "GameResult".
// It never removes the save: the result pop-up ends the run. The numbers go to
// the interface controller the scene builder sets (SetScreen).
class S_FlowController_MainGame : public L_Singletone<S_FlowController_MainGame>,
                                  public IStageGameFlow {
public:
    // Scene settings.
    int basicGainScore = 100;
    int basicScoreAddAmount = 200;
    int scoreAddAmount = 100;
    engine::Ref<O_Board_MainGame> board;

    template <class T> void SetScreen(T* screen) { screen_.Set(screen); }

    int NowStage() const { return nowStage; }
    int RemainPopCount() const { return remainPopCount; }
    int NowTargetScore() const { return nowTargetScore; }
    int BeforeTargetScore() const { return beforeTargetScore; }
    int PopBlockCount() const { return popBlockCount; }
    const StagePopColorBlockCount& PopColorBlockCount() const { return popColorBlockCount; }
    const StageItemCountList& ItemCount() const { return itemCount; }
    const OrderedTable<BlockType, int>& BlockBonusScore() const { return blockBonusScore; }
    int RemainBlockBonusScore() const { return remainBlockBonusScore; }
    int AllBlockBonusScore() const { return allBlockBonusScore; }
    // True once "GameResult" has been asked for.
    bool IsResultOpened() const { return resultOpened_; }

    // --- IStageGameFlow (the board) ---
    void FocusBlock(bool isFocus, int blockCount, BlockType blockType) override;
    void ReduceRemainPopCount() override;
    void AfterPopBlock(int gainScoreBlockCount, BlockType blockType) override;
    void CheckMoveWarning() override;
    bool CheckRemainPopCount() override;
    void SaveOnGoingGame() override;
    void GainScoreRemainBlock() override;
    bool CheckClear() override;
    void FailedUIShow() override;
    void ClearUIShow() override;
    int NowTotalScore() const override { return nowTotalScore; }
    int PopGoodCount() const override { return popGoodCount; }
    void SetPopGoodCount(int count) override { popGoodCount = count; }
    int PopCoolCount() const override { return popCoolCount; }
    void SetPopCoolCount(int count) override { popCoolCount = count; }
    int PopAwesomeCount() const override { return popAwesomeCount; }
    void SetPopAwesomeCount(int count) override { popAwesomeCount = count; }
    int ClearStage() const override { return clearStage; }
    void SetClearStage(int count) override { clearStage = count; }

    // The item buttons: a known type takes the new count and the run is saved; a
    // type the run lacks or a negative count changes nothing.
    void UpdateItemCount(ItemType itemType, int itemCount);
    int GetGainScore(int blockCount, BlockType blockType) const;
    void GainScore(int blockCount, BlockType blockType);
    int GetTargetScore(int targetStage) const;

    void InitSkillSetting();
    void SetTartgetScore(int targetStage);
    void SetRemainPopCount(int count);
    void UpdateScore();
    void LoadStage(const OnGoingGame& onGoingGame);
    engine::Routine InitStage();
    engine::Routine PlayShowFewMoves();

protected:
    void Start() override;

private:
    IStageFlowScreen* Screen();
    void PostItemCount();
    float FillRate() const;
    // The stage banner of nowStage; when it has played the board lays out the stage.
    void ShowStageAlarm(bool saveAfterLayout);

    OrderedTable<BlockType, int> blockBonusScore;
    int remainBlockBonusScore = 0;
    int allBlockBonusScore = 0;
    StageItemCountList itemCount;
    int remainPopCount = 0;
    int nowTotalScore = 0;
    int nowStage = 1;
    int nowTargetScore = 0;
    int beforeTargetScore = 0;
    int popGoodCount = 0;
    int popCoolCount = 0;
    int popAwesomeCount = 0;
    int clearStage = 0;
    int popBlockCount = 0;
    StagePopColorBlockCount popColorBlockCount;

    SceneLink<IStageFlowScreen> screen_;
    C_OnGoingGame onGoingSave_;
    bool resultOpened_ = false;
};
