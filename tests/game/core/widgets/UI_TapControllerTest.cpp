/*
 * Tests a tab controller that keeps one panel open out of several and tells its buttons and
 * listeners about each change. A shared environment builds three tabs and records every callback
 * in one list, so the tests can compare the order of events as well as the visible panels and the
 * click sound. The first frame runs the controller's start, so settings that steer it are made
 * before that. Later tests hide and show the controller to see which tab it opens again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/UI_TapController.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A controller with three tabs; every button event and tab change is written to `events`,
// and clicks sound through a sound manager with a click clip.
struct TabsEnv {
    // Declared first and so destroyed last: the folder outlives the driver and everything that may
    // still use it.
    testsupport::TempDir dir;
    engine::Driver driver;
    std::vector<std::string> events;
    UI_TapController* tabs = nullptr;
    std::vector<engine::GameObject*> panels;
    M_SoundManager* sound = nullptr;

    TabsEnv() {
        // Points saved data at the temporary folder before any component is created.
        engine::Services::UsePersistentDataFolder(dir.path());
        sound = engine::Instantiate([] {
                    auto* go = engine::GameObject::Create("Sound");
                    go->AddComponent<M_SoundManager>()->sfxResources = {
                        {SFX::ButtonClick, std::make_shared<engine::AudioClip>(
                                               "Click", 100, std::vector<float>(100, 0.0f))}};
                    return go;
                })->GetComponent<M_SoundManager>();

        auto* root = engine::GameObject::Create("Tabs");
        tabs = root->AddComponent<UI_TapController>();
        tabs->onChangeTap.AddListener(
            [this](int i) { events.push_back("tab" + std::to_string(i)); });
        // Button i and panel i go to the same position in their lists, since the tab index
        // addresses both.
        for (int i = 0; i < 3; ++i) {
            auto* button =
                engine::GameObject::Create("Button" + std::to_string(i), root->transform())
                    ->AddComponent<UI_TapButton>();
            button->onActive.AddListener([this, i] { events.push_back("on" + std::to_string(i)); });
            button->onInactive.AddListener(
                [this, i] { events.push_back("off" + std::to_string(i)); });
            tabs->tapButtonList.push_back(button);
            panels.push_back(
                engine::GameObject::Create("Panel" + std::to_string(i), root->transform()));
            tabs->tapPanelList.push_back(panels.back());
        }
    }

    // isInitOnStart is set before the step because that first frame is when the controller starts.
    void Start(bool initOnStart = true) {
        tabs->isInitOnStart = initOnStart;
        driver.Step(kFrame);
    }
    // Reads each panel's own flag, not its state in the hierarchy. The panels are children of the
    // controller, so with the controller hidden the hierarchy state would be inactive for all of
    // them and prove nothing.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (auto* p : panels)
            shown.push_back(p->activeSelf());
        return shown;
    }
    // Whether a click sounded since the last call.
    bool Clicked() {
        // Stopping the sound after reading it keeps a clip that is still playing from being
        // counted by the next call.
        const bool playing = sound->IsPlayingSFX(SFX::ButtonClick);
        sound->StopSFX(SFX::ButtonClick);
        return playing;
    }
    // Hands over the recorded events and leaves the list empty, so each check sees just what
    // happened since the last one.
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }
};

class UI_TapControllerTest : public ::testing::Test, protected TabsEnv {};

TEST_F(UI_TapControllerTest, StartOpensTheStartTab) {
    tabs->startTapIndex = 1;
    Start();
    EXPECT_TRUE(tabs->isExcutedStart);
    EXPECT_EQ(tabs->nowTapIndex, 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    // The tab change is told first, then each button in index order, including those that were
    // closed already. Opening the start tab makes no click sound.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"tab1", "off0", "on1", "off2"}));
    EXPECT_FALSE(Clicked());
}

TEST_F(UI_TapControllerTest, ClickingTheOpenTabDoesNothingUnlessReselectable) {
    Start();
    TakeEvents();
    tabs->ClickTap(2);
    EXPECT_TRUE(Clicked());
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"tab2", "off0", "off1", "on2"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));

    tabs->ClickTap(2);
    EXPECT_FALSE(Clicked());
    EXPECT_TRUE(TakeEvents().empty());

    // Reselecting repeats the whole round of events for the open tab, but the click sound still
    // depends on the index changing.
    tabs->isPossibleReselect = true;
    tabs->ClickTap(2);
    EXPECT_FALSE(Clicked()); // the tab did not change
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"tab2", "off0", "off1", "on2"}));
}

TEST_F(UI_TapControllerTest, NegativeIndexClosesEveryTabAndKeepsTheIndex) {
    Start();
    TakeEvents();
    // With -1 the buttons are all told to go inactive, but no tab change is told, the call returns
    // false and nowTapIndex stays at 0.
    EXPECT_FALSE(tabs->UpdateTapPanel(-1, false));
    EXPECT_EQ(tabs->nowTapIndex, 0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"off0", "off1", "off2"}));
}

// Showing the controller again opens the tab by its rules; hiding it hides every panel.
TEST(UI_TapControllerShowTest, ShowingAgainChoosesTheTab) {
    struct Case {
        const char* name;
        bool initOnEnable, maintain;
        int withIndex;  // -1: OnEnableWithTapIndex not called
        int opened;     // after the first re-showing
        int openedNext; // after a second hiding and showing
    };
    // Every case has tab 1 open before the hiding. A given index of 2 wins at the next showing and
    // is then used up: without maintain the second showing falls back to start tab 0, with
    // maintain it stays at 2.
    const Case cases[] = {
        {"maintain", true, true, -1, 1, 1},
        {"start tab", true, false, -1, 0, 0},
        {"given index once", true, false, 2, 2, 0},
        {"given index, then maintained", true, true, 2, 2, 2},
        {"not initialised on enable", false, true, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabsEnv env;
        UI_TapController* t = env.tabs;
        t->isInitOnEnable = c.initOnEnable;
        t->isMaintainIndexOnUpdate = c.maintain;
        env.Start();
        t->ClickTap(1);
        // Called before the hiding; the index is kept until the controller is shown again.
        if (c.withIndex >= 0)
            t->OnEnableWithTapIndex(c.withIndex);

        t->gameObject()->SetActive(false);
        EXPECT_EQ(env.Shown(), (std::vector<bool>{false, false, false}));
        t->gameObject()->SetActive(true);
        EXPECT_EQ(t->nowTapIndex, c.opened);
        // Without initialising on enable just the index is checked, not which panels are visible.
        if (c.initOnEnable) {
            std::vector<bool> expected(3, false);
            expected[c.opened] = true;
            EXPECT_EQ(env.Shown(), expected);
        }
        t->gameObject()->SetActive(false);
        t->gameObject()->SetActive(true);
        EXPECT_EQ(t->nowTapIndex, c.openedNext);
    }
}

TEST_F(UI_TapControllerTest, ShowingBeforeTheFirstStartWaitsForTheStart) {
    tabs->isInitOnEnable = true;
    tabs->startTapIndex = 2;
    // Hidden and shown before any frame has run, so the controller has not started and must leave
    // the index at -1.
    tabs->gameObject()->SetActive(false);
    tabs->gameObject()->SetActive(true);
    EXPECT_EQ(tabs->nowTapIndex, -1);
    EXPECT_TRUE(TakeEvents().empty());
    Start(false);
    EXPECT_EQ(tabs->nowTapIndex, -1); // opened by neither the start nor the showing
}

} // namespace
