/*
 * Runs the lobby tutorial canvas on a bare engine driver, with the player's progress deciding
 * where it starts. Activating the canvas either switches it off again or shows the first step of
 * the current phase; NextTutorial then moves on, running a step's actions and waiting its delay
 * before its panel shows. Reaching the second phase from the first, or passing the last step,
 * stores new progress and turns the canvas off. Tests therefore set the progress before Activate,
 * then look at the panels, the stored value and the logged events. The last two tests cover the
 * follow-target and hand animation components on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/lobby/tutorial/UI_FollowTarget.h"
#include "game/lobby/tutorial/UI_TutorialCanvas.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "services/attribution/AttributionService.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Five steps: 0 and 1 before the first game, 2 to 4 after it (CreateRoom starts at 2). Step 3
// waits 0.5 s before its panel; step 1 runs an action.
class TutorialCanvasTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    engine::Driver driver;
    M_DataManager* data = nullptr;
    std::shared_ptr<C_DBUser> user;
    UI_TutorialCanvas* tutorial = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<engine::GameObject*> panels;
    std::vector<std::string> actions;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        engine::Services::UsePersistentDataFolder(dir.path());
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        data = managers->AddComponent<M_DataManager>();
        user = std::make_shared<C_DBUser>();
        data->dbUser = user;
        data->singularEventData = std::make_shared<SingularEventData>();

        // The root is left inactive at the end of the builder, so no step starts until a test has
        // stored its progress and calls Activate.
        engine::GameObject* root = engine::Instantiate([&] {
            auto* go = engine::GameObject::CreateWith<engine::RectTransform>("TutorialCanvas");
            canvas = go->AddComponent<engine::Canvas>();
            tutorial = go->AddComponent<UI_TutorialCanvas>();
            tutorial->tutorailCanvas = canvas;
            tutorial->tutorialStartIndex_MainGamePlay = 0;
            tutorial->tutorialStartIndex_CreateRoom = 2;
            for (int i = 0; i < 5; ++i) {
                auto* panel = engine::GameObject::CreateWith<engine::RectTransform>(
                    "Panel" + std::to_string(i), go->transform());
                panel->SetActive(false);
                panels.push_back(panel);
                tutorial->tutorialPanels.push_back(panel);
            }
            // Both lists hold one entry per step and line up with tutorialPanels by index, so a
            // step added to one has to be added to all three.
            tutorial->executeEvent = {{}, {[this] { actions.push_back("one"); }}, {}, {}, {}};
            tutorial->showPreDelay = {0, 0, 0, 0.5f, 0};
            go->SetActive(false);
            return go;
        });
        (void)root;
    }

    void Progress(TutorialProgress p) { data->SetTutorialProgress(p); }
    // Reads the preference itself and not the manager, so a test sees what was really written; -1
    // comes back when the key is absent.
    TutorialProgress Stored() {
        return static_cast<TutorialProgress>(
            engine::ProtectedPreferences::GetInt(M_DataManager::tutorialProgressKey, -1));
    }
    void Activate() { tutorial->gameObject()->SetActive(true); }
    bool Active() { return tutorial->gameObject()->activeSelf(); }
    // Which panel shows, or -1.
    int Shown() {
        // The loop runs through the whole list and does not stop at the first hit, because a
        // second active panel is a failure in itself.
        int shown = -1;
        for (int i = 0; i < static_cast<int>(panels.size()); ++i)
            if (panels[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two panels at once";
                shown = i;
            }
        return shown;
    }
    std::vector<std::string> Events() {
        std::vector<std::string> names;
        for (const auto& r : attribution::AttributionService::Current().ReadLog())
            if (r.name.rfind("Tutorial_", 0) == 0)
                names.push_back(r.name);
        return names;
    }
    // The division can come out slightly below a whole number, so 0.5 is added before the cast:
    // 0.4 s becomes 24 frames and 0.2 s becomes 12, where plain truncation could lose one.
    void Wait(double s) { driver.Run(static_cast<int>(s / kFrame + 0.5), kFrame); }
};

TEST_F(TutorialCanvasTest, CompleteTurnsItselfOffWithNoEvent) {
    Progress(TutorialProgress::Complete);
    Activate();
    EXPECT_FALSE(Active());
    EXPECT_EQ(Shown(), -1);
    EXPECT_TRUE(Events().empty());

    // Owning any item reads as Complete too, whatever is stored.
    Progress(TutorialProgress::CreateRoom);
    if (!user->inventory)
        user->inventory = std::make_shared<C_Inventory>();
    user->inventory->haveItemCount[SecureInt(105)] = SecureInt(1);
    Activate();
    EXPECT_FALSE(Active());
    EXPECT_EQ(Stored(), TutorialProgress::Complete);
}

TEST_F(TutorialCanvasTest, FirstPhaseSendsStartAtEachActivationAndEndsUnshownAtTheSecond) {
    Progress(TutorialProgress::MainGamePlay);
    Activate();
    EXPECT_TRUE(canvas->enabled());
    EXPECT_EQ(Shown(), 0) << "no action and no wait: shown in the same frame";
    EXPECT_EQ(Events(), std::vector<std::string>{"Tutorial_Start"});

    tutorial->gameObject()->SetActive(false);
    EXPECT_FALSE(canvas->enabled());
    Activate(); // the next lobby start in the same phase
    // The log adds up over the whole test: one start event for each activation in this phase, not
    // one per player.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Tutorial_Start", "Tutorial_Start"}));

    tutorial->NextTutorial();
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(actions, std::vector<std::string>{"one"});
    // Index 1 moves to 2, which is tutorialStartIndex_CreateRoom. The first phase is over, so the
    // new progress is stored and the canvas turns off without showing panel 2.
    tutorial->NextTutorial(); // onto the second phase's first step
    EXPECT_EQ(Stored(), TutorialProgress::CreateRoom);
    EXPECT_FALSE(Active());
    EXPECT_FALSE(canvas->enabled());
    EXPECT_EQ(Shown(), -1) << "the second phase's first step waits for its activation";
}

TEST_F(TutorialCanvasTest, SecondPhaseStartsAtItsIndexAndPastTheLastStepEnds) {
    Progress(TutorialProgress::CreateRoom);
    Activate();
    EXPECT_EQ(tutorial->nowTutorialIndex, 2);
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(Events().empty());

    tutorial->NextTutorial();
    EXPECT_EQ(Shown(), -1) << "step 3 waits before its panel";
    Wait(0.4);
    EXPECT_EQ(Shown(), -1);
    Wait(0.2);
    EXPECT_EQ(Shown(), 3);
    tutorial->NextTutorial();
    EXPECT_EQ(Shown(), 4);
    tutorial->NextTutorial();
    EXPECT_FALSE(Active());
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(Stored(), TutorialProgress::Complete);
    EXPECT_EQ(Events(), std::vector<std::string>{"Tutorial_End"});
}

TEST_F(TutorialCanvasTest, AStepShownBeforeTheLastOnesWaitEndsThatWait) {
    Progress(TutorialProgress::CreateRoom);
    Activate();
    tutorial->NextTutorial(); // step 3: 0.5 s wait
    Wait(0.2);
    tutorial->NextTutorial(); // step 4 at once
    EXPECT_EQ(Shown(), 4);
    // Step 3's delay would run out 0.5 s after it began, which is 0.3 s into this second. A wait
    // left running would bring panel 3 up here.
    Wait(1);
    EXPECT_EQ(Shown(), 4) << "step 3's late wait showed its panel";
}

// NextTutorialOn names the step a scene event belongs to and moves on only if that step is the
// current one. An event for step 3 that comes during step 2 is dropped, not kept: after the
// matching event the index is 3, not 4.
TEST_F(TutorialCanvasTest, SceneEventsMoveItOnlyWhileActiveAndAtTheirStep) {
    Progress(TutorialProgress::CreateRoom);
    tutorial->NextTutorialOn(2); // inactive
    EXPECT_EQ(tutorial->nowTutorialIndex, 0);
    Activate();
    tutorial->NextTutorialOn(3); // not the step shown
    EXPECT_EQ(tutorial->nowTutorialIndex, 2);
    tutorial->NextTutorialOn(2);
    EXPECT_EQ(tutorial->nowTutorialIndex, 3);
}

TEST_F(TutorialCanvasTest, AnActionThatMovesOnLeavesOnlyTheNextStep) {
    // The calls nest: moving from 2 to 3 runs this action, which moves on to 4 before the outer
    // call has finished. The outer call must then leave panel 3 hidden, and with the delay set to
    // 0 it would otherwise show it at once.
    tutorial->executeEvent[3] = {[this] { tutorial->NextTutorial(); }};
    tutorial->showPreDelay[3] = 0;
    Progress(TutorialProgress::CreateRoom);
    Activate();
    tutorial->NextTutorial();
    EXPECT_EQ(tutorial->nowTutorialIndex, 4);
    EXPECT_EQ(Shown(), 4);
    Wait(0.5);
    EXPECT_EQ(Shown(), 4);
}

TEST(FollowTarget, TakesTheTargetOnActivationAndEveryFrameOnlyWhenAsked) {
    engine::Driver driver;
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({10, 20, 0});
    struct Case {
        bool isUpdateFollow;
        float xAfterMove;
    };
    for (Case c : {Case{false, 10}, Case{true, 40}}) {
        engine::GameObject* go = engine::GameObject::Create("Highlight");
        auto* follow = go->AddComponent<UI_FollowTarget>();
        follow->isUpdateFollow = c.isUpdateFollow;
        follow->Init(target->transform());
        EXPECT_FLOAT_EQ(go->transform()->position().x, 10);
        target->transform()->SetPosition({40, 20, 0});
        driver.Step(kFrame);
        EXPECT_FLOAT_EQ(go->transform()->position().x, c.xAfterMove);
        // Switching off and on takes the target's position again even when isUpdateFollow is
        // false, so both cases end at 40.
        go->SetActive(false);
        go->SetActive(true);
        EXPECT_FLOAT_EQ(go->transform()->position().x, 40);
        target->transform()->SetPosition({10, 20, 0});
    }
}

TEST(TutorialHand, PulsesAroundWhereItStoodAndStopsWhenHidden) {
    engine::Driver driver;
    engine::GameObject* go = engine::Instantiate([] {
        auto* hand = engine::GameObject::Create("Hand");
        hand->transform()->SetPosition({100, 200, 0});
        hand->AddComponent<UI_TutorialHandAnimation>()->moveDirection =
            UI_TutorialHandAnimation::MoveDirection::Right;
        return hand;
    });
    // The furthest x is kept because the hand swings back again, so its position after the last of
    // the 90 frames would say little.
    float maxX = 100;
    for (int i = 0; i < 90; ++i) {
        driver.Step(kFrame);
        maxX = std::max(maxX, go->transform()->position().x);
        EXPECT_NEAR(go->transform()->position().y, 200, 1e-3);
    }
    EXPECT_GT(maxX, 120) << "it nudges to the right";
    EXPECT_LE(maxX, 150.5f);
    go->SetActive(false);
    // Moved away while hidden: staying at 0 for 30 frames shows that nothing animates it, and the
    // later return to 100 shows that the starting place is remembered, not taken anew at each
    // activation.
    go->transform()->SetPosition({0, 0, 0});
    driver.Run(30, kFrame);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 0) << "a hidden hand keeps still";
    go->SetActive(true);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 100) << "back where it first stood";
}

} // namespace
