/*
 * Runs a one-off game's totals from scene start to result. Start either restores the saved game or
 * sets up a new one; both paths load the skill bonuses, send the item counts to the buttons and
 * then fill the board. During play, pops and gains change the totals here and are pushed to the
 * screen, while the local save is written after a new board is filled, after an accepted item
 * count and whenever SaveOnGoingGame is called. At the end the result pop-up waits for a network
 * connection.
 */
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/services/Application.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"

namespace {

// Sets both the order of popColorBlockCount and which kinds it knows: AfterPopBlock counts only
// kinds that already have an entry.
constexpr BlockType kColorOrder[] = {BlockType::Blue, BlockType::Red, BlockType::Yellow,
                                     BlockType::Green, BlockType::Purple};

} // namespace

// ---- scene start ----------------------------------------------------------------------

void S_FlowController_OnceGame::Start() {
    if (M_GameManager* game = M_GameManager::Instance())
        game->isBackFromPuzzle = true;
    if (onGoingSave_.IsHaveOnGoingGame()) {
        // A save that is reported present but yields no game falls through to a new one.
        if (std::optional<OnGoingOnceGame> game = onGoingSave_.LoadOnGoingGame()) {
            LoadStage(*game);
            return;
        }
    }
    StartCoroutine(InitStage());
}

// A coroutine because the board is filled 0.3 s after it is sized. Totals and bonuses are set
// before that wait, so they are ready when the first blocks appear.
engine::Routine S_FlowController_OnceGame::InitStage() {
    popBlockCount = 0;
    popColorBlockCount.Clear();
    for (BlockType c : kColorOrder)
        popColorBlockCount.TryAdd(c, SecureInt(0));

    nowTotalKey = 0;
    nowTotalCoin = 0;
    const C_DBUser* user = M_DataManager::CurrentUser();
    nowTotalScore = OnceGameStartScore(user ? int(user->topScore) : 0);

    UpdateCoin();
    UpdateKey();
    // Replaces itemCount with the full starting counts and posts them to the buttons.
    InitSkillSetting();

    popGoodCount = popCoolCount = popAwesomeCount = 0;
    clearStage = 0;

    FocusBlock(false, 0, BlockType::Blue);
    UpdateScore();

    if (!board) {
        Debug::LogError("S_FlowController_OnceGame: no board in the scene.");
        co_return;
    }
    board->InitBoardSize(false);
    co_await engine::WaitForSeconds{0.3f};
    // The board may have been destroyed during the wait, so it is checked again.
    if (!board)
        co_return;
    board->InitBoard(0);
    // Must follow InitBoard, because the save takes its blocks from the board.
    SaveOnGoingGame();
}

// Restores totals, bonuses, counts and board in that order, without writing the save again.
void S_FlowController_OnceGame::LoadStage(const OnGoingOnceGame& onGoingGame) {
    popBlockCount = onGoingGame.popBlockCount;
    popColorBlockCount.Clear();
    // Built from kColorOrder and not copied, so a colour missing from the save starts at 0 and the
    // order stays fixed.
    for (BlockType c : kColorOrder) {
        const SecureInt* saved = onGoingGame.popColorBlockCount.Find(c);
        popColorBlockCount.TryAdd(c, SecureInt(saved ? int(*saved) : 0));
    }

    nowTotalCoin = onGoingGame.gainedCoin;
    nowTotalKey = onGoingGame.gainedKey;
    UpdateCoin();
    UpdateKey();

    // Bonuses follow the furniture owned now; the item counts are the saved ones.
    InitSkillSetting();
    nowTotalScore = onGoingGame.nowScore;
    // Must come after InitSkillSetting, which has just filled itemCount with a new game's counts;
    // the other way round, spent items would come back. The second post replaces the counts the
    // buttons have already received.
    itemCount = onGoingGame.itemCountList;
    PostItemCount();

    popGoodCount = popCoolCount = popAwesomeCount = 0;
    FocusBlock(false, 0, BlockType::Blue);
    UpdateScore();

    if (!board) {
        Debug::LogError("S_FlowController_OnceGame: no board in the scene.");
        return;
    }
    std::vector<std::pair<Cell, BlockType>> cells;
    // Copied into a list of cell and type pairs, the form InitBoard takes to rebuild the saved
    // blocks instead of making new ones.
    onGoingGame.blockList.ForEach(
        [&](Cell cell, const BlockType& type) { cells.emplace_back(cell, type); });
    board->InitBoardSize(true);
    board->InitBoard(0, cells);
}

// ---- skills ---------------------------------------------------------------------------

void S_FlowController_OnceGame::InitSkillSetting() {
    // Empty tables for the references below to bind to. Without a user the result is still a full
    // set of entries, all at zero, so the buttons get a count to show.
    static const std::map<SecureInt, SecureInt> kNothingOwned;
    static const OrderedTable<int, C_ItemStaticInfo> kNoItems;
    const C_DBUser* user = M_DataManager::CurrentUser();
    const M_DataManager* data = M_DataManager::Instance();
    const auto& owned = user && user->inventory ? user->inventory->haveItemCount : kNothingOwned;
    const auto& items = data ? data->itemStaticInfo : kNoItems;
    const AddictionalInGameItemData::Counts* extra =
        user && user->addItemCount ? &user->addItemCount->addictionalCount : nullptr;

    OnceGameSkills skills = ComputeOnceGameSkills(owned, items, extra);
    // Only the two tables are moved out of skills; the plain numbers are still valid to read after
    // that.
    blockBonusScore = std::move(skills.blockBonusScore);
    itemCount = std::move(skills.itemCount);
    remainBlockBonusScore = skills.remainBlockBonusScore;
    allBlockBonusScore = skills.allBlockBonusScore;
    PostItemCount();
}

void S_FlowController_OnceGame::PostItemCount() {
    using VarnelLibrary::EventSystem::EventManager;
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "no event bus for the item counts.");
    // Each item button picks its own entry out of the list.
    events->PostNotification<EVENT_TYPE::INIT_ITEM_COUNT>(this, itemCount);
}

// ---- score ----------------------------------------------------------------------------

int S_FlowController_OnceGame::GetGainScore(int blockCount, BlockType blockType) const {
    // Used both for the focus panel and for the pop itself, so the score shown is the score
    // gained. If the base for 4 blocks is 600 and the colour's bonus 7, the result is 600 + 4 * 7
    // = 628. The all-colours bonus is already inside the colour's entry; a kind without an entry
    // gets the base only.
    int score = PopBaseScore(blockCount, basicGainScore, basicScoreAddAmount, scoreAddAmount);
    if (const int* bonus = blockBonusScore.Find(blockType))
        score += blockCount * *bonus;
    return score;
}

// Adds a group's score without counting its blocks; AfterPopBlock does both.
void S_FlowController_OnceGame::GainScore(int blockCount, BlockType blockType) {
    nowTotalScore += GetGainScore(blockCount, blockType);
    UpdateScore();
}

void S_FlowController_OnceGame::FocusBlock(bool isFocus, int blockCount, BlockType blockType) {
    IOnceFlowScreen* screen = Screen();
    if (!screen)
        return;
    // A single block counts as no focus and closes the panel, just like isFocus false.
    if (!isFocus || blockCount <= 1)
        screen->ControlActiveFocusingBlockCountPanel(false, 0, 0, BlockType::Red);
    else
        screen->ControlActiveFocusingBlockCountPanel(
            true, blockCount, GetGainScore(blockCount, blockType), blockType);
}

// Adds every block to popBlockCount, but a large enough group raises its colour's count by one,
// not by its size. Were the threshold 5, a pop of 7 reds would add 7 to the blocks and 1 to Red.
// It does not save by itself.
void S_FlowController_OnceGame::AfterPopBlock(int n, BlockType blockType) {
    popBlockCount += n;
    // Only the five colours are counted; a group led by another kind adds no entry the
    // saved game and the daily achievements do not know.
    if (n >= VarList::dailyAchievementPopColorBlockAmountAtOnce)
        if (SecureInt* count = popColorBlockCount.Find(blockType))
            ++*count;
    nowTotalScore += GetGainScore(n, blockType);
    UpdateScore();
}

void S_FlowController_OnceGame::GainCoin(int gainCoin) {
    nowTotalCoin += gainCoin;
    UpdateCoin();
}

void S_FlowController_OnceGame::GainKey(int gainKey) {
    nowTotalKey += gainKey;
    UpdateKey();
}

// Adds the bonus for one leftover block, so it has to be called once per block.
void S_FlowController_OnceGame::GainScoreRemainBlock() {
    nowTotalScore += remainBlockBonusScore;
    UpdateScore();
}

void S_FlowController_OnceGame::UpdateCoin() {
    if (IOnceFlowScreen* screen = Screen())
        screen->UpdateCoin(nowTotalCoin);
}

void S_FlowController_OnceGame::UpdateKey() {
    if (IOnceFlowScreen* screen = Screen())
        screen->UpdateKey(nowTotalKey);
}

// As with coins and keys, a missing screen skips only the display; the total is already changed.
void S_FlowController_OnceGame::UpdateScore() {
    if (IOnceFlowScreen* screen = Screen())
        screen->UpdateScore(nowTotalScore);
}

// ---- items and the local save ---------------------------------------------------------

void S_FlowController_OnceGame::SetSkillBonuses(const OrderedTable<BlockType, int>& colourBonus,
                                                int allBonus, int remainBonus) {
    // Overwrites the bonuses instead of adding to them; colours not passed keep theirs and unknown
    // kinds are ignored. allBonus is not folded in here, so colourBonus must already contain it,
    // since GetGainScore reads nothing else.
    for (const auto& [type, bonus] : colourBonus)
        if (int* entry = blockBonusScore.Find(type))
            *entry = bonus;
    allBlockBonusScore = allBonus;
    remainBlockBonusScore = remainBonus;
}

// Takes the count that remains, not the amount spent. An unknown item or a negative count returns
// without saving; an unchanged count is still saved, which is how the board after a free shuffle
// gets stored.
void S_FlowController_OnceGame::UpdateItemCount(ItemType itemType, int count) {
    SecureInt* entry = itemCount.Find(itemType);
    if (!entry)
        return;
    if (count < 0) {
        Debug::LogWarning("S_FlowController_OnceGame: item count " + std::to_string(count) +
                          " refused; the count stays " + std::to_string(int(*entry)) + ".");
        return;
    }
    *entry = count;
    SaveOnGoingGame();
}

void S_FlowController_OnceGame::SaveOnGoingGame() {
    // The tutorial leaves the stored game untouched. With no screen set IsTutorial is false, so
    // saving goes on.
    if (IsTutorial())
        return;
    if (!board) {
        Debug::LogError("S_FlowController_OnceGame: no board to save.");
        return;
    }
    // During the end sweep the save keeps the score from before the leftover bonuses:
    // resuming it sweeps the same blocks again.
    const int score = board->ScoreBeforeSweep().value_or(nowTotalScore);
    onGoingSave_.SaveOnGoingGame(0, score, board->BlockList(), itemCount, popBlockCount,
                                 popColorBlockCount, nowTotalCoin, nowTotalKey);
}

// ---- the end --------------------------------------------------------------------------

void S_FlowController_OnceGame::EndUIShow() {
    // Later calls are ignored, so a single routine waits and the result opens once.
    if (ending_)
        return;
    ending_ = true;
    endRoutine_ = StartCoroutine(CheckPossibleEndGame());
}

// Checks the connection once per frame until it is there, then opens the result. The loading panel
// is looked up again each round, and the platform's own reachability is asked only while there is
// no panel.
engine::Routine S_FlowController_OnceGame::CheckPossibleEndGame() {
    for (;;) {
        bool reachable;
        if (S_LoadingPanelController* loading = S_LoadingPanelController::Instance())
            reachable = loading->CheckInternetOnce();
        else
            reachable = engine::Application::internetReachability() !=
                        engine::NetworkReachability::NotReachable;
        if (reachable)
            break;
        co_await engine::NextFrame{};
    }
    if (S_PopUpController* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("GameResult");
    else
        Debug::LogError("S_FlowController_OnceGame: no pop-up controller for the result.");
    resultOpened_ = true;
}

// ---- neighbours -----------------------------------------------------------------------

IOnceFlowScreen* S_FlowController_OnceGame::Screen() {
    // A missing screen is reported here and returned as null, so each caller has to test the
    // result.
    IOnceFlowScreen* screen = screen_.get();
    ERR_RETURN_IF(!screen, "no interface controller set (SetScreen)", nullptr);
    return screen;
}

bool S_FlowController_OnceGame::IsTutorial() {
    IOnceFlowScreen* screen = Screen();
    return screen && screen->IsTutorial();
}
