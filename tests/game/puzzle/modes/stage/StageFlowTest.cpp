/*
 * Runs the stage mode's flow together with a real board and checks new runs, bonuses, resuming,
 * item counts and the ways a stage can end. A test first prepares the player's record and perhaps
 * a saved run, then steps frames; the first frame starts the flow, which either resumes the save
 * or begins stage 1. The flow reports to a recording screen that keeps the callbacks of the stage
 * banner and the balloon, so a stage goes on only when the test calls them. Saves go to a
 * temporary folder and are read back through C_OnGoingGame, so tests compare the stored run with
 * the live one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../board/once/OnceBoardFixture.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "game/core/S_PopUpController.h"
#include "game/core/UI_PopUp.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"
#include "game/tower/records/RoomData.h"
#include "support/TempDir.h"

namespace {

using VarnelLibrary::EventSystem::EventManager;

// What the flow showed; the stage banner and the balloon wait for the test.
class FakeStageScreen : public engine::Component, public IStageFlowScreen {
public:
    std::vector<int> moves, scores, stages, targets;
    std::vector<float> gauge;
    std::vector<std::string> banners;
    // Calling alarms[0]() means that the banner has finished, and balloons[0]() that the balloon
    // has burst. Until then the flow waits.
    std::vector<std::function<void()>> alarms, balloons;
    std::vector<std::vector<std::pair<ItemType, int>>> itemPosts;
    // Set by a test to pretend that a group's banner is still on the screen.
    bool resultPlaying = false;

    void UpdateRemainPopCountText(int n) override { moves.push_back(n); }
    void ControlActiveFocusingBlockCountPanel(bool, int, int, BlockType) override {}
    void UpdateStage(int s) override { stages.push_back(s); }
    void UpdateTargetScore(int t) override { targets.push_back(t); }
    void UpdateTargetScoreGauge(float rate, bool) override { gauge.push_back(rate); }
    void UpdateScore(int s) override { scores.push_back(s); }
    void ControlActiveStageAlarmPanel(bool, std::function<void()> done, int, int) override {
        alarms.push_back(std::move(done));
    }
    void ActiveMainGameShow(MainGameShowType t) override {
        banners.push_back(oncetest::ShowName(t));
    }
    bool IsResultShowPlaying() const override { return resultPlaying; }
    void PopStageBalloon(std::function<void()> burst) override {
        balloons.push_back(std::move(burst));
    }

    // Item counts come as an event and not through the screen interface. The fixture calls this
    // before it adds the flow, so the first post is not missed.
    void Listen() {
        EventManager::Instance()->AddListener<EVENT_TYPE::INIT_ITEM_COUNT>(
            this, &FakeStageScreen::OnEvent);
    }
    void OnEvent(EVENT_TYPE, engine::Object*, const OnceItemCountList& counts) {
        // Copied into plain numbers, so a later change of the flow's list does not alter what was
        // recorded.
        std::vector<std::pair<ItemType, int>> plain;
        for (const auto& [type, count] : counts)
            plain.emplace_back(type, int(count));
        itemPosts.push_back(std::move(plain));
    }
};

// The board's side of the interface: banners end at once.
class QuietBoardUI : public engine::Component, public IStageGameUI {
public:
    bool IsTutorial() const override { return false; }
    void ClearTutorial() override {}
    void ControlActiveTutorialPanel2(bool) override {}
    void ActiveMainGameShow(MainGameShowType) override {}
    bool IsShowPlaying() const override { return false; }
    void ControlActiveChangeColorPanel(bool, engine::Vector3, BlockType) override {}
};

// A furniture piece with nothing but an id and one skill; the other fields keep their defaults.
C_ItemStaticInfo Piece(int id, SkillType skill, int effect) {
    C_ItemStaticInfo info;
    info.id = id;
    info.skillType = skill;
    info.skillEffect = effect;
    return info;
}

// A stage scene: data manager with a player record, event bus, "GameResult", a
// real stage board and the flow wired to a recording screen. The flow's Start
// runs on the first frame, so each test prepares the record and the save first.
class StageFlow : public ::testing::Test {
protected:
    StageFlow() {
        // Has to come before anything is saved or loaded, so that no run from elsewhere is
        // resumed.
        engine::Services::UsePersistentDataFolder(dir.path());
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        // A fixed seed makes the laid-out boards the same on every run.
        engine::Random::InitState(5);
        using engine::GameObject;
        GameObject* managers = GameObject::Create("Managers");
        data = managers->AddComponent<M_DataManager>();
        user = std::make_shared<C_DBUser>();
        data->dbUser = user;
        data->itemStaticInfo.Clear();

        GameObject* layer = GameObject::Create("PopUps");
        // The layer is switched off while it is being filled, so "GameResult" already has its id
        // when the layer becomes active.
        layer->SetActive(false);
        GameObject* result = GameObject::Create("GameResult", layer->transform());
        result->AddComponent<UI_PopUp>()->popUpId = "GameResult";
        popUps = layer->AddComponent<S_PopUpController>();
        layer->SetActive(true);

        // The helper object is gone at the end of the constructor; the board and the neighbours
        // object it made stay in the scene and are used through pointers.
        oncetest::BoardScene<O_Board_MainGame> scene(log);
        board = scene.board;
        screen = scene.neighbours->AddComponent<FakeStageScreen>();
        screen->Listen();
        flow = scene.neighbours->AddComponent<S_FlowController_MainGame>();
        flow->board = board;
        flow->SetScreen(screen);
        // Flow and board need each other: the flow lays the board out, and the board reports pops
        // and its end to the flow. Both links must be set before the first frame.
        board->SetFlow(flow);
        board->SetUI(scene.neighbours->AddComponent<QuietBoardUI>());
        auto* camera = scene.neighbours->AddComponent<oncetest::FakeCamera>();
        camera->log = &log;
        board->SetCamera(camera);
    }
    // The echo setting is global, so it is put back for the tests that follow.
    ~StageFlow() override { Debug::SetEchoToStderr(true); }

    // Both halves are needed: the inventory knows only how many pieces of an id are owned, and the
    // skill is found in the static data under the same id.
    void Own(int id, SkillType skill, int effect, int count) {
        data->itemStaticInfo.TryAdd(id, Piece(id, skill, effect));
        user->inventory->haveItemCount[SecureInt(id)] = SecureInt(count);
    }
    void Frames(int n) { driver.Run(n, 0.01); }
    // Adding 0.5 rounds to the nearest frame. Without it a quotient slightly below 250 would be
    // cut to 249 frames.
    void Seconds(double s) { Frames(static_cast<int>(s / 0.01 + 0.5)); }
    static StageItemCountList Items(std::vector<std::pair<ItemType, int>> counts) {
        StageItemCountList list;
        for (const auto& [t, c] : counts)
            list.TryAdd(t, c);
        return list;
    }
    // A saved run at a stage with a board of rows (top row first).
    static OnGoingGame Saved(int stage, int score, int moves, const std::vector<std::string>& rows,
                             StageItemCountList items) {
        // The row strings are turned into cells, so a test can write its board as a picture.
        saved_game::BlockList cells = saved_game::NewBlockList();
        for (const auto& [cell, type] : oncetest::CellsOf(rows))
            cells.Add(cell, type);
        StagePopColorBlockCount colours;
        for (BlockType c : {BlockType::Blue, BlockType::Red, BlockType::Yellow, BlockType::Green,
                            BlockType::Purple})
            colours.TryAdd(c, c == BlockType::Red ? 2 : 0);
        // The 3 and 2 come back as the flow's good and cool counts. The last value is the number
        // of cleared stages, one less than the stage: a save at stage 2 has cleared 1.
        return OnGoingGame(stage, score, moves, std::move(cells), std::move(items), 40,
                           std::move(colours), 3, 2, 1, stage - 1);
    }

    testsupport::TempDir dir;
    engine::Driver driver;
    oncetest::CallLog log;
    M_DataManager* data = nullptr;
    std::shared_ptr<C_DBUser> user;
    S_PopUpController* popUps = nullptr;
    FakeStageScreen* screen = nullptr;
    S_FlowController_MainGame* flow = nullptr;
    O_Board_MainGame* board = nullptr;
};

TEST_F(StageFlow, NewRunWithNothingOwnedLaysOutStageOneAndSavesIt) {
    Frames(1);
    EXPECT_EQ(flow->RemainPopCount(), 30);
    ASSERT_FALSE(screen->itemPosts.empty());
    // A player who owns nothing still gets all five kinds of items posted, each with a count of 0.
    for (const auto& [type, count] : screen->itemPosts.back())
        EXPECT_EQ(count, 0);
    EXPECT_EQ(screen->itemPosts.back().size(), 5u);
    EXPECT_EQ(flow->NowTargetScore(), 20000);
    EXPECT_EQ(flow->BeforeTargetScore(), 0);
    EXPECT_EQ(board->widthBlockCount, 6);
    // The stage banner lays the board out when it has played.
    Seconds(0.3);
    ASSERT_EQ(screen->alarms.size(), 1u);
    // Nothing is saved while the banner plays. The save appears once the board is laid out, so a
    // stored run has blocks in it.
    EXPECT_FALSE(C_OnGoingGame().IsHaveOnGoingGame());
    screen->alarms[0]();
    // Stage 1 is 6 blocks wide and starts full, 6 x 6 = 36.
    EXPECT_EQ(board->Model().BlockCount(), 36u);
    const std::optional<OnGoingGame> saved = C_OnGoingGame().LoadOnGoingGame();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->nowStage, 1);
    EXPECT_EQ(saved->nowRemainMove, 30);
}

TEST_F(StageFlow, TowerAndFurnitureGiveMovesBonusesAndItems) {
    // Four rooms at height 0 and two at height 1, six in all. They raise the moves from the 30 of
    // a run without a tower to 62.
    user->towerData = std::make_shared<TowerData>();
    for (int side = 0; side < 4; ++side)
        user->towerData->SetRoomData(std::make_shared<RoomData>(engine::Vector2(float(side), 0.0f),
                                                                std::vector<C_ItemDynamicInfo>{},
                                                                WallType::AllPossible));
    for (int side = 0; side < 2; ++side)
        user->towerData->SetRoomData(std::make_shared<RoomData>(engine::Vector2(float(side), 1.0f),
                                                                std::vector<C_ItemDynamicInfo>{},
                                                                WallType::AllPossible));
    Own(101, SkillType::AddScore_RedBlock, 20, 1);
    Own(102, SkillType::AddItem_Refill, 1, 2);
    // The player's permanent extras are set to 5 on purpose: the run must take just the 2 refills
    // of the two owned pieces, not 7.
    user->addItemCount->addictionalCount.Find(ItemType::Refill)->SetValue(5);
    Frames(1);
    EXPECT_EQ(user->towerData->GetTotalRoomCount(), 6);
    EXPECT_EQ(flow->RemainPopCount(), 62);
    EXPECT_EQ(*flow->ItemCount().Find(ItemType::Refill), 2) << "no permanent extras here";

    const int start = flow->NowTotalScore();
    // The colour counter goes up by one for the whole group, not by ten. The group of 9 below does
    // not raise it, though its blocks still count in the total of 10 + 9 = 19.
    flow->AfterPopBlock(10, BlockType::Red);
    EXPECT_EQ(flow->NowTotalScore(), start + 4700);
    EXPECT_EQ(*flow->PopColorBlockCount().Find(BlockType::Red), 1);
    flow->AfterPopBlock(9, BlockType::Red);
    EXPECT_EQ(*flow->PopColorBlockCount().Find(BlockType::Red), 1);
    EXPECT_EQ(flow->PopBlockCount(), 19);
}

TEST_F(StageFlow, FewMovesBannerWaitsForTheGroupBannerAndShowsOnce) {
    Frames(1);
    // One above the warning: the next move leaves 5.
    flow->SetRemainPopCount(6);
    screen->resultPlaying = true;
    flow->ReduceRemainPopCount();
    flow->CheckMoveWarning();
    // The request must be kept while the other banner plays, not dropped, because no second check
    // is made before the banner appears.
    Frames(5);
    EXPECT_TRUE(screen->banners.empty());
    screen->resultPlaying = false;
    Frames(2);
    EXPECT_EQ(screen->banners, std::vector<std::string>{"Perfect"});
    // With 4 moves left another check shows nothing, since the warning was already given in this
    // run.
    flow->ReduceRemainPopCount();
    flow->CheckMoveWarning();
    Frames(2);
    EXPECT_EQ(screen->banners.size(), 1u);
    EXPECT_EQ(screen->moves.back(), 4);
}

TEST_F(StageFlow, LastMoveOpensTheResultWithGroupsLeft) {
    // One move left, and the second row holds a pair of B, so the board is not finished when the
    // moves are.
    C_OnGoingGame().SaveOnGoingGame(Saved(1, 500, 1, {"RRG...", "GBBR.."}, Items({})));
    Frames(1);
    ASSERT_TRUE(board->IsPossibleTouch());
    // The same block is touched twice for a single move. The result is not open right after the
    // second touch; it follows once the pop has played out.
    board->TouchBlock(board->BlockAt({0, 1}));
    board->TouchBlock(board->BlockAt({0, 1}));
    EXPECT_FALSE(popUps->IsNowOpen("GameResult"));
    Seconds(2.0);
    EXPECT_EQ(flow->RemainPopCount(), 0);
    EXPECT_TRUE(popUps->IsNowOpen("GameResult"));
    EXPECT_FALSE(board->IsPossibleTouch());
    // The leftover blocks are not swept: running out of moves ends the run without the ending that
    // pays for remaining blocks.
    EXPECT_FALSE(board->IsEnding());
    // The run ends by the result's buttons: the save stays until then.
    EXPECT_TRUE(C_OnGoingGame().IsHaveOnGoingGame());
}

TEST_F(StageFlow, ResumeTakesTheSavedRunWithTheBonusesOfNow) {
    // The red bonus is not taken from the save, so the resumed run has to get it from the
    // furniture owned now.
    Own(101, SkillType::AddScore_RedBlock, 20, 1);
    // Nine pieces would give 9 colour changes to a new run. The save says 3, and the save wins,
    // otherwise resuming would refill spent items.
    Own(102, SkillType::AddItem_ChangeColor, 1, 9);
    const StageItemCountList items = Items({{ItemType::BlockShuffle, 0},
                                            {ItemType::ChangeColor, 3},
                                            {ItemType::Destroy1Block, 1},
                                            {ItemType::DestroyAll1Color, 0},
                                            {ItemType::Refill, 0}});
    C_OnGoingGame().SaveOnGoingGame(Saved(2, 30000, 12, {"RRG...", "GBBR.."}, items));
    Frames(1);
    EXPECT_EQ(flow->NowStage(), 2);
    EXPECT_EQ(flow->RemainPopCount(), 12);
    EXPECT_EQ(flow->NowTotalScore(), 30000);
    EXPECT_EQ(*flow->ItemCount().Find(ItemType::ChangeColor), 3);
    EXPECT_EQ(screen->itemPosts.back()[1], (std::pair{ItemType::ChangeColor, 3}));
    EXPECT_EQ(*flow->BlockBonusScore().Find(BlockType::Red), 20);
    EXPECT_EQ(flow->PopGoodCount(), 3);
    EXPECT_EQ(flow->ClearStage(), 1);
    EXPECT_EQ(*flow->PopColorBlockCount().Find(BlockType::Red), 2);
    EXPECT_EQ(flow->NowTargetScore(), 45000);
    // The gauge runs from the last target to the next: (30000 - 20000) / (45000 - 20000) = 0.4.
    EXPECT_FLOAT_EQ(screen->gauge.back(), 0.4f);
    EXPECT_EQ(screen->moves.back(), 12);
    // The board is the saved one, shown at once without a stage banner.
    EXPECT_EQ(board->widthBlockCount, 8);
    EXPECT_EQ(board->Model().BlockCount(), 7u);
    EXPECT_TRUE(screen->alarms.empty());
    EXPECT_TRUE(board->IsPossibleTouch());
}

TEST_F(StageFlow, SaveWithoutTheResultCountersResumesWithZero) {
    nlohmann::ordered_json j = Saved(1, 100, 20, {"RR"}, Items({})).ToJson();
    // Removes one counter from the stored JSON to show that a missing field reads as 0, while its
    // neighbour, the cool count, keeps its 2.
    j.erase("popGoodCount");
    engine::ProtectedPreferences::SetString(C_OnGoingGame::kPreferenceKey, j.dump());
    Frames(1);
    EXPECT_EQ(flow->RemainPopCount(), 20);
    EXPECT_EQ(flow->PopGoodCount(), 0);
    EXPECT_EQ(flow->PopCoolCount(), 2);
}

TEST_F(StageFlow, ResumingTheSweepSavePaysTheLeftoversOnce) {
    Own(103, SkillType::AddScore_RemainBlock, 10, 1);
    // Three single blocks of different colours leave nothing to pop, so the resumed run goes
    // straight into the ending.
    C_OnGoingGame().SaveOnGoingGame(Saved(1, 25000, 8, {"RGB"}, Items({})));
    Frames(1);
    EXPECT_TRUE(board->IsEnding());
    Seconds(2.5);
    // Three leftover blocks at 10 points each: 25000 + 30.
    EXPECT_EQ(flow->NowTotalScore(), 25030);
    const std::optional<OnGoingGame> saved = C_OnGoingGame().LoadOnGoingGame();
    ASSERT_TRUE(saved);
    // The save still holds the score and the blocks from before the sweep. Resuming it again pays
    // the 30 points from the same base, so they are not added twice.
    EXPECT_EQ(saved->nowScore, 25000);
    EXPECT_EQ(saved->blockList.Size(), 3u);
    // Past the target: the balloon, then the next stage's banner and board.
    ASSERT_EQ(screen->balloons.size(), 1u);
    EXPECT_EQ(flow->ClearStage(), 1);
    screen->balloons[0]();
    EXPECT_EQ(flow->NowStage(), 2);
    EXPECT_EQ(flow->NowTargetScore(), 45000);
    EXPECT_EQ(board->widthBlockCount, 8);
    ASSERT_EQ(screen->alarms.size(), 1u);
    screen->alarms[0]();
    EXPECT_EQ(board->Model().BlockCount(), 64u);
    // The 8 moves left are carried over to stage 2; the new stage adds none by itself here.
    EXPECT_EQ(flow->RemainPopCount(), 8);
}

TEST_F(StageFlow, BoardEndingBelowTheTargetOpensTheResult) {
    // The same kind of finished board, but 100 points are far below the target of 20000, so the
    // run ends instead of moving on.
    C_OnGoingGame().SaveOnGoingGame(Saved(1, 100, 8, {"RGB"}, Items({})));
    Frames(1);
    Seconds(2.0);
    EXPECT_TRUE(popUps->IsNowOpen("GameResult"));
    EXPECT_TRUE(screen->balloons.empty());
}

TEST_F(StageFlow, SpentItemCountsAreSavedAndBadOnesRefused) {
    C_OnGoingGame().SaveOnGoingGame(
        Saved(1, 100, 20, {"RR"}, Items({{ItemType::ChangeColor, 3}, {ItemType::Refill, 1}})));
    Frames(1);
    flow->UpdateItemCount(ItemType::ChangeColor, 2);
    // Read from the store and not from the flow, because a spent item must be saved at once.
    // Otherwise leaving and resuming would bring it back.
    EXPECT_EQ(*C_OnGoingGame().LoadOnGoingGame()->itemCountList.Find(ItemType::ChangeColor), 2);
    // A negative count is ignored and the old 1 stays. A type that the run has no entry for is not
    // added either, in the flow or in the save.
    flow->UpdateItemCount(ItemType::Refill, -1);
    flow->UpdateItemCount(ItemType::None, 4); // no item of the run
    const std::optional<OnGoingGame> saved = C_OnGoingGame().LoadOnGoingGame();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved->itemCountList.Find(ItemType::Refill), 1);
    EXPECT_EQ(saved->itemCountList.Find(ItemType::None), nullptr);
    EXPECT_EQ(flow->ItemCount().Find(ItemType::None), nullptr);
}

} // namespace
