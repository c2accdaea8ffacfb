#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../login/LaunchWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiActions.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/lobby/tutorial/UI_TutorialCanvas.h"
#include "game/login/popups/UI_PopUp_SetName.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/start/UI_PopUp_MainStart.h"
#include "game/store/assetless/UI_PopUp_Assetless.h"
#include "game/store/heart/UI_PopUp_BuyHeart.h"
#include "game/tower/S_InputStateController.h"

namespace launchtest {
namespace {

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

// The lobby fades the asset bar with the bar's own fade: the graphics the bar lists as
// never fading (the slots' translucent plates) keep their alpha through the start's
// fade-in and the start pop-up's fade-out; everything else shown under the bar goes to 1
// and to 0.
TEST(LobbyStart, TheAssetBarFadesAllButItsListedGraphics) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "bar");
    EnterLobby(world, TutorialProgress::Complete);
    auto* bar = engine::FindObjectOfType<UI_AssetPanel>();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->noneFadeGraphics.empty());
    auto kept = [bar](const engine::Graphic* g) {
        return std::any_of(bar->noneFadeGraphics.begin(), bar->noneFadeGraphics.end(),
                           [g](const auto& k) { return k.get() == g; });
    };
    // What the player sees: the graphic's alpha under every group above it.
    auto shown = [](const engine::Graphic* g) {
        return g->color.a * engine::CanvasGroup::EffectOn(g->gameObject()).alpha;
    };
    const auto graphics = bar->gameObject()->GetComponentsInChildren<engine::Graphic>();
    std::map<const engine::Graphic*, float> own;
    for (const engine::Graphic* g : graphics) {
        SCOPED_TRACE(g->gameObject()->name());
        if (kept(g)) {
            own[g] = g->color.a;
            EXPECT_FLOAT_EQ(shown(g), 0.85f);
        } else {
            EXPECT_FLOAT_EQ(shown(g), 1);
        }
    }
    EXPECT_EQ(own.size(), bar->noneFadeGraphics.size());

    // The start pop-up's fade-out before its scene change.
    S_LobbyUIController::Instance()->ControlActiveTopAssetImage(false, 0.1f);
    world.Advance(0.5);
    for (const engine::Graphic* g : graphics) {
        SCOPED_TRACE(g->gameObject()->name());
        EXPECT_FLOAT_EQ(shown(g), kept(g) ? own[g] : 0.0f);
    }
}

// A new player's tutorial draws over the lobby's panels and the shop and building pop-ups,
// under what a guided step may bring up; a guided panel lets only its own control be tapped.
TEST(LobbyStart, TheTutorialLiesBetweenTheLobbysPopUpsAndItsNoticesAndTakesOnlyItsTaps) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "layers");
    EnterLobby(world, TutorialProgress::MainGamePlay);
    engine::GameObject* tutorial = S_LobbyUIController::Instance()->tutorialCanvas.get();
    ASSERT_TRUE(tutorial && tutorial->activeInHierarchy());
    S_PopUpController* popUps = S_PopUpController::Instance();
    const int at = tutorial->transform()->GetSiblingIndex();
    for (const char* below : {"MainStart", "CreateRoom", "TowerClear", "Store", "Furniture"}) {
        ASSERT_NE(popUps->Find(below), nullptr) << below;
        EXPECT_LT(popUps->Find(below)->transform()->GetSiblingIndex(), at) << below;
    }
    for (const char* above : {"Assetless", "SimpleNotice", "ButtonNotice", "DuplicateLogin"}) {
        ASSERT_NE(popUps->Find(above), nullptr) << above;
        EXPECT_GT(popUps->Find(above)->transform()->GetSiblingIndex(), at) << above;
    }
    world.Advance(1);
    EXPECT_FALSE(engine::ui::TapButton("RankingButton")) << "the greeting covers the row";
    EXPECT_FALSE(IsOpen("Ranking"));
    EXPECT_TRUE(engine::ui::TapButton("NextButton"));
    world.Advance(0.5);
    EXPECT_EQ(tutorial->GetComponent<UI_TutorialCanvas>()->nowTutorialIndex, 1);
}

// The lobby's three edit entries put the tower's input in the state of what they open.
TEST(LobbyStart, EachEditEntryEntersItsInputState) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "entries");
    EnterLobby(world, TutorialProgress::Complete);
    ASSERT_TRUE(world.AnswerSetName());
    S_LobbyUIController* lobby = S_LobbyUIController::Instance();
    S_InputStateController* input = S_InputStateController::Instance();
    ASSERT_TRUE(lobby && input);
    struct Case {
        const char* name;
        void (S_LobbyUIController::*enter)(engine::Vector2);
        InputState state;
    };
    for (const Case& c :
         {Case{"furnish", &S_LobbyUIController::ClickEditRoom, InputState::EDIT_ROOM},
          Case{"wall", &S_LobbyUIController::ClickEditWall, InputState::EDIT_WAll},
          Case{"model room", &S_LobbyUIController::ClickModelRoom, InputState::EDIT_WAll}}) {
        SCOPED_TRACE(c.name);
        input->ChangeInputState(InputState::EDIT_TOWER);
        (lobby->*c.enter)({0, 0});
        EXPECT_EQ(input->nowInputState, c.state);
        world.Advance(1);
    }
}

// The pop-ups of the layers below reach the lobby's screen, bar and burst only through the
// links the lobby's builder sets; one left out would quietly do without.
TEST(LobbyStart, ThePopUpsFromBelowAreLinkedToTheLobbysScreen) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "links");
    EnterLobby(world, TutorialProgress::MainGamePlay);
    S_PopUpController* popUps = S_PopUpController::Instance();
    auto* mainStart = dynamic_cast<UI_PopUp_MainStart*>(popUps->Find("MainStart"));
    auto* buyHeart = dynamic_cast<UI_PopUp_BuyHeart*>(popUps->Find("BuyHeart"));
    auto* assetless = dynamic_cast<UI_PopUp_Assetless*>(popUps->Find("Assetless"));
    ASSERT_TRUE(mainStart && buyHeart && assetless);
    ILobbyScreen* lobby = S_LobbyUIController::Instance();
    UI_AssetPanel* panel = engine::FindObjectOfType<UI_AssetPanel>();
    IAssetBar* bar = panel;
    IAssetGainShow* burst = S_AssetGainShowController::Instance();
    ASSERT_TRUE(lobby && bar && burst);
    EXPECT_EQ(mainStart->lobby.get(), lobby);
    EXPECT_EQ(mainStart->assetPanel.get(), bar);
    EXPECT_TRUE(assetless->goStore && panel->goStore);
    EXPECT_EQ(buyHeart->assetGainShow.get(), burst);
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
