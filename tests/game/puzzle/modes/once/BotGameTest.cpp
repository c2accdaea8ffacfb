#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/scenes/OnceGameScene.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"

namespace {

using testsupport::OnceGameBot;

// The real "OnceGame" scene on a seeded source, with a player past the tutorial.
struct BotGame {
    explicit BotGame(std::uint32_t seed) {
        engine::Services::UsePersistentDataFolder(dir.path());
        engine::Application::service().SetScreenSize(1080, 1920);
        engine::Application::service().SetReachabilityProbe([] { return true; });
        engine::Random::InitState(seed);
        Debug::SetEchoToStderr(false);
        testsupport::InstallOnceGameManagers()->SetTutorialProgress(TutorialProgress::Complete);
        RegisterOnceGameScene();
        engine::SceneManager::LoadScene(GameScenes::kOnceGame);
    }
    ~BotGame() { Debug::SetEchoToStderr(true); }

    testsupport::TempDir dir;
    engine::Driver driver;
};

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

} // namespace
