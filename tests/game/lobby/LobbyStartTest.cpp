#include <gtest/gtest.h>

#include "../backend/login/LaunchWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiActions.h"
#include "game/backend/popups/UI_PopUp_SetName.h"
#include "game/core/data/M_DataManager.h"
#include "game/core/record/C_DBUser.h"
#include "game/lobby/S_LobbyUIController.h"

namespace launchtest {
namespace {

bool IsOpen(const char* id) {
    auto* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen(id);
}

bool LobbyStarted() {
    auto* lobby = S_LobbyUIController::Instance();
    return LaunchWorld::InLobby() && lobby && lobby->IsStartSequenceDone();
}

// A new player, signed in anonymously, with the tutorial progress set before the lobby.
void EnterLobby(LaunchWorld& world, TutorialProgress progress) {
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    M_DataManager::Instance()->SetTutorialProgress(progress);
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LobbyStarted));
}

TEST(LobbyStart, AsksForANameOnlyOnceTheTutorialIsComplete) {
    struct Case {
        TutorialProgress progress;
        bool asks;
    };
    for (Case c :
         {Case{TutorialProgress::Complete, true}, Case{TutorialProgress::MainGamePlay, false}}) {
        SCOPED_TRACE(static_cast<int>(c.progress));
        testsupport::LoopbackBackend backend;
        LaunchWorld world(backend, "name");
        EnterLobby(world, c.progress);
        EXPECT_EQ(IsOpen("SetName"), c.asks);
    }
}

TEST(LobbyStart, TheBackKeyClosesTheTopPopUp) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "back");
    EnterLobby(world, TutorialProgress::Complete);
    ASSERT_TRUE(IsOpen("SetName"));
    world.Advance(0.5);
    engine::Input::system()->Enqueue(engine::InputEvent::KeyPress(engine::KeyCode::Escape));
    world.driver().Step(kFrame);
    EXPECT_FALSE(IsOpen("SetName"));
}

TEST(LobbyStart, ANameThatFollowsTheRuleIsSavedAndClosesTheEntry) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "naming");
    EnterLobby(world, TutorialProgress::Complete);
    ASSERT_TRUE(IsOpen("SetName"));
    world.Advance(0.5);
    auto* popUp = static_cast<UI_PopUp_SetName*>(S_PopUpController::Instance()->Find("SetName"));
    ASSERT_NE(popUp, nullptr);
    const char* ok = "Canvas/Lobby/PopUps/SetName/Panel/OkButton";

    popUp->nameInputField->SetText("bad name");
    EXPECT_FALSE(popUp->okButton->interactable());
    engine::ui::TapButton(ok);
    world.StepUntil([] { return false; }, 30);
    EXPECT_TRUE(IsOpen("SetName"));

    popUp->nameInputField->SetText("Tester_1");
    EXPECT_TRUE(popUp->okButton->interactable());
    ASSERT_TRUE(engine::ui::TapButton(ok));
    ASSERT_TRUE(world.StepUntil([] { return !IsOpen("SetName"); }));
    EXPECT_EQ(M_DataManager::Instance()->DBUser()->userName, "Tester_1");
    EXPECT_TRUE(M_DataManager::Instance()->DBUser()->isCompletedTutorial);
}

} // namespace
} // namespace launchtest
