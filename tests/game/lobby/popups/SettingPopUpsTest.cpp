/*
 * Builds one scene with the in-game settings pop-up in two variants, the exit pop-up and a
 * confirmation notice, then taps them and checks stored settings, posted events, scene hooks and
 * quit requests. SetUp prepares only the services and the translator; a test calls Build itself,
 * so it can choose beforehand whether a sound manager is present. The hooks that leave for the
 * lobby write to a shared list, whose order the give-up tests compare. A pop-up reacts to a tap at
 * once but shrinks over later frames, so Wait separates being closed from being gone.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/lobby/popups/UI_PopUp_Exit.h"
#include "game/lobby/popups/UI_PopUp_Setting.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60;
// The part before Panel is the id given to Create in Build, which tells the two copies of the same
// class apart.
constexpr const char* kSettingPath = "Canvas/PopUps/Setting/Panel/";
constexpr const char* kQuestSettingPath = "Canvas/PopUps/QuestSetting/Panel/";

// Hears the bus like the board's colour blocks do.
class ColorBlindListener : public engine::Component {
public:
    // Filled together with senders, one entry per post, so both the order of the values and their
    // origin can be checked.
    std::vector<bool> values;
    std::vector<engine::Object*> senders;
    void OnEvent(EVENT_TYPE, engine::Object* sender, const bool& isOn) {
        values.push_back(isOn);
        senders.push_back(sender);
    }

protected:
    void Awake() override {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->AddListener<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE>(this, &ColorBlindListener::OnEvent);
    }
};

class SettingPopUpsTest : public ::testing::Test {
protected:
    // Comes before the driver so that it is destroyed after it and the folder outlasts the
    // services.
    testsupport::TempDir dir;
    engine::Driver driver;
    UI_PopUp_Setting* setting = nullptr;
    UI_PopUp_Setting* questSetting = nullptr;
    UI_PopUp_Exit* exitPopUp = nullptr;
    UI_PopUp_ButtonNotice* notice = nullptr;
    ColorBlindListener* listener = nullptr;
    // Written by the scene hooks in the order they run.
    std::vector<std::string> calls;
    // Read while the scene is being built, so it must be set before Build. Left off, it shows that
    // the switches work with no sound manager in the scene.
    bool withSoundManager = false;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        engine::Services::UsePersistentDataFolder(dir.path());
        driver.service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        // Every text on screen must come through the translation.
        Translate::SetTranslator([](std::string_view key) { return "T:" + std::string(key); });
    }
    // The translator is static and would otherwise carry over into later tests.
    void TearDown() override { Translate::SetTranslator(nullptr); }

    // The scene callback fills the fixture's pointers, so they stay null until the load has gone
    // through; the hooks are attached only after two frames have run.
    void Build() {
        engine::SceneManager::RegisterScene("OnceGame", [this](engine::Scene) {
            auto* managers = engine::GameObject::Create("Managers");
            managers->AddComponent<M_EventManager>();
            listener = managers->AddComponent<ColorBlindListener>();
            if (withSoundManager)
                managers->AddComponent<M_SoundManager>();
            auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvasGo->AddComponent<engine::Canvas>();
            auto* popUps = engine::GameObject::CreateWith<engine::RectTransform>(
                "PopUps", canvasGo->transform());
            static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
            popUps->AddComponent<S_PopUpController>();
            setting = UI_PopUp_Setting::Create(popUps->transform(), "Setting");
            // The same class under a second id, laid out for the quest mode.
            questSetting = UI_PopUp_Setting::Create(popUps->transform(), "QuestSetting",
                                                    UI_PopUp_Setting::Variant::QuestGame);
            exitPopUp = UI_PopUp_Exit::Create(popUps->transform());
            notice = UI_PopUp_ButtonNotice::Create(popUps->transform());
        });
        engine::SceneManager::LoadScene("OnceGame");
        driver.Step(kFrame);
        driver.Step(kFrame);
        ASSERT_NE(S_PopUpController::Instance(), nullptr);
        // Looks for the save at the moment the lobby is asked for. A save deleted only afterwards
        // would be logged as "lobby (save kept)" and fail the comparison, so the entry proves the
        // order of the two steps.
        setting->goLobbyFromMainGame = [this] {
            calls.push_back(engine::ProtectedPreferences::HasKey("onGoingOnceGame")
                                ? "lobby (save kept)"
                                : "lobby");
        };
        questSetting->goLobbyFromQuestGame = [this] { calls.push_back("quest lobby"); };
    }

    S_PopUpController& PopUps() { return *S_PopUpController::Instance(); }
    // Rounds to the nearest frame, so 0.3 s is 18 frames even if the division comes out slightly
    // below 18.
    void Wait(double seconds) { driver.Run(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
    void Open(const char* id) {
        PopUps().OpenPopUp(id);
        Wait(0.3);
    }
    // An empty reference counts as hidden, and so does a mark inside a closed pop-up.
    static bool Shows(const engine::Ref<engine::GameObject>& mark) {
        return mark && mark->activeInHierarchy();
    }
    // Quit requests are counted while the test runs on, so quitting twice can be told from
    // quitting once.
    int QuitCount() { return driver.service<engine::ApplicationService>().QuitCount(); }
};

// Each row is tapped twice, away from its default and back. Unlike the lobby's copy, this pop-up
// must also post the colour-blind change.
TEST_F(SettingPopUpsTest, SwitchesStoreTheirSettingAndFlipTheirMarks) {
    Build();
    struct Case {
        const char* row;
        std::function<float()> stored; // the stored value, or -1 when absent
        // Compared with 0 like the two values below it: 1 means the on mark shows when nothing is
        // stored.
        float absentShowsOn;
        float afterFirstTap;
        float afterSecondTap;
        engine::Ref<engine::GameObject> UI_PopUp_Setting::*onMark;
        engine::Ref<engine::GameObject> UI_PopUp_Setting::*offMark;
    };
    // Builds a reader for one volume key, with -1 standing for a key that does not exist.
    auto plain = [](const char* key) {
        return [key] {
            return engine::Preferences::HasKey(key) ? engine::Preferences::GetFloat(key) : -1.0f;
        };
    };
    // Turns the protected bool into the same scale: 1 for on, 0 for off, -1 for absent.
    auto colorBlind = [] {
        const char* key = "isOnColorBlindMode";
        return engine::ProtectedPreferences::HasKey(key)
                   ? (engine::ProtectedPreferences::GetBool(key) ? 1.0f : 0.0f)
                   : -1.0f;
    };
    const Case cases[] = {
        {"SfxRow", plain("volumeSFX"), 1, 0, 1, &UI_PopUp_Setting::sfxOnObject,
         &UI_PopUp_Setting::sfxOffObject},
        {"BgmRow", plain("volumeBGM"), 1, 0, 0.7f, &UI_PopUp_Setting::bgmOnObject,
         &UI_PopUp_Setting::bgmOffObject},
        {"ColorBlindModeRow", colorBlind, 0, 1, 0, &UI_PopUp_Setting::colorBlindModeOnObject,
         &UI_PopUp_Setting::colorBlindModeOffObject},
    };
    Open("Setting");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string path = std::string(kSettingPath) + c.row;
        // Reads the store after opening, so a default written by the opening itself would fail
        // here.
        EXPECT_EQ(c.stored(), -1.0f);
        EXPECT_EQ(Shows(setting->*c.onMark), c.absentShowsOn > 0);
        EXPECT_NE(Shows(setting->*c.onMark), Shows(setting->*c.offMark));

        ASSERT_TRUE(engine::ui::TapButton(path));
        EXPECT_FLOAT_EQ(c.stored(), c.afterFirstTap);
        EXPECT_EQ(Shows(setting->*c.onMark), c.afterFirstTap > 0);
        // One mark must always replace the other; both or neither would be wrong.
        EXPECT_NE(Shows(setting->*c.onMark), Shows(setting->*c.offMark));

        ASSERT_TRUE(engine::ui::TapButton(path));
        EXPECT_FLOAT_EQ(c.stored(), c.afterSecondTap);
        EXPECT_EQ(Shows(setting->*c.onMark), c.afterSecondTap > 0);
    }
    // Only the colour-blind switch tells the board, each time with the new value.
    EXPECT_EQ(listener->values, (std::vector<bool>{true, false}));
    // The sender is the pop-up itself and not the tapped row. Two entries in all also mean that
    // the four sound taps posted nothing.
    EXPECT_EQ(listener->senders, (std::vector<engine::Object*>{setting, setting}));
}

TEST_F(SettingPopUpsTest, OpeningShowsWhatIsStoredNow) {
    Build();
    // Stored after Build and before Open, so the marks can be right only if opening reads the
    // store.
    engine::Preferences::SetFloat("volumeSFX", 0);
    engine::Preferences::SetFloat("volumeBGM", 0.3f); // any volume above 0 is on
    engine::ProtectedPreferences::SetBool("isOnColorBlindMode", true);
    Open("Setting");
    EXPECT_FALSE(Shows(setting->sfxOnObject));
    EXPECT_TRUE(Shows(setting->sfxOffObject));
    EXPECT_TRUE(Shows(setting->bgmOnObject));
    EXPECT_TRUE(Shows(setting->colorBlindModeOnObject));

    // Changed elsewhere (the other scene's copy) while closed: the next opening follows.
    ASSERT_TRUE(engine::ui::TapButton(std::string(kSettingPath) + "ContinueButton"));
    Wait(0.3);
    // Written straight to the store, with no tap and no event, which leaves the next opening as
    // the moment to notice it.
    engine::ProtectedPreferences::SetBool("isOnColorBlindMode", false);
    Open("Setting");
    EXPECT_TRUE(Shows(setting->colorBlindModeOffObject));
    EXPECT_FALSE(Shows(setting->colorBlindModeOnObject));
}

TEST_F(SettingPopUpsTest, SoundSwitchesReachThePlayingSound) {
    // Must precede Build, which decides on the sound manager while making the scene.
    withSoundManager = true;
    Build();
    auto* sound = M_SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    Open("Setting");
    ASSERT_TRUE(engine::ui::TapButton(std::string(kSettingPath) + "BgmRow"));
    ASSERT_TRUE(engine::ui::TapButton(std::string(kSettingPath) + "SfxRow"));
    // No frame has run since the taps, so the switch has to reach the source directly.
    EXPECT_EQ(sound->bgmSource()->volume(), 0.0f);
    // Silence must reach every effects source, not just the first.
    for (const auto& source : sound->sfxSources())
        EXPECT_EQ(source->volume(), 0.0f);
    ASSERT_TRUE(engine::ui::TapButton(std::string(kSettingPath) + "BgmRow"));
    // The same 0.7 that the switch stores for the music.
    EXPECT_FLOAT_EQ(sound->bgmSource()->volume(), 0.7f);
}

TEST_F(SettingPopUpsTest, GivingUpNeedsTheConfirmationThenDropsTheSaveBeforeLeaving) {
    Build();
    // Only the presence of the key matters here; its content is a placeholder.
    engine::ProtectedPreferences::SetString("onGoingOnceGame", "{}");
    Open("Setting");

    // Cancelled: nothing happens.
    ASSERT_TRUE(engine::ui::TapButton(std::string(kSettingPath) + "GiveUpButton"));
    Wait(0.3);
    ASSERT_TRUE(PopUps().IsNowOpen("ButtonNotice"));
    EXPECT_EQ(notice->contentText->text, "T:포기확인텍스트");
    EXPECT_EQ(notice->buttonText->text, "T:확인");
    // Asking for confirmation must not run the hook yet.
    EXPECT_TRUE(calls.empty());
    // Closing the notice counts as a refusal: the save, the settings pop-up and the empty call
    // list all stay as they were.
    ASSERT_TRUE(engine::ui::TapButton("Canvas/PopUps/ButtonNotice/Panel/CloseButton"));
    Wait(0.3);
    EXPECT_FALSE(PopUps().IsNowOpen("ButtonNotice"));
    EXPECT_TRUE(PopUps().IsNowOpen("Setting"));
    EXPECT_TRUE(engine::ProtectedPreferences::HasKey("onGoingOnceGame"));
    EXPECT_TRUE(calls.empty());

    // Confirmed (twice in a hurry): the save is gone by the time the lobby is asked for.
    ASSERT_TRUE(engine::ui::TapButton(std::string(kSettingPath) + "GiveUpButton"));
    Wait(0.3);
    ASSERT_TRUE(engine::ui::TapButton("Canvas/PopUps/ButtonNotice/Panel/ConfirmButton"));
    // Presses again with no frame in between; the single entry below shows that the second press
    // did nothing.
    notice->ClickButton();
    EXPECT_FALSE(engine::ProtectedPreferences::HasKey("onGoingOnceGame"));
    EXPECT_EQ(calls, std::vector<std::string>{"lobby"});
}

TEST_F(SettingPopUpsTest, GivingUpWithASceneHookRunsItFirst) {
    Build();
    // With this hook set, giving up calls it before the lobby hook. The test above leaves it unset
    // and sees the pop-up delete the save key itself.
    setting->removeOnGoingGame = [this] { calls.push_back("remove"); };
    Open("Setting");
    setting->ClickLobbyFromMainGame();
    // Pressed without waiting, so the notice must hold its action as soon as it is opened.
    notice->ClickButton();
    // Plain "lobby" is expected because this test never stored a save.
    EXPECT_EQ(calls, (std::vector<std::string>{"remove", "lobby"}));
}

TEST_F(SettingPopUpsTest, QuestCopyLeavesAtOnceAndHasNoGiveUp) {
    Build();
    engine::ProtectedPreferences::SetString("onGoingOnceGame", "{}");
    Open("QuestSetting");
    // The quest variant does not merely hide this button: there is none to find.
    EXPECT_EQ(engine::ui::FindButton(std::string(kQuestSettingPath) + "GiveUpButton"), nullptr);
    // Leaving is logged within the tap itself, and the notice stays closed.
    ASSERT_TRUE(engine::ui::TapButton(std::string(kQuestSettingPath) + "LeaveButton"));
    EXPECT_EQ(calls, std::vector<std::string>{"quest lobby"});
    EXPECT_FALSE(PopUps().IsNowOpen("ButtonNotice"));
    // A one-off save belongs to the other mode.
    EXPECT_TRUE(engine::ProtectedPreferences::HasKey("onGoingOnceGame"));
}

TEST_F(SettingPopUpsTest, ContinueClosesOncePerOpening) {
    Build();
    Open("Setting");
    const std::string cont = std::string(kSettingPath) + "ContinueButton";
    ASSERT_TRUE(engine::ui::TapButton(cont));
    // The open state ends with the tap, while the object stays active until the shrink is over.
    EXPECT_FALSE(setting->isNowOpen);
    EXPECT_TRUE(setting->isClose);
    Wait(0.3);
    EXPECT_FALSE(setting->gameObject()->activeSelf());

    Open("Setting"); // re-armed
    // Opening clears the flag; if it stayed set, the second tap on the button could not close the
    // pop-up.
    EXPECT_FALSE(setting->isClose);
    ASSERT_TRUE(engine::ui::TapButton(cont));
    EXPECT_FALSE(setting->isNowOpen);
}

TEST_F(SettingPopUpsTest, ExitTogglesByIdAndActsOncePerOpening) {
    Build();
    // The same call opens a closed pop-up and closes an open one.
    PopUps().OnOffPopUp("Exit");
    Wait(0.3);
    EXPECT_TRUE(PopUps().IsNowOpen("Exit"));
    EXPECT_FALSE(exitPopUp->isClosed);
    PopUps().OnOffPopUp("Exit");
    EXPECT_FALSE(PopUps().IsNowOpen("Exit"));
    // A close already under way: quit and another close do nothing.
    exitPopUp->ClickQuit();
    // No frame has passed since the toggle, so both calls land at the start of the shrink.
    exitPopUp->ClosePopUp();
    Wait(0.3);
    EXPECT_FALSE(exitPopUp->gameObject()->activeSelf());
    EXPECT_EQ(QuitCount(), 0);

    // The back key's last-layer close reaches it too.
    PopUps().OnOffPopUp("Exit");
    Wait(0.3);
    // Returns true because there was an open pop-up to close.
    EXPECT_TRUE(PopUps().ClosePopUpLastLayer());
    EXPECT_FALSE(PopUps().IsNowOpen("Exit"));
    Wait(0.3);

    // Quit twice in a hurry quits once, and a close after it is ignored.
    PopUps().OnOffPopUp("Exit");
    Wait(0.3);
    ASSERT_TRUE(engine::ui::TapButton("Canvas/PopUps/Exit/Panel/QuitButton"));
    exitPopUp->ClickQuit();
    exitPopUp->ClosePopUp();
    EXPECT_EQ(QuitCount(), 1);
    // Still open: quitting does not close the pop-up, and the close that came after it was
    // ignored.
    EXPECT_TRUE(exitPopUp->isNowOpen);
}

TEST_F(SettingPopUpsTest, ExitCancelButtonCloses) {
    Build();
    Open("Exit");
    ASSERT_TRUE(engine::ui::TapButton("Canvas/PopUps/Exit/Panel/CancelButton"));
    EXPECT_FALSE(PopUps().IsNowOpen("Exit"));
    // Still on screen while it shrinks: a quit tap now must not quit.
    EXPECT_TRUE(engine::ui::TapButton("Canvas/PopUps/Exit/Panel/QuitButton"));
    // The tap reached its button, so the count of 0 means that the pop-up refused it, not that the
    // button was gone.
    EXPECT_EQ(QuitCount(), 0);
}

// Every text shown is translated, and every button lies inside its card on the screen.
TEST_F(SettingPopUpsTest, LayoutIsTranslatedAndFitsTheCard) {
    Build();
    for (const char* id : {"Setting", "QuestSetting", "Exit"}) {
        SCOPED_TRACE(id);
        Open(id);
        UI_PopUp* popUp = PopUps().Find(id);
        // Taken after Open has waited, when the card has had time to reach its full size.
        auto* panel = static_cast<engine::RectTransform*>(popUp->popUpTrans.get());
        const engine::Rect card = panel->worldRect();
        // Matches the screen size set in SetUp; only the left and right edges are compared with
        // it.
        const engine::Rect screen{0, 0, 1080, 1920};
        EXPECT_GE(card.xMin(), screen.xMin());
        EXPECT_LE(card.xMax(), screen.xMax());
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // the prefix "T:". Inactive texts are included.
        for (auto* text : popUp->gameObject()->GetComponentsInChildren<engine::Text>(true))
            EXPECT_EQ(text->text.rfind("T:", 0), 0u) << text->gameObject()->name();
        auto buttons = popUp->gameObject()->GetComponentsInChildren<engine::Button>(true);
        // An empty list would let the loop below pass without checking anything.
        EXPECT_GE(buttons.size(), 2u);
        for (auto* button : buttons) {
            const engine::Rect r =
                static_cast<engine::RectTransform*>(button->gameObject()->transform())->worldRect();
            EXPECT_GE(r.xMin(), card.xMin()) << button->gameObject()->name();
            EXPECT_LE(r.xMax(), card.xMax()) << button->gameObject()->name();
            EXPECT_GE(r.yMin(), card.yMin()) << button->gameObject()->name();
            EXPECT_LE(r.yMax(), card.yMax()) << button->gameObject()->name();
        }
        // Closed again so that the next card is not opened over this one.
        PopUps().ClosePopUp(id);
        Wait(0.3);
    }
}

} // namespace
