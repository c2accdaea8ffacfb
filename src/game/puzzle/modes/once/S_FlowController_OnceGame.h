#pragma once
#include "engine/Engine.h"
#include "game/core/L_Singletone.h"
#include "game/core/SceneLink.h"
#include "game/core/SecureInt.h"
#include "game/core/data/OrderedTable.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/board/once/IOnceGameFlow.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"
#include "game/puzzle/modes/once/IOnceFlowScreen.h"
#include "game/puzzle/modes/once/OnceGameRules.h"

// Runs the main mode's game on the one-off board: starts it anew or from the local
// save, turns owned furniture into score bonuses and starting items, scores every
// pop, adds the coins and keys the board awards, keeps the unfinished game saved
// on the device (never in the tutorial) and, once the board has ended, waits for
// the network and opens the result pop-up. It shows nothing itself: the numbers go
// to the interface controller the scene builder sets (SetScreen).
class S_FlowController_OnceGame : public L_Singletone<S_FlowController_OnceGame>,
                                  public IOnceGameFlow {
public:
    // Scene settings.
    int basicGainScore = 100;
    int scoreAddAmount = 100;
    int basicScoreAddAmount = 200;
    engine::Ref<O_Board_OnceGame> board;

    template <class T> void SetScreen(T* screen) { screen_.Set(screen); }

    // The game's counters, read by the result pop-up and the tests; only the flow (and,
    // through the setters below, the board) changes them.
    int NowTotalKey() const { return nowTotalKey; }
    int NowTotalCoin() const { return nowTotalCoin; }
    int ClearStage() const { return clearStage; }
    void SetClearStage(int stage) { clearStage = stage; }
    int PopBlockCount() const { return popBlockCount; }
    const OncePopColorBlockCount& PopColorBlockCount() const { return popColorBlockCount; }
    const OnceItemCountList& ItemCount() const { return itemCount; }
    // The skills of the furniture owned when the game started.
    const OrderedTable<BlockType, int>& BlockBonusScore() const { return blockBonusScore; }
    int RemainBlockBonusScore() const { return remainBlockBonusScore; }
    int AllBlockBonusScore() const { return allBlockBonusScore; }
    // The developer panel's way to other skills: each colour's bonus (the all-colour part
    // included), the all-colour bonus and the leftover bonus; later pops and the end sweep
    // score with them. A colour the game lacks is left out.
    void SetSkillBonuses(const OrderedTable<BlockType, int>& colourBonus, int allBonus,
                         int remainBonus);

    // --- IOnceGameFlow (the board) ---
    void FocusBlock(bool isFocus, int blockCount, BlockType blockType) override;
    void AfterPopBlock(int gainScoreBlockCount, BlockType blockType) override;
    void GainCoin(int gainCoin) override;
    void GainKey(int gainKey) override;
    void GainScoreRemainBlock() override;
    void SaveOnGoingGame() override;
    void EndUIShow() override;
    int NowTotalScore() const override { return nowTotalScore; }
    int PopGoodCount() const override { return popGoodCount; }
    void SetPopGoodCount(int count) override { popGoodCount = count; }
    int PopCoolCount() const override { return popCoolCount; }
    void SetPopCoolCount(int count) override { popCoolCount = count; }
    int PopAwesomeCount() const override { return popAwesomeCount; }
    void SetPopAwesomeCount(int count) override { popAwesomeCount = count; }

    // The item buttons: a known type takes the new count and the game is saved. A
    // type the game lacks, or a negative count (which the save would refuse to load),
    // changes nothing.
    void UpdateItemCount(ItemType itemType, int itemCount);

    // 100 up to two blocks; the third adds 200 and each further block 100 more than
    // the one before; plus the colour's skill bonus per block.
    int GetGainScore(int blockCount, BlockType blockType) const;
    void GainScore(int blockCount, BlockType blockType);
    void UpdateCoin();
    void UpdateKey();
    void UpdateScore();
    void InitSkillSetting();
    void LoadStage(const OnGoingOnceGame& onGoingGame);
    engine::Routine InitStage();
    engine::Routine CheckPossibleEndGame();

    // True once the end routine has opened the result pop-up.
    bool IsResultOpened() const { return resultOpened_; }

protected:
    void Start() override;

private:
    OrderedTable<BlockType, int> blockBonusScore;
    int remainBlockBonusScore = 0;
    int allBlockBonusScore = 0;
    OnceItemCountList itemCount;
    int nowTotalKey = 0;
    int nowTotalCoin = 0;
    int nowTotalScore = 0;
    int popGoodCount = 0;
    int popCoolCount = 0;
    int popAwesomeCount = 0;
    int clearStage = 0;
    int popBlockCount = 0;
    OncePopColorBlockCount popColorBlockCount;

    IOnceFlowScreen* Screen();
    bool IsTutorial();
    void PostItemCount();

    SceneLink<IOnceFlowScreen> screen_;
    // The device's save of the unfinished game: it lives in the preferences, not in the
    // account, so the flow needs no record to reach it.
    C_OnGoingOnceGame onGoingSave_;
    engine::Coroutine endRoutine_;
    bool resultOpened_ = false;
    bool ending_ = false;
};
