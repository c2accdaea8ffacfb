#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/board/items/O_BoardBack.h"
#include "game/puzzle/modes/items/UI_VideoRewardShuffle.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "game/scenes/OnceGameScene.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"

namespace {

void PressBack(engine::Driver& driver) {
    engine::Input::KeyPress(engine::KeyCode::Escape);
    driver.Step(0.01);
    engine::Input::KeyRelease(engine::KeyCode::Escape);
    driver.Run(40, 0.01); // past the pop-up's tweens
}

// The built scene with a new game for `user` (a new player when null) past the tutorial,
// run until the board is revealed. "Lobby" is an empty scene.
void LoadNewGame(engine::Driver& driver, const testsupport::TempDir& dir,
                 std::shared_ptr<C_DBUser> user = nullptr) {
    engine::Services::UsePersistentDataFolder(dir.path());
    Debug::SetEchoToStderr(false);
    engine::Application::service().SetScreenSize(1080, 1920);
    testsupport::InstallOnceGameManagers(std::move(user))
        ->SetTutorialProgress(TutorialProgress::Complete);
    RegisterOnceGameScene();
    engine::SceneManager::RegisterScene("Lobby", [](engine::Scene) {});
    engine::SceneManager::LoadScene(GameScenes::kOnceGame);
    driver.Run(200, 0.01);
}

// The built scene plays a new game, saves it, and a retry resumes that save.
TEST(OnceGameScene, NewGameThenRetryResumesTheSave) {
    testsupport::TempDir dir;
    engine::Driver driver;
    auto user = std::make_shared<C_DBUser>();
    user->topScore = 4321;
    LoadNewGame(driver, dir, user);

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

std::map<std::pair<int, int>, BlockType> Cells(const saved_game::BlockList& blocks) {
    std::map<std::pair<int, int>, BlockType> out;
    blocks.ForEach([&](Cell c, BlockType type) { out[{c.x, c.y}] = type; });
    return out;
}

// A game killed right after the free shuffle resumes on the shuffled board, with the
// owned shuffles as they were.
TEST(OnceGameScene, TheFreeShuffleIsSavedWithTheOwnedCountsUnchanged) {
    testsupport::TempDir dir;
    engine::Driver driver;
    LoadNewGame(driver, dir); // past the board's reveal and the free shuffle's entrance

    S_FlowController_OnceGame* flow = S_FlowController_OnceGame::Instance();
    auto* freeShuffle = engine::FindObjectOfType<UI_VideoRewardShuffle>();
    auto* back = engine::FindObjectOfType<O_BoardBack>();
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(freeShuffle, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(flow->board->IsPossibleTouch());
    const auto before = C_OnGoingOnceGame().LoadOnGoingGame();
    ASSERT_TRUE(before.has_value());
    const int ownedShuffles = before->itemCountList.Find(ItemType::BlockShuffle)->Value();

    freeShuffle->ClickShowVideo();
    back->CheckTouchBoardBack(); // the tap on the board's background
    driver.Run(100, 0.01);

    const auto after = C_OnGoingOnceGame().LoadOnGoingGame();
    ASSERT_TRUE(after.has_value());
    const auto shuffled = Cells(saved_game::FromBoard(flow->board->BlockList()));
    ASSERT_NE(shuffled, Cells(before->blockList)) << "the shuffle moved nothing";
    EXPECT_EQ(Cells(after->blockList), shuffled);
    EXPECT_EQ(after->itemCountList.Find(ItemType::BlockShuffle)->Value(), ownedShuffles);
    EXPECT_EQ(flow->ItemCount().Find(ItemType::BlockShuffle)->Value(), ownedShuffles);
    Debug::SetEchoToStderr(true);
}

// The back key toggles the quit confirmation; the settings button opens the settings,
// whose give-up (once confirmed) drops the saved game and leaves for the lobby.
TEST(OnceGameScene, BackKeyTogglesExitAndSettingsGiveUpLeavesForTheLobby) {
    testsupport::TempDir dir;
    engine::Driver driver;
    LoadNewGame(driver, dir);
    S_UIController_OnceGame* ui = S_UIController_OnceGame::Instance();
    S_PopUpController* popUps = S_PopUpController::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(popUps, nullptr);
    ASSERT_TRUE(C_OnGoingOnceGame().IsHaveOnGoingGame());

    PressBack(driver);
    EXPECT_TRUE(popUps->IsNowOpen("Exit"));
    PressBack(driver);
    EXPECT_FALSE(popUps->IsNowOpen("Exit"));
    EXPECT_FALSE(popUps->Find("Exit")->gameObject()->activeSelf());

    auto* settingButton = ui->settingButtonTrans->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(settingButton, nullptr);
    settingButton->onClick.Invoke();
    driver.Run(40, 0.01);
    ASSERT_TRUE(popUps->IsNowOpen(GameScenes::kOnceGameSetting));
    // With the settings open the back key closes them, not opens "Exit".
    PressBack(driver);
    EXPECT_FALSE(popUps->IsNowOpen(GameScenes::kOnceGameSetting));
    EXPECT_FALSE(popUps->IsNowOpen("Exit"));

    settingButton->onClick.Invoke();
    driver.Run(40, 0.01);
    auto* giveUp =
        popUps->Find(GameScenes::kOnceGameSetting)->transform()->Find("Panel/GiveUpButton");
    ASSERT_NE(giveUp, nullptr);
    giveUp->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    driver.Run(40, 0.01);
    auto* notice = dynamic_cast<UI_PopUp_ButtonNotice*>(popUps->Find("ButtonNotice"));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->isNowOpen) << "giving up asks first";
    EXPECT_TRUE(C_OnGoingOnceGame().IsHaveOnGoingGame());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), GameScenes::kOnceGame);

    notice->ClickButton();
    driver.Run(300, 0.01);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
    EXPECT_FALSE(C_OnGoingOnceGame().IsHaveOnGoingGame());
    Debug::SetEchoToStderr(true);
}

} // namespace
