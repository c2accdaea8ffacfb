/*
 * Carries a run from a fresh start or a saved state through stage after stage, answering the
 * board's calls about pops, moves and end checks and passing each changed number to the screen.
 * Both ways in rebuild the skills first, because that step overwrites the moves and items which a
 * load then replaces. On a fresh or next stage the board is laid out by the banner's callback; a
 * loaded board is laid out at once. The score runs on across stages, and each stage only moves the
 * pair of targets it is measured against.
 */
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/OnceGameRules.h"
#include "game/puzzle/modes/stage/StageGameRules.h"

namespace {

// Every start seeds popColorBlockCount with these keys. AfterPopBlock only looks entries up, so a
// type left out here is never counted.
constexpr BlockType kColorOrder[] = {BlockType::Blue, BlockType::Red, BlockType::Yellow,
                                     BlockType::Green, BlockType::Purple};
// Seconds between sizing the first board and raising its banner; later stages go straight from one
// to the other.
constexpr float kBoardSizeWait = 0.3f;

} // namespace

// ---- start ----------------------------------------------------------------------------

void S_FlowController_MainGame::Start() {
    // A save that is reported but yields no game falls through to a fresh run, so the scene never
    // starts without one.
    if (onGoingSave_.IsHaveOnGoingGame()) {
        if (std::optional<OnGoingGame> game = onGoingSave_.LoadOnGoingGame()) {
            LoadStage(*game);
            return;
        }
    }
    StartCoroutine(InitStage());
}

// The score is not reset here: a fresh run relies on the 0 that nowTotalScore is constructed with.
engine::Routine S_FlowController_MainGame::InitStage() {
    popBlockCount = 0;
    popColorBlockCount.Clear();
    for (BlockType c : kColorOrder)
        popColorBlockCount.TryAdd(c, 0);
    InitSkillSetting();
    popGoodCount = popCoolCount = popAwesomeCount = clearStage = 0;
    nowStage = 1;

    FocusBlock(false, 0, BlockType::Blue);
    // Targets go before the score, because UpdateScore works out the gauge from both.
    SetTartgetScore(1);
    UpdateScore();

    if (!board) {
        Debug::LogError("S_FlowController_MainGame: no board in the scene");
        co_return;
    }
    board->InitBoardSize(1, false);
    co_await engine::WaitForSeconds{kBoardSizeWait};
    ShowStageAlarm(true);
}

void S_FlowController_MainGame::ShowStageAlarm(bool saveAfterLayout) {
    IStageFlowScreen* screen = Screen();
    ERR_RETURN_IF(!screen, "no stage banner; the board is laid out at once");
    // The callback runs only after the banner has played, when the flow or its board may be gone,
    // so it holds a Ref and tests both. It reads nowStage at that time. The save has to follow
    // InitBoard, since it stores the board's block list.
    engine::Ref<S_FlowController_MainGame> self(this);
    screen->ControlActiveStageAlarmPanel(
        true,
        [self, saveAfterLayout] {
            if (!self || !self->board)
                return;
            self->board->InitBoard(self->nowStage);
            if (saveAfterLayout)
                self->SaveOnGoingGame();
        },
        nowStage, nowTargetScore);
}

void S_FlowController_MainGame::LoadStage(const OnGoingGame& saved) {
    popBlockCount = saved.popBlockCount;
    popColorBlockCount.Clear();
    for (BlockType c : kColorOrder) {
        // A colour the save lacks is entered as 0 rather than left out, or its later pops would
        // find no entry to raise.
        const int* count = saved.popColorBlockCount.Find(c);
        popColorBlockCount.TryAdd(c, count ? *count : 0);
    }
    popGoodCount = saved.popGoodCount;
    popCoolCount = saved.popCoolCount;
    popAwesomeCount = saved.popAwesomeCount;
    clearStage = saved.clearStage;

    // Bonuses follow the furniture owned now; moves and items are the saved ones.
    InitSkillSetting();
    nowStage = saved.nowStage;
    nowTotalScore = saved.nowScore;
    // Must stay after InitSkillSetting, which has just set a full budget; the other way round,
    // each load would give back the moves already spent.
    SetRemainPopCount(saved.nowRemainMove);
    itemCount = saved.itemCountList;
    // InitSkillSetting has already announced the starting counts, so the saved ones are posted
    // again to be the last that listeners hear.
    PostItemCount();

    FocusBlock(false, 0, BlockType::Blue);
    SetTartgetScore(nowStage);
    UpdateScore();

    ERR_RETURN_IF(!board, "no board in the scene");
    std::vector<std::pair<Cell, BlockType>> cells;
    saved.blockList.ForEach(
        [&](Cell cell, const BlockType& type) { cells.emplace_back(cell, type); });
    // No banner or wait separates sizing from layout here, and no save follows, as the cells come
    // from the save itself.
    board->InitBoardSize(nowStage, true);
    board->InitBoard(nowStage, cells);
}

// ---- skills ---------------------------------------------------------------------------

void S_FlowController_MainGame::InitSkillSetting() {
    // Empty tables for the references below to bind to when there is no user or no data; they are
    // static so that those references stay valid. The run then starts without owned bonuses
    // instead of failing.
    static const std::map<SecureInt, SecureInt> kNothingOwned;
    static const OrderedTable<int, C_ItemStaticInfo> kNoItems;
    const C_DBUser* user = M_DataManager::CurrentUser();
    const M_DataManager* data = M_DataManager::Instance();
    const auto& owned = user && user->inventory ? user->inventory->haveItemCount : kNothingOwned;
    const auto& items = data ? data->itemStaticInfo : kNoItems;

    // The stage mode takes no permanent extra items.
    OnceGameSkills skills = ComputeOnceGameSkills(owned, items, nullptr);
    blockBonusScore = std::move(skills.blockBonusScore);
    remainBlockBonusScore = skills.remainBlockBonusScore;
    allBlockBonusScore = skills.allBlockBonusScore;
    // Cleared first so that types from an earlier call don't linger beside the new ones.
    itemCount.Clear();
    for (const auto& [type, count] : skills.itemCount)
        itemCount.TryAdd(type, int(count));

    // Each missing link, user or tower, turns the room and floor counts into 0 instead of stopping
    // the setup.
    const TowerData* tower = user ? user->towerData.get() : nullptr;
    const int rooms = tower ? tower->GetTotalRoomCount() : 0;
    const int fullFloors = tower ? tower->GetFullRoomFloorCount(false) : 0;
    const int bigFullFloors = tower ? tower->GetFullRoomFloorCount(true) : 0;
    PostItemCount();
    SetRemainPopCount(StageGameRules::MoveCount(rooms, fullFloors, bigFullFloors, skills.addMove));
}

void S_FlowController_MainGame::PostItemCount() {
    using VarnelLibrary::EventSystem::EventManager;
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "no event bus for the item counts");
    // The bus carries the one item-count table type; the stage keeps plain counts.
    OnceItemCountList masked;
    for (const auto& [type, count] : itemCount)
        masked.TryAdd(type, SecureInt(count));
    events->PostNotification<EVENT_TYPE::INIT_ITEM_COUNT>(this, masked);
}

// ---- targets, score and moves ---------------------------------------------------------

int S_FlowController_MainGame::GetTargetScore(int targetStage) const {
    return StageGameRules::TargetScore(targetStage);
}

float S_FlowController_MainGame::FillRate() const {
    return StageGameRules::GaugeRate(nowTotalScore, beforeTargetScore, nowTargetScore);
}

void S_FlowController_MainGame::SetTartgetScore(int targetStage) {
    nowStage = targetStage;
    nowTargetScore = GetTargetScore(targetStage);
    // The lower bound is the target of the stage before. Stage 4 runs from GetTargetScore(3) to
    // GetTargetScore(4), while stage 1 has nothing before it and starts from 0.
    beforeTargetScore = targetStage <= 1 ? 0 : GetTargetScore(targetStage - 1);
    IStageFlowScreen* screen = Screen();
    if (!screen)
        return;
    screen->UpdateStage(nowStage);
    screen->UpdateTargetScore(nowTargetScore);
    // The immediate zero empties the gauge and hides the key's front. The animated call after it
    // then starts from an empty gauge, so the key effect can play again in the new stage even if
    // the last one ended full.
    screen->UpdateTargetScoreGauge(0.0f, true);
    screen->UpdateTargetScoreGauge(FillRate(), false);
}

void S_FlowController_MainGame::UpdateScore() {
    IStageFlowScreen* screen = Screen();
    if (!screen)
        return;
    screen->UpdateScore(nowTotalScore);
    screen->UpdateTargetScoreGauge(FillRate(), false);
}

// Serves both the focus panel and the real gain, so the previewed score is the one awarded. The
// type's bonus counts per block: 5 blocks with a bonus of 20 add 100 to the base score, and a type
// without an entry gets the base alone.
int S_FlowController_MainGame::GetGainScore(int blockCount, BlockType blockType) const {
    int score = PopBaseScore(blockCount, basicGainScore, basicScoreAddAmount, scoreAddAmount);
    if (const int* bonus = blockBonusScore.Find(blockType))
        score += blockCount * *bonus;
    return score;
}

void S_FlowController_MainGame::GainScore(int blockCount, BlockType blockType) {
    nowTotalScore += GetGainScore(blockCount, blockType);
    UpdateScore();
}

void S_FlowController_MainGame::FocusBlock(bool isFocus, int blockCount, BlockType blockType) {
    IStageFlowScreen* screen = Screen();
    if (!screen)
        return;
    // A group of one or none counts as no focus and hides the panel.
    if (!isFocus || blockCount <= 1)
        screen->ControlActiveFocusingBlockCountPanel(false, 0, 0, BlockType::Red);
    else
        screen->ControlActiveFocusingBlockCountPanel(
            true, blockCount, GetGainScore(blockCount, blockType), blockType);
}

// The two counters differ in unit: popBlockCount grows by all n blocks, while the colour's entry
// grows by one for a pop that reaches the threshold, however large it is.
void S_FlowController_MainGame::AfterPopBlock(int n, BlockType blockType) {
    popBlockCount += n;
    // Only the five colours are counted, as the saved run lists them.
    if (n >= VarList::dailyAchievementPopColorBlockAmountAtOnce)
        if (int* count = popColorBlockCount.Find(blockType))
            ++*count;
    GainScore(n, blockType);
}

void S_FlowController_MainGame::GainScoreRemainBlock() {
    nowTotalScore += remainBlockBonusScore;
    UpdateScore();
}

// The only writer of remainPopCount, so the number on screen follows each change.
void S_FlowController_MainGame::SetRemainPopCount(int count) {
    remainPopCount = count;
    if (IStageFlowScreen* screen = Screen())
        screen->UpdateRemainPopCountText(remainPopCount);
}

void S_FlowController_MainGame::ReduceRemainPopCount() {
    SetRemainPopCount(remainPopCount - 1);
}

void S_FlowController_MainGame::CheckMoveWarning() {
    // Tests for equality, not for at or below, so the warning belongs to one count and isn't
    // repeated as the moves fall further.
    if (remainPopCount == VarList::warningMoveCount)
        StartCoroutine(PlayShowFewMoves());
}

engine::Routine S_FlowController_MainGame::PlayShowFewMoves() {
    while (true) {
        // Waits while a result banner plays, so that the warning doesn't cut into it. The screen
        // is fetched anew each frame because it may go during the wait, and through screen_
        // directly so that the loop itself reports nothing.
        IStageFlowScreen* screen = screen_.get();
        if (!screen || !screen->IsResultShowPlaying())
            break;
        co_await engine::NextFrame{};
    }
    // The stage mode's few-moves banner is the Perfect one.
    if (IStageFlowScreen* screen = Screen())
        screen->ActiveMainGameShow(MainGameShowType::Perfect);
}

// More than a query: with no moves left it also opens the result, so call it only when the board
// is ready to end.
bool S_FlowController_MainGame::CheckRemainPopCount() {
    if (remainPopCount > 0)
        return true;
    FailedUIShow();
    return false;
}

// ---- items and the save ---------------------------------------------------------------

void S_FlowController_MainGame::UpdateItemCount(ItemType itemType, int count) {
    int* entry = itemCount.Find(itemType);
    if (!entry)
        return;
    if (count < 0) {
        Debug::LogWarning("S_FlowController_MainGame: item count " + std::to_string(count) +
                          " refused; the count stays " + std::to_string(*entry) + ".");
        return;
    }
    *entry = count;
    // Saved at once, so leaving right after using an item doesn't bring the item back on the next
    // load.
    SaveOnGoingGame();
}

void S_FlowController_MainGame::SaveOnGoingGame() {
    ERR_RETURN_IF(!board, "no board to save");
    // During the end sweep the save keeps the score from before the leftover bonuses:
    // resuming it sweeps the same blocks again.
    const int score = board->ScoreBeforeSweep().value_or(nowTotalScore);
    onGoingSave_.SaveOnGoingGame(nowStage, score, remainPopCount, board->BlockList(), itemCount,
                                 popBlockCount, popColorBlockCount, popGoodCount, popCoolCount,
                                 popAwesomeCount, clearStage);
}

// ---- the end of a board ---------------------------------------------------------------

bool S_FlowController_MainGame::CheckClear() {
    // Compares the total of the whole run, not the points of this board; reaching the target
    // exactly is enough.
    return nowTotalScore >= nowTargetScore;
}

void S_FlowController_MainGame::FailedUIShow() {
    if (resultOpened_)
        return;
    // Set before the pop-up is asked for, so repeated calls at the end of a board open one result.
    // Nothing in this class clears it again.
    resultOpened_ = true;
    S_PopUpController* popUps = S_PopUpController::Instance();
    ERR_RETURN_IF(!popUps, "no pop-up controller for the result");
    popUps->OpenPopUp("GameResult");
}

void S_FlowController_MainGame::ClearUIShow() {
    IStageFlowScreen* screen = Screen();
    ERR_RETURN_IF(!screen, "no balloon; the next stage cannot start");
    engine::Ref<S_FlowController_MainGame> self(this);
    // The next stage waits for the balloon to burst, and the flow or board may be gone by then.
    screen->PopStageBalloon([self] {
        if (!self || !self->board)
            return;
        // Has to come first: it moves nowStage on, and both the sizing and the banner below read
        // the new value.
        self->SetTartgetScore(self->nowStage + 1);
        self->board->InitBoardSize(self->nowStage, false);
        // Unlike the first stage, this layout asks for no save of its own; that is left to the
        // next SaveOnGoingGame call.
        self->ShowStageAlarm(false);
    });
}

// ---- neighbours -----------------------------------------------------------------------

IStageFlowScreen* S_FlowController_MainGame::Screen() {
    // Reports a missing screen and hands back null, so each caller must test the result before
    // using it.
    IStageFlowScreen* screen = screen_.get();
    ERR_RETURN_IF(!screen, "no interface controller set (SetScreen)", nullptr);
    return screen;
}
