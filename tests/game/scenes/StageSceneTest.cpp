/*
 * Runs the stage game's scene without a front end, on a temporary device folder and a seeded
 * random source. A StageWorld registers and loads the scene, then steps it frame by frame until
 * the board accepts touches. Some tests install the boot's managers or a player first, which
 * decides whose event bus carries the messages and which bonuses apply. The longest test lets a
 * bot play a run through a reload to its result, comparing the screen, the controller and the
 * save.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Application.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "engine/ui/UiActions.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingGame.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/stage/O_Board_MainGame.h"
#include "game/puzzle/modes/items/UI_ItemButton.h"
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"
#include "game/puzzle/modes/stage/S_UIController_MainGame.h"
#include "game/puzzle/modes/stage/UI_PopUp_StageResult.h"
#include "game/scenes/MainGameScene.h"
#include "game/tower/records/RoomData.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"
#include "support/bot/ScreenWalk.h"
#include "support/bot/StageGameBot.h"

namespace {

using engine::GameObject;
using testsupport::StageGameBot;
using VarnelLibrary::EventSystem::EventManager;

constexpr double kFrame = 1.0 / 60;

// A device folder, a 1080 x 1920 screen and a seeded source; the scene is registered.
struct StageWorld {
    // The folder is set before any scene loads, so saves go to the temporary directory and no test
    // resumes another's run.
    explicit StageWorld(std::uint32_t seed = 11) {
        engine::Services::UsePersistentDataFolder(dir.path());
        engine::Application::service().SetScreenSize(1080, 1920);
        engine::Random::InitState(seed);
        Debug::SetEchoToStderr(false);
        RegisterMainGameScene();
    }
    // The echo setting outlives this object, so it is turned back on for the tests that follow.
    ~StageWorld() { Debug::SetEchoToStderr(true); }

    // The extra step lets the new scene's objects start. A second call serves as a reload:
    // pointers into the former scene must be fetched again afterwards. A failed assertion leaves
    // only this helper, not the calling test.
    void Load() {
        ASSERT_TRUE(engine::SceneManager::LoadScene(GameScenes::kMainGame));
        driver.Step(kFrame);
    }
    // Tests the condition before each step, so one that already holds costs no frame, and once
    // more after the last. The default of 2000 frames is about 33 seconds of game time.
    bool StepUntil(const std::function<bool()>& done, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            driver.Step(kFrame);
        }
        return done();
    }
    static std::vector<UI_ItemButton*> Buttons() {
        return engine::FindObjectsOfType<UI_ItemButton>(true);
    }
    // Null as long as the scene has no flow controller, which lets BoardLaidOut be polled from the
    // first frame.
    static O_Board_MainGame* Board() {
        S_FlowController_MainGame* flow = S_FlowController_MainGame::Instance();
        return flow ? flow->board.get() : nullptr;
    }
    // Readiness is judged by whether the board accepts touches, so this is also false while a move
    // is still playing out.
    static bool BoardLaidOut() {
        O_Board_MainGame* board = Board();
        return board && board->IsPossibleTouch();
    }

    // Declared before the driver so that it is destroyed after it: the folder still exists while
    // the driver shuts down.
    testsupport::TempDir dir;
    engine::Driver driver;
};

// Hands every item button two of each item over the bus.
void PostTwoOfEach(engine::Object* sender) {
    OnceItemCountList counts;
    for (ItemType t : {ItemType::BlockShuffle, ItemType::ChangeColor, ItemType::Destroy1Block,
                       ItemType::DestroyAll1Color, ItemType::Refill})
        counts.TryAdd(t, SecureInt(2));
    EventManager::Instance()->PostNotification<EVENT_TYPE::INIT_ITEM_COUNT>(sender, counts);
}

// No managers are installed here, so the scene must supply its own bus, and without a player there
// are no extra moves, score bonuses or items.
TEST(StageScene, LoadedAloneItLaysOutStageOneOnItsOwnBus) {
    StageWorld world;
    world.Load();
    ASSERT_NE(EventManager::Instance(), nullptr) << "the scene brought its bus";
    EXPECT_EQ(EventManager::Instance()->gameObject()->name(), "EventManager");
    ASSERT_TRUE(world.StepUntil(&StageWorld::BoardLaidOut));

    S_FlowController_MainGame* flow = S_FlowController_MainGame::Instance();
    S_UIController_MainGame* ui = S_UIController_MainGame::Instance();
    EXPECT_EQ(flow->NowStage(), 1);
    EXPECT_EQ(flow->RemainPopCount(), 30) << "no player: the plain moves";
    EXPECT_EQ(flow->NowTargetScore(), 20000);
    EXPECT_EQ(world.Board()->widthBlockCount, 6);
    // A full board of 6 by 6 blocks.
    EXPECT_EQ(world.Board()->Model().BlockCount(), 36u);
    EXPECT_EQ(ui->remainPopCountText->text, "30");
    EXPECT_EQ(ui->stageText->text, "1");
    EXPECT_EQ(ui->targetScoreText->text, "20000");
    for (const auto& [type, bonus] : flow->BlockBonusScore())
        EXPECT_EQ(bonus, 0);
    ASSERT_EQ(world.Buttons().size(), 5u);
    for (UI_ItemButton* b : world.Buttons())
        EXPECT_EQ(b->itemCount, 0);
    EXPECT_TRUE(C_OnGoingGame().IsHaveOnGoingGame()) << "stage 1 is saved when laid out";

    // The items work over the scene's bus: counts arrive, a button arms its item.
    PostTwoOfEach(flow);
    UI_ItemButton* destroy = nullptr;
    for (UI_ItemButton* b : world.Buttons()) {
        EXPECT_EQ(b->itemCount, 2);
        if (b->itemType == ItemType::Destroy1Block)
            destroy = b;
    }
    ASSERT_NE(destroy, nullptr);
    // The button is clicked only once the screen reports that its opening is over.
    world.StepUntil([&] { return ui->IsOpened(); });
    destroy->ClickButton();
    world.driver.Step(kFrame);
    EXPECT_EQ(world.Board()->NowItemState(), ItemType::Destroy1Block);
}

// The managers come first, so a bus already exists when the scene brings its own; the older one
// has to win.
TEST(StageScene, AfterTheBootsManagersItsBusGivesWay) {
    StageWorld world;
    testsupport::InstallOnceGameManagers()->SetTutorialProgress(TutorialProgress::Complete);
    EventManager* boot = EventManager::Instance();
    ASSERT_NE(boot, nullptr);
    world.Load();
    EXPECT_EQ(EventManager::Instance(), boot);
    int buses = 0;
    // Checks identity as well as number: a single bus would not be enough if it were the scene's
    // copy that had survived.
    for (EventManager* bus : engine::FindObjectsOfType<EventManager>(true)) {
        ++buses;
        EXPECT_EQ(bus, boot);
    }
    EXPECT_EQ(buses, 1) << "the scene's copy removed itself";
    ASSERT_TRUE(world.StepUntil(&StageWorld::BoardLaidOut));
    // Shows that the buttons listen on the surviving bus; had they registered with the removed
    // copy, their counts would stay at 0.
    PostTwoOfEach(S_FlowController_MainGame::Instance());
    for (UI_ItemButton* b : world.Buttons())
        EXPECT_EQ(b->itemCount, 2) << "the boot's bus carries the items";
}

// The settings' give-up ends the stage run: its save goes, a one-off game's save stays.
TEST(StageScene, GivingUpRemovesTheStageRunOnly) {
    StageWorld world;
    testsupport::InstallOnceGameManagers()->SetTutorialProgress(TutorialProgress::Complete);
    // Only the key's presence matters to this test, so the content can be an empty object.
    engine::ProtectedPreferences::SetString(C_OnGoingOnceGame::kPreferenceKey, "{}");
    world.Load();
    ASSERT_TRUE(world.StepUntil(&StageWorld::BoardLaidOut));
    ASSERT_TRUE(C_OnGoingGame().IsHaveOnGoingGame());
    S_PopUpController::Instance()->OpenPopUp("Setting");
    // Half a second of game time for the pop-up to open before its button is pressed.
    world.driver.Run(30, kFrame);
    ASSERT_TRUE(testsupport::PressPopUpButton("Setting", "GiveUpButton"));
    world.driver.Run(30, kFrame);
    // GiveUpButton leads to a second pop-up, and the save has to survive until that one is
    // confirmed.
    EXPECT_TRUE(C_OnGoingGame().IsHaveOnGoingGame()) << "only the confirmation gives up";
    ASSERT_TRUE(testsupport::PressPopUpButton("ButtonNotice", "ConfirmButton"));
    world.driver.Run(2, kFrame);
    EXPECT_FALSE(C_OnGoingGame().IsHaveOnGoingGame());
    EXPECT_TRUE(engine::ProtectedPreferences::HasKey(C_OnGoingOnceGame::kPreferenceKey));
    const engine::Image* cover = S_UIController_MainGame::Instance()->fadeImage.get();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->gameObject()->activeSelf()) << "leaving through the fade";
}

// A player with two rooms and furniture: 1 (Red +2) twice, 3 (a move) four times and 7 (a
// Destroy1Block).
std::shared_ptr<C_DBUser> FurnishedPlayer() {
    auto user = std::make_shared<C_DBUser>();
    user->towerData = std::make_shared<TowerData>();
    // Places the rooms at (0, 0) and (1, 0) with no items inside; the furniture that counts is in
    // the inventory.
    for (int side = 0; side < 2; ++side)
        user->towerData->SetRoomData(std::make_shared<RoomData>(engine::Vector2(float(side), 0.0f),
                                                                std::vector<C_ItemDynamicInfo>{},
                                                                WallType::AllPossible));
    // Keys are item ids and values are how many the player owns.
    user->inventory->haveItemCount[SecureInt(1)] = SecureInt(2);
    user->inventory->haveItemCount[SecureInt(3)] = SecureInt(4);
    user->inventory->haveItemCount[SecureInt(7)] = SecureInt(1);
    return user;
}

// Plays three moves, waits for a matching save, reloads, compares everything with that save, then
// plays on to the result and leaves by its button.
TEST(StageScene, BotPlaysAFurnishedRunToTheResultThroughAReload) {
    StageWorld world(20261228);
    std::shared_ptr<C_DBUser> user = FurnishedPlayer();
    testsupport::InstallOnceGameManagers(user)->SetTutorialProgress(TutorialProgress::Complete);
    world.Load();
    ASSERT_TRUE(world.StepUntil(&StageWorld::BoardLaidOut));
    S_FlowController_MainGame* flow = S_FlowController_MainGame::Instance();
    const TowerData& tower = *user->towerData;
    // 30 plain moves, 5 for each of the two rooms and 1 for each of the four pieces of item 3 make
    // 44. Full floors add 2 or 3 each, and the tower itself is asked how many there are.
    const int moves = 30 + 5 * tower.GetTotalRoomCount() + 2 * tower.GetFullRoomFloorCount(false) +
                      3 * tower.GetFullRoomFloorCount(true) + 4;
    EXPECT_EQ(flow->RemainPopCount(), moves);
    // Two pieces of item 1 at +2 each.
    EXPECT_EQ(*flow->BlockBonusScore().Find(BlockType::Red), 4);
    EXPECT_EQ(*flow->ItemCount().Find(ItemType::Destroy1Block), 1);

    StageGameBot::Options options{.frameSeconds = kFrame};
    StageGameBot bot(world.driver, options);
    ASSERT_EQ(bot.PlayMoves(3), 3);
    // Until the save holds the board in play: a new stage is saved from its first move on.
    const auto savedNow = [&] {
        // A save counts only if both its stage and its remaining moves match the controller; one
        // left from an earlier move or stage does not.
        std::optional<OnGoingGame> game = C_OnGoingGame().LoadOnGoingGame();
        return game && game->nowStage == flow->NowStage() &&
               game->nowRemainMove == flow->RemainPopCount();
    };
    // If the first moves cleared a stage, the new one is not saved yet, so one more move is played
    // per round, ten at the most. The board has to settle before each comparison.
    for (int i = 0; i < 10 && !(StageWorld::BoardLaidOut() && savedNow()); ++i) {
        ASSERT_TRUE(world.StepUntil(&StageWorld::BoardLaidOut));
        if (!savedNow())
            ASSERT_EQ(bot.PlayMoves(1), 1);
    }
    ASSERT_TRUE(savedNow()) << "saved during play";
    // Copied as plain values because the reload replaces the controller they come from.
    const int stage = flow->NowStage(), score = flow->NowTotalScore();
    const int left = flow->RemainPopCount();
    const std::size_t blocks = world.Board()->Model().BlockCount();
    // An upper bound and not an equality, since the loop above may have played more than the three
    // moves.
    EXPECT_LE(left, moves - 3);
    EXPECT_GT(score, 0);

    // A reload mid-run resumes the board, the moves and the score.
    world.Load();
    ASSERT_TRUE(world.StepUntil(&StageWorld::BoardLaidOut));
    // The reload made a new controller; the pointer from before it must not be used.
    flow = S_FlowController_MainGame::Instance();
    EXPECT_EQ(flow->NowStage(), stage);
    EXPECT_EQ(flow->NowTotalScore(), score);
    EXPECT_EQ(flow->RemainPopCount(), left);
    EXPECT_EQ(world.Board()->Model().BlockCount(), blocks);
    const std::optional<OnGoingGame> saved = C_OnGoingGame().LoadOnGoingGame();
    ASSERT_TRUE(saved);
    int cells = 0;
    saved->blockList.ForEach([&](Cell cell, const BlockType& type) {
        // Each saved cell is looked up on the board, and the count is compared afterwards.
        // Together they also rule out blocks on the board that the save lacks.
        ++cells;
        const O_Block* block = world.Board()->BlockAt(cell);
        // Inside the lambda a failed assertion leaves only this cell's call, which is enough to
        // keep the next line from dereferencing null.
        ASSERT_NE(block, nullptr) << cell.x << "," << cell.y;
        EXPECT_EQ(block->BlockType(), type) << cell.x << "," << cell.y;
    });
    EXPECT_EQ(static_cast<std::size_t>(cells), blocks);

    const StageGameBot::Result run = StageGameBot(world.driver, options).PlayToEnd();
    ASSERT_TRUE(run.finished) << run.failure;
    flow = S_FlowController_MainGame::Instance();
    EXPECT_GE(flow->NowTotalScore(), score);
    EXPECT_TRUE(C_OnGoingGame().IsHaveOnGoingGame()) << "the run ends only by the result";

    // The result shows the run's totals, ignores the back key, and its lobby button ends the
    // run.
    S_PopUpController* popUps = S_PopUpController::Instance();
    // Gives null if the pop-up found by that name is of another type, which the assertion below
    // catches before its texts are read.
    auto* result = dynamic_cast<UI_PopUp_StageResult*>(popUps->Find("GameResult"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->totalScoreText->text, std::to_string(flow->NowTotalScore()));
    EXPECT_EQ(result->stageText->text, std::to_string(flow->NowStage()));
    EXPECT_EQ(result->clearStageText->text, std::to_string(flow->ClearStage()));
    EXPECT_EQ(result->goodCountText->text, std::to_string(flow->PopGoodCount()));
    EXPECT_EQ(result->coolCountText->text, std::to_string(flow->PopCoolCount()));
    EXPECT_EQ(result->awesomeCountText->text, std::to_string(flow->PopAwesomeCount()));
    // The run ends on a stage that was not cleared: ending on stage 3 means 2 cleared.
    EXPECT_EQ(flow->ClearStage(), flow->NowStage() - 1);
    world.driver.Run(30, kFrame);
    // The left operand makes the close attempt, and the right one then looks at the outcome. This
    // fails only if the call reports a close and the result is really gone.
    EXPECT_FALSE(popUps->ClosePopUpLastLayer() && !popUps->IsNowOpen("GameResult"));
    EXPECT_TRUE(popUps->IsNowOpen("GameResult"));
    EXPECT_FALSE(popUps->IsNowOpen("Exit"));
    ASSERT_TRUE(testsupport::PressPopUpButton("GameResult", "LobbyButton"));
    // Checked with no further step: the press itself must remove the save, not the scene change
    // after it.
    EXPECT_FALSE(C_OnGoingGame().IsHaveOnGoingGame());
}

} // namespace
