#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "game/core/VarList.h"
#include "game/core/data/TutorialProgress.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "game/puzzle/modes/tutorial/UI_TutorialCanvas_Puzzle.h"
#include "game/scenes/OnceGameScene.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"

void PrintTo(const Cell& cell, std::ostream* os) {
    *os << "(" << cell.x << ", " << cell.y << ")";
}

namespace {

using testsupport::OnceGameBot;

// The real "OnceGame" scene on a seeded source, for `user` (a new player when null) at the
// stored tutorial progress; a player past the tutorial unless told otherwise.
struct BotGame {
    explicit BotGame(std::uint32_t seed, TutorialProgress progress = TutorialProgress::Complete,
                     std::shared_ptr<C_DBUser> user = nullptr) {
        engine::Services::UsePersistentDataFolder(dir.path());
        engine::Application::service().SetScreenSize(1080, 1920);
        engine::Application::service().SetReachabilityProbe([] { return true; });
        engine::Random::InitState(seed);
        Debug::SetEchoToStderr(false);
        data = testsupport::InstallOnceGameManagers(std::move(user));
        data->SetTutorialProgress(progress);
        RegisterOnceGameScene();
        engine::SceneManager::LoadScene(GameScenes::kOnceGame);
    }
    ~BotGame() { Debug::SetEchoToStderr(true); }

    testsupport::TempDir dir;
    engine::Driver driver;
    M_DataManager* data = nullptr;
};

const Cell kGuidedCells[] = {
    Cell::FromFloats(VarList::_tutorialTouchBlock1.x, VarList::_tutorialTouchBlock1.y),
    Cell::FromFloats(VarList::_tutorialTouchBlock2.x, VarList::_tutorialTouchBlock2.y)};

const UI_TutorialCanvas_Puzzle* Tutorial() {
    S_UIController_OnceGame* ui = S_UIController_OnceGame::Instance();
    return ui ? dynamic_cast<const UI_TutorialCanvas_Puzzle*>(ui->tutorialCanvas.get()) : nullptr;
}

bool TutorialCoverUp() {
    const UI_TutorialCanvas_Puzzle* tutorial = Tutorial();
    return tutorial && tutorial->tutorialCover && tutorial->tutorialCover->activeInHierarchy();
}

// Tapping the largest group every turn, the bot plays a dealt board to its end; the score
// only grows, the board is left without a group and the game stays saved for the result.
TEST(OnceGameBot, PlaysADealtBoardToTheResult) {
    BotGame game(20261227);
    OnceGameBot bot(game.driver);
    ASSERT_TRUE(bot.WaitForTouch());
    S_FlowController_OnceGame* flow = S_FlowController_OnceGame::Instance();
    ASSERT_NE(flow, nullptr);
    const int startScore = flow->NowTotalScore();

    const OnceGameBot::Result result = bot.PlayToEnd();
    ASSERT_TRUE(result.finished) << result.failure;
    EXPECT_FALSE(result.tutorial);
    EXPECT_EQ(result.ignoredTaps, 0) << "the bot waits for the opening's cover to go";
    EXPECT_GE(result.moves, 10) << "an 11 x 11 board of four colours takes many moves";
    // Every pop scores at least 100 a block for two blocks.
    EXPECT_GE(result.score, startScore + 200 * result.moves);
    EXPECT_GE(flow->PopBlockCount(), 2 * result.moves);
    ASSERT_TRUE(flow->board);
    EXPECT_TRUE(OnceGameBot::LargestGroup(*flow->board).empty());

    C_OnGoingOnceGame save;
    ASSERT_TRUE(save.IsHaveOnGoingGame()) << "the save stays until the result is written";
    const auto saved = save.LoadOnGoingGame();
    ASSERT_TRUE(saved);
    // The end sweep's save holds the score from before its leftover bonuses.
    EXPECT_GT(static_cast<int>(saved->nowScore), startScore);
    EXPECT_LE(static_cast<int>(saved->nowScore), result.score);
}

// The same seed deals the same board, and the same taps give the same game.
TEST(OnceGameBot, SameSeedSameGame) {
    OnceGameBot::Result first, second;
    {
        BotGame game(7);
        first = OnceGameBot(game.driver).PlayToEnd();
    }
    {
        BotGame game(7);
        second = OnceGameBot(game.driver).PlayToEnd();
    }
    ASSERT_TRUE(first.finished) << first.failure;
    ASSERT_TRUE(second.finished) << second.failure;
    EXPECT_EQ(first.moves, second.moves);
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.coins, second.coins);
}

// A new player whose lobby tutorial has led to the first game plays the tutorial game: the
// first two pops are where the hints point, no tap is queued while the tutorial's cover is
// up (watched frame by frame from outside the bot) and none is wasted, and the game reaches
// its result with the tutorial progress still at CreateRoom (the room comes next).
TEST(OnceGameBot, PlaysTheTutorialGameWhereTheHintsPoint) {
    BotGame game(5, TutorialProgress::CreateRoom);
    // With the view moved, the guided cell is off the screen's centre, where a hint that
    // found no block to point at would stay.
    game.driver.Step(1.0 / 60);
    ASSERT_NE(engine::Camera::main(), nullptr);
    engine::Camera::main()->transform()->SetPosition({1.5f, 2.0f, -10});
    int coverFrames = 0, tapsUnderCover = 0;
    bool coverWasUp = false;
    OnceGameBot::Options options;
    options.onFrame = [&](bool tapFrame, double) {
        // A tap queued for this frame was queued after the previous one.
        tapsUnderCover += tapFrame && coverWasUp;
        coverWasUp = TutorialCoverUp();
        coverFrames += coverWasUp;
    };
    OnceGameBot bot(game.driver, options);

    const OnceGameBot::Result result = bot.PlayToEnd();
    ASSERT_TRUE(result.finished) << result.failure;
    EXPECT_TRUE(result.tutorial);
    ASSERT_GE(result.pops.size(), 3u);
    EXPECT_EQ(result.pops[0], kGuidedCells[0]);
    EXPECT_EQ(result.pops[1], kGuidedCells[1]);
    ASSERT_NE(Tutorial(), nullptr);
    EXPECT_EQ(Tutorial()->tutorialIndex, UI_TutorialCanvas_Puzzle::kLastTutorialIndex)
        << "every block hint was followed";

    EXPECT_GT(coverFrames, 2 * 60) << "hint 4 alone is prepared for 2 s";
    EXPECT_EQ(tapsUnderCover, 0);
    EXPECT_EQ(result.tapsOnInterface, 0);
    EXPECT_EQ(result.ignoredTaps, 0);

    EXPECT_GT(result.score, 0);
    EXPECT_GT(result.coins, 0) << "the clear reward";
    EXPECT_EQ(game.data->GetTutorialProgress(), TutorialProgress::CreateRoom);
    EXPECT_FALSE(C_OnGoingOnceGame().IsHaveOnGoingGame()) << "the tutorial game is never saved";
}

// The tutorial-progress rule picks the kind of game from the stored progress and the
// record, and the same PlayToEnd plays whichever the scene shows.
TEST(OnceGameBot, PlaysTheGameTheProgressRulePicks) {
    struct Row {
        const char* name;
        TutorialProgress stored;
        int topScore;
        bool ownsItem;
        bool tutorial;
        TutorialProgress after;
    };
    const Row rows[] = {
        // Before the lobby tutorial moves the progress on, a game is a dealt one.
        {"new player", TutorialProgress::MainGamePlay, 0, false, false,
         TutorialProgress::MainGamePlay},
        {"a best score without the stored step", TutorialProgress::MainGamePlay, 5000, false, true,
         TutorialProgress::CreateRoom},
        {"again before the room is built", TutorialProgress::CreateRoom, 5000, false, true,
         TutorialProgress::CreateRoom},
        {"owning furniture", TutorialProgress::CreateRoom, 0, true, false,
         TutorialProgress::Complete},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto user = std::make_shared<C_DBUser>();
        user->SetTopScore(row.topScore);
        if (row.ownsItem)
            user->inventory->haveItemCount[SecureInt(105)] = SecureInt(1);
        BotGame game(9, row.stored, user);

        const OnceGameBot::Result result = OnceGameBot(game.driver).PlayToEnd();
        ASSERT_TRUE(result.finished) << result.failure;
        EXPECT_EQ(result.tutorial, row.tutorial);
        ASSERT_GE(result.pops.size(), 2u);
        if (row.tutorial) {
            EXPECT_EQ(result.pops[0], kGuidedCells[0]);
            EXPECT_EQ(result.pops[1], kGuidedCells[1]);
        }
        EXPECT_EQ(result.ignoredTaps, 0);
        EXPECT_GT(result.score, row.topScore / 10);
        EXPECT_EQ(game.data->GetTutorialProgress(), row.after);
    }
}

} // namespace
