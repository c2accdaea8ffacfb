#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "game/core/M_EventManager.h"
#include "game/core/data/M_DataManager.h"
#include "game/core/record/C_DBUser.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "game/puzzle/modes/saves/C_OnGoingOnceGame.h"
#include "game/scenes/OnceGameScene.h"
#include "support/TempDir.h"

namespace {

// The built scene plays a new game, saves it, and a retry resumes that save.
TEST(OnceGameScene, NewGameThenRetryResumesTheSave) {
    testsupport::TempDir dir;
    engine::Driver driver;
    engine::Services::UsePersistentDataFolder(dir.path());
    Debug::SetEchoToStderr(false);
    engine::Application::service().SetScreenSize(1080, 1920);

    engine::GameObject* managers = engine::GameObject::Create("Managers");
    engine::DontDestroyOnLoad(managers);
    auto* data = managers->AddComponent<M_DataManager>();
    auto user = std::make_shared<C_DBUser>();
    user->topScore = 4321;
    data->dbUser = user;
    data->SetTutorialProgress(TutorialProgress::Complete);
    managers->AddComponent<M_EventManager>();

    RegisterOnceGameScene();
    engine::SceneManager::LoadScene(GameScenes::kOnceGame);
    driver.Run(200, 0.01);

    S_FlowController_OnceGame* flow = S_FlowController_OnceGame::Instance();
    S_UIController_OnceGame* ui = S_UIController_OnceGame::Instance();
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(flow->board->BlockList().Size(), 121u);
    EXPECT_EQ(flow->NowTotalScore(), 432);
    EXPECT_EQ(ui->totalScoreText->text, "432");
    EXPECT_EQ(ui->topScoreBonusText->text, "432");
    EXPECT_EQ(ui->topScoreText->text, "4,321");
    EXPECT_TRUE(ui->IsOpened());
    EXPECT_FALSE(ui->notTouchCover->activeSelf());
    ASSERT_TRUE(C_OnGoingOnceGame().IsHaveOnGoingGame());

    flow->GainCoin(30); // not saved until the next settled move
    flow->SaveOnGoingGame();
    ui->ClickRetry();
    driver.Run(200, 0.01);
    flow = S_FlowController_OnceGame::Instance();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->NowTotalCoin(), 30) << "the new scene resumed the save";
    EXPECT_EQ(flow->NowTotalScore(), 432);
    EXPECT_EQ(flow->board->BlockList().Size(), 121u);
    Debug::SetEchoToStderr(true);
}

} // namespace
