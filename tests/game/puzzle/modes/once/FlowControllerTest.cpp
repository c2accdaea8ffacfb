/*
 * Runs the real game flow and a real board against a recording screen, and checks scores, item
 * counts, saves and the opening of the result. The flow's Start takes its input from the player
 * record, the item table and the save on disk, so a test fills these in before its first call to
 * Frames. From then on the flow reports to FakeScreen, partly by direct calls and partly through
 * INIT_ITEM_COUNT on the event bus, and writes the save that Saved() reads back. Tests that need
 * only the arithmetic call the flow's methods without running a frame.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "engine/ui/ObjectPool.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/core/data/TutorialProgress.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/board/BoardPrefabs.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "support/TempDir.h"

namespace {

using VarnelLibrary::EventSystem::EventManager;

// Items() adds its entries in this order. It matters because Plain keeps the order of a table, so
// comparing two plain lists compares the order as well as the counts.
constexpr ItemType kItemOrder[] = {ItemType::BlockShuffle, ItemType::ChangeColor,
                                   ItemType::Destroy1Block, ItemType::DestroyAll1Color,
                                   ItemType::Refill};

// What the flow showed, and the item counts it handed out.
class FakeScreen : public engine::Component, public IOnceFlowScreen {
public:
    // Read by both the flow and the board, the latter through FakeBoardUI. Set it before the first
    // frame, as the game is started then.
    bool tutorial = false;
    std::vector<int> scores, coins, keys;
    std::vector<std::string> panel;
    // One entry per INIT_ITEM_COUNT post, so a test can check how many times counts were handed
    // out and in which order, not only the last ones.
    std::vector<std::vector<std::pair<ItemType, int>>> itemPosts;

    void UpdateScore(int s) override { scores.push_back(s); }
    void UpdateCoin(int c) override { coins.push_back(c); }
    void UpdateKey(int k) override { keys.push_back(k); }
    // Kept as "on:blocks:score:type", so a yellow group of four worth 600 becomes "1:4:600:2" and
    // a hidden panel "0:0:0:0".
    void ControlActiveFocusingBlockCountPanel(bool on, int n, int score, BlockType t) override {
        panel.push_back(std::to_string(on) + ":" + std::to_string(n) + ":" + std::to_string(score) +
                        ":" + std::to_string(static_cast<int>(t)));
    }
    bool IsTutorial() const override { return tutorial; }

    // Registers on the bus, so it may be called only once an M_EventManager exists; the fixture
    // calls it before the flow is created, in order not to miss the first counts.
    void Listen() {
        EventManager::Instance()->AddListener<EVENT_TYPE::INIT_ITEM_COUNT>(this,
                                                                           &FakeScreen::OnEvent);
    }
    // INIT_ITEM_COUNT carries the masked count table: the listener's type says so.
    void OnEvent(EVENT_TYPE, engine::Object*, const OnceItemCountList& counts) {
        std::vector<std::pair<ItemType, int>> plain;
        for (const auto& [type, count] : counts)
            plain.emplace_back(type, int(count));
        itemPosts.push_back(std::move(plain));
    }
};

// The board's side of the interface: banners end at once.
class FakeBoardUI : public engine::Component, public IOnceGameUI {
public:
    // Must be set before the board asks IsTutorial, which follows the pointer unchecked. Sharing
    // the flag keeps the board and the flow from disagreeing about the kind of game.
    const FakeScreen* screen = nullptr;
    bool IsTutorial() const override { return screen->tutorial; }
    void NextTutorial(bool) override {}
    void InactiveTutorial() override {}
    void ActiveMainGameShow(MainGameShowType) override {}
    bool IsShowPlaying() const override { return false; }
    void ControlActiveChangeColorPanel(bool, engine::Vector3, BlockType) override {}
};

// A furniture row of the item table.
C_ItemStaticInfo Piece(int id, SkillType skill, int effect) {
    // Only the fields the skill sum needs are filled in; the others keep their defaults.
    C_ItemStaticInfo info;
    info.id = id;
    info.skillType = skill;
    info.skillEffect = effect;
    return info;
}

// A one-off scene: data manager with a player record, event bus, a real board of
// 0.5-unit cells, and the flow wired to a recording screen. Frames are 0.01 s. The
// flow's Start runs on the first frame, so each test prepares the record first.
class OnceFlow : public ::testing::Test {
protected:
    OnceFlow() {
        engine::Services::UsePersistentDataFolder(dir.path());
        Debug::SetEchoToStderr(false);
        // Captured log lines are static and would carry over, so a message from an earlier test
        // could satisfy CaptureContains in a later one.
        Debug::ClearCaptured();
        engine::Random::InitState(11);
        engine::Application::service().SetScreenSize(1080, 1920);

        using engine::GameObject;
        GameObject* managers = GameObject::Create("Managers");
        data = managers->AddComponent<M_DataManager>();
        user = std::make_shared<C_DBUser>();
        // The data manager and the fixture share one record, so changes a test makes through
        // `user` are what the flow reads in its Start.
        data->dbUser = user;
        // Starts from an empty item table, so the pieces added with Own are the only ones that can
        // give bonuses.
        data->itemStaticInfo.Clear();
        managers->AddComponent<M_EventManager>();

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->orthographicSize = 6;

        GameObject* root = GameObject::Create("Board");
        GameObject* left = GameObject::Create("LeftBottom", root->transform());
        // The corners lie 5.5 units apart, which at 0.5 units a cell makes 11 columns; a full
        // board of 11 x 11 has the 121 blocks the new-game test expects.
        left->transform()->SetPosition({-2.75f, -2.75f, 0});
        GameObject* right = GameObject::Create("RightBottom", root->transform());
        right->transform()->SetPosition({2.75f, -2.75f, 0});
        board = root->AddComponent<O_Board_OnceGame>();
        board->boardLeftBottomPos = left->transform();
        board->boardRightBottomPos = right->transform();
        board->blockPool_Color = MakePool(root, "ColorPool", BoardPrefabs::ColorBlock(5.5f));
        board->popBlockParticlePool = MakePool(root, "PopPool", BoardPrefabs::PopBlockParticle());

        GameObject* scene = GameObject::Create("Controllers");
        screen = scene->AddComponent<FakeScreen>();
        screen->Listen();
        flow = scene->AddComponent<S_FlowController_OnceGame>();
        flow->board = board;
        // The flow and the board need each other: the flow holds the board and its screen, and the
        // board gets the flow and its own side of the interface just below. All four links are set
        // before a frame is run.
        flow->SetScreen(screen);
        board->SetFlow(flow);
        auto* boardUI = scene->AddComponent<FakeBoardUI>();
        boardUI->screen = screen;
        board->SetUI(boardUI);
    }
    ~OnceFlow() override { Debug::SetEchoToStderr(true); }

    static engine::ObjectPool* MakePool(engine::GameObject* parent, const char* name,
                                        engine::PrefabFactory prefab) {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
        auto* pool = go->AddComponent<engine::ObjectPool>();
        pool->prefab = std::move(prefab);
        return pool;
    }

    // Adds the piece to the item table and to the player's inventory, since a bonus needs both.
    // What it gives is the effect times the count: an effect of 10 owned three times is 30.
    void Own(int id, SkillType skill, int effect, int count) {
        data->itemStaticInfo.TryAdd(id, Piece(id, skill, effect));
        user->inventory->haveItemCount[SecureInt(id)] = SecureInt(count);
    }
    void Frames(int n) { driver.Run(n, 0.01); }
    // Loads through a new C_OnGoingOnceGame on each call, so it shows what was really stored and
    // not the flow's own state; it is empty when there is no save.
    std::optional<OnGoingOnceGame> Saved() { return C_OnGoingOnceGame().LoadOnGoingGame(); }
    // Unmasks the counts so that they can be compared and printed, and keeps the table's order.
    static std::vector<std::pair<ItemType, int>> Plain(const OnceItemCountList& counts) {
        std::vector<std::pair<ItemType, int>> out;
        for (const auto& [type, count] : counts)
            out.emplace_back(type, int(count));
        return out;
    }

    // Declared first and so destroyed last: the folder with the save outlives the driver.
    testsupport::TempDir dir;
    engine::Driver driver;
    M_DataManager* data = nullptr;
    std::shared_ptr<C_DBUser> user;
    O_Board_OnceGame* board = nullptr;
    FakeScreen* screen = nullptr;
    S_FlowController_OnceGame* flow = nullptr;
};

TEST_F(OnceFlow, GroupScoresFollowTheRisingIncrement) {
    // From two blocks on, n blocks score 100 * n * (n - 1) / 2: 4 blocks give 600 and 15 give
    // 10500. A single block is the exception, as the formula would give 0 but it scores 100. No
    // furniture is owned, so no bonus is mixed in.
    const int expected[] = {100,  100,  300,  600,  1000, 1500, 2100, 2800,
                            3600, 4500, 5500, 6600, 7800, 9100, 10500};
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(flow->GetGainScore(n, BlockType::Red), expected[n - 1]) << "n = " << n;
}

// The tenth is cut towards zero, not rounded down: 9 gives 0 and -25 gives -2, not -3. For the
// large case, 16777219 becomes 16777220 as a float, whose tenth is 1677722.
TEST_F(OnceFlow, StartScoreIsATenthOfTheBestInSinglePrecision) {
    struct Case {
        int topScore;
        int start;
    };
    // 16777219 is past float's exact range: single precision gives 1677722 where
    // double arithmetic would give 1677721.
    for (const Case c :
         {Case{12345, 1234}, Case{9, 0}, Case{0, 0}, Case{16777219, 1677722}, Case{-25, -2}})
        EXPECT_EQ(OnceGameStartScore(c.topScore), c.start) << c.topScore;

    // Has to be set before the first frame, because that is when the flow works out its start
    // score.
    user->topScore = 12345;
    Frames(1);
    EXPECT_EQ(flow->NowTotalScore(), 1234);
    ASSERT_FALSE(screen->scores.empty());
    EXPECT_EQ(screen->scores.back(), 1234);
}

// Bonuses are effect times count, summed over the pieces owned. Red gets 10 * 3 from its own piece
// and 5 from the piece for all colours, making 35; the remaining-block bonus is 7 * 2 = 14.
TEST_F(OnceFlow, OwnedFurnitureFoldsIntoBonusesAndItems) {
    Own(101, SkillType::AddScore_RedBlock, 10, 3);
    Own(102, SkillType::AddScore_AllBlock, 5, 1);
    Own(103, SkillType::AddScore_RemainBlock, 7, 2);
    Own(104, SkillType::AddItem_Refill, 1, 2);
    Own(105, SkillType::AddMove, 9, 4);
    Own(106, SkillType::AddItem_ChangeColor, 2, 1);
    user->inventory->haveItemCount[SecureInt(999)] = SecureInt(3); // not in the table
    // Permanent extras are added on top of what furniture gives: refill has 1 * 2 from the
    // furniture and 1 from here, making 3, while Destroy1Block has only the 2 set here.
    user->addItemCount->addictionalCount.Find(ItemType::Refill)->SetValue(1);
    user->addItemCount->addictionalCount.Find(ItemType::Destroy1Block)->SetValue(2);

    // Called directly and without a frame, so Start has not run and the single item post counted
    // below comes from this call.
    flow->InitSkillSetting();

    EXPECT_EQ(*flow->BlockBonusScore().Find(BlockType::Red), 35);
    for (BlockType c : {BlockType::Blue, BlockType::Yellow, BlockType::Green, BlockType::Purple})
        EXPECT_EQ(*flow->BlockBonusScore().Find(c), 5);
    EXPECT_EQ(flow->RemainBlockBonusScore(), 14);
    EXPECT_EQ(flow->AllBlockBonusScore(), 5);
    // The bonus is paid for each block of the group: 600 for four blocks plus 4 * 35 is 740 for
    // red, and 600 plus 4 * 5 is 620 for blue.
    EXPECT_EQ(flow->GetGainScore(4, BlockType::Red), 600 + 4 * 35);
    EXPECT_EQ(flow->GetGainScore(4, BlockType::Blue), 620);
    EXPECT_EQ(flow->GetGainScore(4, BlockType::Bottom), 600) << "only colours have bonuses";

    const std::vector<std::pair<ItemType, int>> items = {{ItemType::BlockShuffle, 0},
                                                         {ItemType::ChangeColor, 2},
                                                         {ItemType::Destroy1Block, 2},
                                                         {ItemType::DestroyAll1Color, 0},
                                                         {ItemType::Refill, 3}};
    EXPECT_EQ(Plain(flow->ItemCount()), items) << "counts in the saved game's order";
    ASSERT_EQ(screen->itemPosts.size(), 1u);
    EXPECT_EQ(screen->itemPosts.back(), items);
    // An owned id without a table entry adds nothing and is named in the log; the sums above show
    // that the pieces after it are unaffected.
    EXPECT_TRUE(Debug::CaptureContains("999"));

    // The shared sum gives the same answer to other callers.
    const OnceGameSkills shared =
        ComputeOnceGameSkills(user->inventory->haveItemCount, data->itemStaticInfo,
                              &user->addItemCount->addictionalCount);
    EXPECT_EQ(Plain(shared.itemCount), items);
    EXPECT_EQ(shared.remainBlockBonusScore, 14);
    // AddMove is summed for the stage mode, which takes no permanent extras.
    EXPECT_EQ(shared.addMove, 36);
    const OnceGameSkills stage =
        ComputeOnceGameSkills(user->inventory->haveItemCount, data->itemStaticInfo, nullptr);
    // With a null table of extras only the furniture counts: refill falls from 3 to 2 and
    // Destroy1Block from 2 to 0, while the moves stay at 9 * 4 = 36.
    EXPECT_EQ(int(*stage.itemCount.Find(ItemType::Refill)), 2);
    EXPECT_EQ(int(*stage.itemCount.Find(ItemType::Destroy1Block)), 0);
    EXPECT_EQ(stage.addMove, 36);
}

// The two tallies follow different rules. PopBlockCount adds up the blocks, 9 + 10 + 12 + 2 + 11 =
// 44, while the colour table counts pops, and only those that are big enough.
TEST_F(OnceFlow, PopsCountBlocksAndBigColourPops) {
    Frames(1);
    const int start = flow->NowTotalScore();
    flow->AfterPopBlock(9, BlockType::Green);
    flow->AfterPopBlock(10, BlockType::Green);
    flow->AfterPopBlock(12, BlockType::Purple);
    flow->AfterPopBlock(2, BlockType::Purple);
    flow->AfterPopBlock(11, BlockType::Count);
    EXPECT_EQ(flow->PopColorBlockCount().size(), 5u) << "only colours are counted";
    EXPECT_EQ(flow->PopBlockCount(), 44);
    // 9 green blocks are not enough and 10 are, so two green pops count as one; likewise 12 purple
    // blocks count and 2 do not.
    EXPECT_EQ(int(*flow->PopColorBlockCount().Find(BlockType::Green)), 1);
    EXPECT_EQ(int(*flow->PopColorBlockCount().Find(BlockType::Purple)), 1);
    EXPECT_EQ(int(*flow->PopColorBlockCount().Find(BlockType::Red)), 0);
    // The pop of type Count has no entry in the colour table, yet its 11 blocks still add 5500 to
    // the score.
    EXPECT_EQ(flow->NowTotalScore(), start + 3600 + 4500 + 6600 + 100 + 5500);
    EXPECT_EQ(screen->scores.back(), flow->NowTotalScore());

    screen->panel.clear();
    flow->FocusBlock(true, 4, BlockType::Yellow);
    flow->FocusBlock(true, 1, BlockType::Yellow);
    flow->FocusBlock(false, 5, BlockType::Yellow);
    // Both the single block and the switch-off clear the numbers completely, so no count or score
    // from the previous group stays on the panel.
    EXPECT_EQ(screen->panel, (std::vector<std::string>{"1:4:600:2", "0:0:0:0", "0:0:0:0"}));
}

TEST_F(OnceFlow, NewGameBuildsTheBoardAndSavesIt) {
    user->topScore = 5000;
    Own(104, SkillType::AddItem_Refill, 1, 2);
    Frames(1);
    EXPECT_FALSE(Saved()) << "nothing is saved before the board exists";
    Frames(30);
    EXPECT_EQ(board->BlockList().Size(), 121u);
    const auto save = Saved();
    ASSERT_TRUE(save);
    // A tenth of the best score of 5000, so the save made with the new board already includes the
    // start bonus.
    EXPECT_EQ(int(save->nowScore), 500);
    EXPECT_EQ(save->blockList.Size(), 121u);
    EXPECT_EQ(Plain(save->itemCountList), Plain(flow->ItemCount()));
    EXPECT_EQ(int(*save->itemCountList.Find(ItemType::Refill)), 2);

    // A spent item is saved at once; a type the game lacks or a negative count is not.
    flow->UpdateItemCount(ItemType::Refill, 1);
    EXPECT_EQ(int(*Saved()->itemCountList.Find(ItemType::Refill)), 1);
    // Neither call may change the flow's table or the save: None has no entry in it, and a count
    // below zero is refused. The save is loaded again below to make sure it can still be read and
    // still holds the 1.
    flow->UpdateItemCount(ItemType::None, 4);
    flow->UpdateItemCount(ItemType::Refill, -1);
    EXPECT_EQ(int(*flow->ItemCount().Find(ItemType::Refill)), 1);
    const auto after = Saved();
    ASSERT_TRUE(after) << "a refused count must not spoil the save";
    EXPECT_EQ(int(*after->itemCountList.Find(ItemType::Refill)), 1);
}

TEST_F(OnceFlow, TutorialGameNeverSaves) {
    screen->tutorial = true;
    // 0.4 s is longer than the new-game test needs to get its board and its save, so a save made
    // by mistake would be there by now.
    Frames(40);
    EXPECT_GT(board->BlockList().Size(), 0u);
    // Tries the two direct ways to a save, a changed item count and an explicit request; both must
    // respect the tutorial.
    flow->UpdateItemCount(ItemType::BlockShuffle, 0);
    flow->SaveOnGoingGame();
    EXPECT_FALSE(C_OnGoingOnceGame().IsHaveOnGoingGame());
}

// Rows of a saved board from the top; '.' is empty.
saved_game::BlockList BoardOf(const std::vector<std::string>& rows) {
    // Rows are written as seen on screen, but y counts from the bottom, hence h - 1 - r. For
    // {"RRB", "BYG"} the first row lands at y = 1 and the second at y = 0.
    saved_game::BlockList cells = saved_game::NewBlockList();
    const int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < static_cast<int>(rows[r].size()); ++x) {
            const char ch = rows[r][x];
            if (ch == '.')
                continue;
            // R, B and Y are matched by letter and anything else that is not '.' becomes green, so
            // a mistyped letter is not noticed.
            const BlockType t = ch == 'R'   ? BlockType::Red
                                : ch == 'B' ? BlockType::Blue
                                : ch == 'Y' ? BlockType::Yellow
                                            : BlockType::Green;
            cells.Add(Cell{x, h - 1 - r}, t);
        }
    return cells;
}

// Makes a full table, with 0 for the types that are not passed in, so it matches what the flow
// holds entry for entry.
OnceItemCountList Items(int shuffle, int refill) {
    OnceItemCountList items;
    for (ItemType t : kItemOrder)
        items.TryAdd(t, SecureInt(t == ItemType::BlockShuffle ? shuffle
                                  : t == ItemType::Refill     ? refill
                                                              : 0));
    return items;
}

TEST_F(OnceFlow, ResumedGameTakesTheSavedTotalsAndCounts) {
    OncePopColorBlockCount colors;
    for (BlockType c :
         {BlockType::Blue, BlockType::Red, BlockType::Yellow, BlockType::Green, BlockType::Purple})
        colors.TryAdd(c, SecureInt(c == BlockType::Red ? 2 : 0));
    // Saves a score of 7000, 40 popped blocks, 7 coins and 2 keys. The two reds side by side leave
    // a move to play, so the resumed board does not go straight into its end sweep.
    C_OnGoingOnceGame().SaveOnGoingGame(
        OnGoingOnceGame(0, 7000, BoardOf({"RRB", "BYG"}), Items(1, 0), 40, colors, 7, 2));
    user->topScore = 90000;                    // the start bonus is not added again
    Own(104, SkillType::AddItem_Refill, 1, 5); // bought since the save
    Own(101, SkillType::AddScore_RedBlock, 10, 1);

    Frames(1);
    EXPECT_EQ(flow->NowTotalScore(), 7000);
    EXPECT_EQ(flow->NowTotalCoin(), 7);
    EXPECT_EQ(flow->NowTotalKey(), 2);
    EXPECT_EQ(flow->PopBlockCount(), 40);
    EXPECT_EQ(int(*flow->PopColorBlockCount().Find(BlockType::Red)), 2);
    EXPECT_EQ(Plain(flow->ItemCount()), Plain(Items(1, 0))) << "saved counts win";
    ASSERT_EQ(screen->itemPosts.size(), 2u);
    // Counts are handed out twice on resuming: first those worked out from the furniture, here 1 *
    // 5 refills, then the saved ones. The order is what lets the saved counts win, because
    // listeners keep the last they hear.
    EXPECT_EQ(screen->itemPosts[0], Plain(Items(0, 5)));
    EXPECT_EQ(screen->itemPosts[1], Plain(Items(1, 0)));
    // A pair scores 100, plus 10 for each of its two red blocks. Bonuses are not part of what is
    // restored; they come from the present inventory.
    EXPECT_EQ(flow->GetGainScore(2, BlockType::Red), 120) << "bonuses from furniture owned now";
    EXPECT_EQ(screen->coins.back(), 7);
    EXPECT_EQ(screen->keys.back(), 2);
    EXPECT_EQ(board->BlockList().Size(), 6u);
}

TEST_F(OnceFlow, EndSweepSaveKeepsTheScoreBeforeLeftoverBonuses) {
    // No group of two: the resumed board sweeps its blocks at once.
    OncePopColorBlockCount colors;
    for (BlockType c :
         {BlockType::Blue, BlockType::Red, BlockType::Yellow, BlockType::Green, BlockType::Purple})
        colors.TryAdd(c, SecureInt(0));
    C_OnGoingOnceGame().SaveOnGoingGame(
        OnGoingOnceGame(0, 3000, BoardOf({"RBY", "BYR"}), Items(0, 0), 10, colors, 0, 0));
    // Two pieces of 50 give each left-over block a bonus of 100, so the six blocks bring at least
    // 600.
    Own(103, SkillType::AddScore_RemainBlock, 50, 2);
    bool offline = true;
    // The probe refers to the local variable, so changing `offline` later takes effect at once. It
    // must be taken out again before the test returns, as the service would otherwise call into a
    // variable that is gone.
    engine::Application::service().SetReachabilityProbe([&] { return !offline; });

    // 6 s leave time for the sweep and the Clear reward to finish, so what is still pending
    // afterwards is only the result.
    Frames(600);
    EXPECT_EQ(flow->NowTotalKey(), 1) << "the board has paid its Clear reward";
    EXPECT_GE(flow->NowTotalScore(), 3000 + 6 * 100) << "each swept block pays its bonus";
    const auto save = Saved();
    ASSERT_TRUE(save);
    EXPECT_EQ(int(save->nowScore), 3000) << "a resumed save sweeps again and pays again";
    // The six blocks are still in the save beside the score of 3000. Storing the raised score with
    // them would pay the same bonuses a second time when the game is resumed.
    EXPECT_EQ(save->blockList.Size(), 6u);

    // Offline the result waits; it opens in the first frame the network is back.
    EXPECT_FALSE(flow->IsResultOpened());
    Frames(20);
    EXPECT_FALSE(flow->IsResultOpened());
    offline = false;
    Frames(1);
    EXPECT_TRUE(flow->IsResultOpened());
    engine::Application::service().SetReachabilityProbe(nullptr);
}

// The screen link is the flow's only way to its interface: without it the flow logs the
// missing link and asks nobody else, not even the data manager's tutorial progress (so a
// tutorial record does not stop the local save).
TEST_F(OnceFlow, AnUnsetScreenIsLoggedAndNotLookedUpElsewhere) {
    // A stored progress that could pass for a tutorial game. If the flow consulted it, there would
    // be no save at the end of this test.
    data->SetTutorialProgress(TutorialProgress::CreateRoom);
    flow->SetScreen(static_cast<FakeScreen*>(nullptr));
    Frames(40);
    // The screen component still exists in the scene and would record a call, so the empty lists
    // show that the flow did not find it by another route.
    EXPECT_TRUE(screen->scores.empty());
    EXPECT_TRUE(screen->coins.empty());
    EXPECT_TRUE(Debug::CaptureContains("no interface controller set"));
    EXPECT_TRUE(Saved().has_value());
}

} // namespace
