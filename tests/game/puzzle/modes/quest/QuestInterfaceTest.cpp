/*
 * Tests the quest scene's interface on its own: its opening, the back key, the text panels and the
 * way to the lobby. The fixture wires a real interface component to bare objects and keeps it
 * inactive, so a test can prepare data before Open starts it. Panels are judged by their vertical
 * scale, 0 for hidden and 1 for shown, after enough frames for the movement to end. Back key
 * presses go through the engine's input, and the result is read from the pop-up controller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/UI_PopUp.h"
#include "game/player/M_DataManager.h"
#include "game/player/C_DBUser.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/marketing/SingularEventData.h"
#include "game/puzzle/modes/quest/S_UIController_QuestGame.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;

// The quest interface with its panels and a pop-up layer holding "Setting", "Exit", the
// five pop-ups that block the back key, and a black cover. Frames are 0.01 s.
class QuestInterface : public ::testing::Test {
protected:
    QuestInterface() {
        // Set before the managers exist, so whatever they store lands in the temporary folder and
        // does not leak between runs.
        engine::Services::UsePersistentDataFolder(dir.path());
        Debug::SetEchoToStderr(false);
        GameObject* managers = GameObject::Create("Managers");
        data = managers->AddComponent<M_DataManager>();
        data->dbUser = std::make_shared<C_DBUser>();
        managers->AddComponent<M_EventManager>();

        GameObject* layer = GameObject::Create("PopUps");
        // Inactive while it is filled, so the controller wakes with its pop-ups already below it.
        layer->SetActive(false);
        for (const char* id : {"Setting", "Exit", "GameOver", "QuestClear", "GainReward",
                               "OpenGiftShow", "DuplicateLogin"}) {
            GameObject* go = GameObject::Create(id, layer->transform());
            go->AddComponent<UI_PopUp>()->popUpId = id;
        }
        popUps = layer->AddComponent<S_PopUpController>();
        layer->SetActive(true);

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->SetActive(false);
        ui = canvas->AddComponent<S_UIController_QuestGame>();
        auto panel = [&](const char* name, engine::Ref<engine::Text>& text) {
            GameObject* go = GameObject::Create(name, canvas->transform());
            // A panel starts flat, in its hidden state, so a test that expects a height of 1
            // proves that it was opened.
            go->transform()->SetLocalScale({1, 0, 1});
            text = GameObject::Create("Text", go->transform())->AddComponent<engine::Text>();
            return go->transform();
        };
        ui->questPanelTrans = panel("QuestPanel", ui->questText);
        ui->questAlarmPanelTrans = panel("QuestAlarmPanel", ui->questAlarmText);
        ui->focusingBlockCountPanelTrans = panel("FocusPanel", ui->focusingBlockCountText);
        ui->focusingBlockIconImage =
            GameObject::Create("Icon", canvas->transform())->AddComponent<engine::Image>();
        ui->fadeImage =
            GameObject::Create("Fade", canvas->transform())->AddComponent<engine::Image>();
        ui->settingButtonTrans = GameObject::Create("Setting", canvas->transform())->transform();
        // Starts at zero size, so the opening test can tell that the button really grew to 1.
        ui->settingButtonTrans->SetLocalScale({0, 0, 0});
    }
    ~QuestInterface() override { Debug::SetEchoToStderr(true); }

    // The frame after activation lets the component start before the test goes on.
    void Open() {
        ui->gameObject()->SetActive(true);
        Frames(1);
    }
    void Frames(int n) { driver.Run(n, 0.01); }
    // The key is held for one frame and released for another, so each call is a separate press and
    // two calls toggle twice.
    void Back() {
        engine::Input::KeyPress(engine::KeyCode::Escape);
        Frames(1);
        engine::Input::KeyRelease(engine::KeyCode::Escape);
        Frames(1);
    }

    testsupport::TempDir dir;
    engine::Driver driver;
    M_DataManager* data = nullptr;
    S_PopUpController* popUps = nullptr;
    S_UIController_QuestGame* ui = nullptr;
};

TEST_F(QuestInterface, OpeningCountsThePlayAndBringsTheSceneIn) {
    SingularEventData::SetMissionPlayCount(4);
    Open();
    EXPECT_EQ(SingularEventData::MissionPlayCount(), 5);
    // 150 frames are 1.5 s, enough for the fade and the button's growth to finish.
    Frames(150);
    EXPECT_FALSE(ui->fadeImage->gameObject()->activeSelf()) << "the cover faded away";
    EXPECT_TRUE(ui->IsOpened());
    EXPECT_FLOAT_EQ(ui->settingButtonTrans->localScale().x, 1.0f);
}

TEST_F(QuestInterface, BackKeyTogglesExitUnlessAnEndPopUpIsOpen) {
    Open();
    // With the banner up, the back key must still open "Exit", so a banner does not count as
    // something blocking.
    ui->ControlActiveQuestAlarmPanel(true, "banner");
    Back();
    EXPECT_TRUE(popUps->IsNowOpen("Exit"));
    Back();
    EXPECT_FALSE(popUps->IsNowOpen("Exit"));
    // Waits 0.3 s for the closing to finish before the next pop-up opens.
    Frames(30);
    popUps->OpenPopUp("Setting");
    // One press closes the open pop-up and must not open "Exit" as well.
    Back();
    EXPECT_FALSE(popUps->IsNowOpen("Setting"));
    EXPECT_FALSE(popUps->IsNowOpen("Exit"));
    Frames(30);

    // Uses the interface's own list, so a name added there is tested too, provided the fixture
    // creates a pop-up with that id.
    for (const char* blocking : S_UIController_QuestGame::kBlockingPopUps) {
        SCOPED_TRACE(blocking);
        popUps->OpenPopUp(blocking);
        // "Setting" lies on top and would normally close on the back key. It has to stay, because
        // a blocking pop-up is open anywhere in the layer.
        popUps->OpenPopUp("Setting");
        Back();
        EXPECT_TRUE(popUps->IsNowOpen(blocking));
        EXPECT_TRUE(popUps->IsNowOpen("Setting"));
        EXPECT_FALSE(popUps->IsNowOpen("Exit"));
        popUps->ClosePopUp("Setting");
        popUps->ClosePopUp(blocking);
        Frames(30);
    }
}

TEST_F(QuestInterface, PanelsShowTheirTextsAndHideOnAnEmptyOne) {
    Open();
    ui->ControlActiveQuestPanel(true, "(0/1)\nPop 17 red");
    Frames(30);
    EXPECT_EQ(ui->questText->text, "(0/1)\nPop 17 red");
    EXPECT_FLOAT_EQ(ui->questPanelTrans->localScale().y, 1.0f);
    // An empty text hides the panel even though it is asked to show. The old text is kept, so the
    // panel does not go blank while it shrinks.
    ui->ControlActiveQuestPanel(true, "");
    Frames(30);
    EXPECT_FLOAT_EQ(ui->questPanelTrans->localScale().y, 0.0f);
    EXPECT_EQ(ui->questText->text, "(0/1)\nPop 17 red") << "no empty panel shown";

    ui->ControlActiveQuestAlarmPanel(true, "");
    Frames(30);
    EXPECT_FLOAT_EQ(ui->questAlarmPanelTrans->localScale().y, 0.0f);

    // The stage banner does not exist here: its callback runs at once.
    int ran = 0;
    ui->ControlActiveStageAlarmPanel(
        true, [&] { ++ran; }, 3, 100);
    // No frame runs between the call and this check, so the callback must have been called
    // directly.
    EXPECT_EQ(ran, 1);
}

TEST_F(QuestInterface, FocusPanelShowsCountAndTheColoursPicture) {
    GameObject* tableGo = GameObject::Create("Table");
    auto* table = tableGo->AddComponent<S_ResourceTable>();
    // The tables are indexed by the block type's number, and two different names show which table
    // was read.
    table->colorBlindModeOffBlock[static_cast<int>(BlockType::Blue)] = "Block_Blue";
    table->colorBlindModeOnBlock[static_cast<int>(BlockType::Blue)] = "Block_Blue_Mark";
    Open();
    // The panel stays open between the two passes, so the second one proves that the picture is
    // chosen again at each call.
    for (bool colorBlind : {false, true}) {
        data->SetIsOnColorBlindMode(colorBlind);
        ui->ControlActiveFocusingBlockCountPanel(true, 7, BlockType::Blue);
        EXPECT_EQ(ui->focusingBlockCountText->text, "x 7");
        EXPECT_EQ(ui->focusingBlockIconImage->sprite,
                  colorBlind ? "Block_Blue_Mark" : "Block_Blue");
        Frames(30);
        EXPECT_FLOAT_EQ(ui->focusingBlockCountPanelTrans->localScale().y, 1.0f);
    }
    ui->ControlActiveFocusingBlockCountPanel(false, 0, BlockType::Red);
    Frames(30);
    EXPECT_FLOAT_EQ(ui->focusingBlockCountPanelTrans->localScale().y, 0.0f);
}

TEST_F(QuestInterface, GoLobbyFadesOnceThenLoadsTheLobby) {
    int lobbies = 0;
    engine::SceneManager::RegisterScene("Lobby", [&](engine::Scene) { ++lobbies; });
    Open();
    Frames(60);
    ui->ClickGoLobby();
    Frames(20);
    // Comes 0.2 s into the fade. If it restarted the fade, the lobby would load too late for the
    // check at 0.6 s.
    ui->ClickGoLobby(); // from another pop-up while the fade runs
    EXPECT_TRUE(ui->fadeImage->gameObject()->activeSelf());
    Frames(25);
    // At 0.45 s after the first click the fade is still running, so nothing may have loaded yet.
    EXPECT_EQ(lobbies, 0);
    Frames(15);
    EXPECT_EQ(lobbies, 1);
    // Another 0.6 s gives a load queued by the second click time to show up.
    Frames(60);
    EXPECT_EQ(lobbies, 1);
}

} // namespace
