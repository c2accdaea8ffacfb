/*
 * Drives the lobby's settings pop-up, and the credit, rating and notice pop-ups beside it, by
 * tapping buttons at named paths, then checks preferences, clipboard, opened addresses and what is
 * on screen. SetUp only registers two scenes; a test calls Launch, which loads Boot for the
 * lasting managers and then Lobby, rebuilt at each load. Pointers into the lobby therefore hold
 * for one load only. Time passes only while the driver is stepped, so a check made before a Wait
 * sees the immediate effect of a tap. State that the scenes read while starting has to be set
 * before Launch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "game/core/M_EventManager.h"
#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/core/VarList.h"
#include "game/core/lang/LanguageManager.h"
#include "game/core/widgets/UI_ImageChanger.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/popups/UI_PopUp_Credit.h"
#include "game/lobby/popups/UI_PopUp_LobbySetting.h"
#include "game/lobby/popups/UI_PopUp_RateUs.h"
#include "support/TempDir.h"

namespace {

// Length of one simulated frame; Wait turns seconds into a number of these.
constexpr double kFrame = 1.0 / 60;
// Tap appends a button name to this, hence the closing slash. The parts repeat the object names
// given in BuildLobby, so renaming an object there breaks every tap.
constexpr const char* kPanel = "Canvas/Lobby/PopUps/LobbySetting/Panel/";

// Makes one row of the word sheet. All five arguments are strings, so the compiler will not notice
// two languages in the wrong order: it is id, ko, en, jp, cn.
Word W(std::string id, std::string ko, std::string en, std::string jp, std::string cn) {
    return Word{std::move(id),
                {{LanguageType::ko, std::move(ko)},
                 {LanguageType::en, std::move(en)},
                 {LanguageType::jp, std::move(jp)},
                 {LanguageType::cn, std::move(cn)}}};
}

// Hears the colour-blind event, which the lobby's copy must not post.
class ColorBlindListener : public engine::Component {
public:
    // A bare count is enough, as the expected number is zero whatever value would be posted.
    int heard = 0;
    void OnEvent(EVENT_TYPE, engine::Object*, const bool&) { ++heard; }

protected:
    void Awake() override {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->AddListener<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE>(this, &ColorBlindListener::OnEvent);
    }
};

// A lobby of the settings, its small pop-ups, the notices and the scene controller with its
// fade; the managers that outlive it (language, game) come from a boot scene.
class LobbySettingTest : public ::testing::Test {
protected:
    // Declared before the driver and so destroyed after it: the folder is still there while the
    // driver shuts down.
    testsupport::TempDir dir;
    engine::Driver driver;
    // Raised by each build of the lobby; the language test compares it before and after a tap to
    // see when the reload happens.
    int lobbyLoads = 0;
    engine::Text* caption = nullptr; // a lobby text, drawn anew at each load
    // Belongs to the lobby built last and is replaced at each load.
    ColorBlindListener* listener = nullptr;
    // Read when the Boot scene is built, so a test must set it before Launch.
    bool realSheet = false; // the game's own word sheet in place of the test's two words

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        // Each test gets its own data folder, set before a scene loads. The switch test relies on
        // finding its keys absent.
        engine::Services::UsePersistentDataFolder(dir.path());
        // The layout test compares cards with this height of 1920, so the two numbers must change
        // together.
        driver.service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        engine::SceneManager::RegisterScene("Boot", [this](engine::Scene) {
            engine::GameObject* managers = engine::Instantiate([this] {
                auto* go = engine::GameObject::Create("Managers");
                auto* language = go->AddComponent<LanguageManager>();
                // The word for the caption differs in all four languages, so it reveals which one
                // the lobby was drawn in. The names of the languages are the same in every column,
                // because a language button must not follow the game's language.
                if (!realSheet)
                    language->SetWords({W("설정", "설정", "Settings", "設定", "设置"),
                                        W("코드복사텍스트", "복사", "Copied", "コピー", "复制"),
                                        W("언어한국어", "한국어", "한국어", "한국어", "한국어"),
                                        W("언어영어", "English", "English", "English", "English"),
                                        W("언어일본어", "日本語", "日本語", "日本語", "日本語"),
                                        W("언어중국어", "中文", "中文", "中文", "中文")});
                auto* game = go->AddComponent<M_GameManager>();
                // Every link has its own ending, so a test can tell which one was opened.
                game->rateLinkAOS = "http://127.0.0.1/store";
                game->youtubeLink = "http://127.0.0.1/youtube";
                game->facebookLink = "http://127.0.0.1/facebook";
                game->instagramLink = "http://127.0.0.1/instagram";
                game->privacyPolicyLink = "http://127.0.0.1/privacy";
                return go;
            });
            // Without this the managers would go away with Boot when Lobby is loaded.
            engine::DontDestroyOnLoad(managers);
        });
        // The callback runs again at every load of the scene, which is how a reload gives fresh
        // pop-ups and a fresh caption.
        engine::SceneManager::RegisterScene("Lobby", [this](engine::Scene) { BuildLobby(); });
    }

    void BuildLobby() {
        ++lobbyLoads;
        auto* managers = engine::GameObject::Create("LobbyManagers");
        // Goes in before the listener, whose Awake registers for the colour-blind event.
        managers->AddComponent<M_EventManager>();
        listener = managers->AddComponent<ColorBlindListener>();
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* root = engine::GameObject::Create("Lobby", canvas->transform());
        root->AddComponent<engine::RectTransform>()->Stretch();
        // The word is looked up once per build, so the caption shows the language in force when
        // this lobby was built.
        caption = ui_build::Label(root->transform(), "Caption", Translate::Text("설정"), 40,
                                  {400, 80}, {0, 0});
        engine::GameObject* fade = engine::GameObject::Create("FadeImage", root->transform());
        fade->AddComponent<engine::RectTransform>()->Stretch();
        // Starts as opaque black, alpha 1, and covers the lobby until the start sequence has faded
        // it.
        auto* fadeImage = ui_build::AddImage(fade, "Shape_White", engine::Color(0, 0, 0, 1));
        auto* popUps = engine::GameObject::Create("PopUps", root->transform());
        popUps->AddComponent<engine::RectTransform>()->Stretch();
        popUps->AddComponent<S_PopUpController>();
        UI_PopUp_LobbySetting* setting = UI_PopUp_LobbySetting::Create(popUps->transform());
        UI_PopUp_Credit::Create(popUps->transform());
        UI_PopUp_RateUs::Create(popUps->transform());
        UI_PopUp_SimpleNotice::Create(popUps->transform());
        UI_PopUp_ButtonNotice::Create(popUps->transform());
        auto* lobby = root->AddComponent<S_LobbyUIController>();
        lobby->fadeImage = fadeImage;
        // The settings ask the scene controller for the account link, so the two are joined once
        // both exist.
        setting->lobby = lobby;
    }

    void Launch() {
        engine::SceneManager::LoadScene("Boot");
        // Boot gets a frame of its own, so the language manager is there when BuildLobby looks up
        // its first word.
        driver.Step(kFrame);
        engine::SceneManager::LoadScene("Lobby");
        Wait(1.5); // the start sequence fades the cover out
    }

    S_PopUpController& PopUps() { return *S_PopUpController::Instance(); }
    // Looked up through the controller at each call, so the result belongs to the current lobby.
    // The cast is unchecked and relies on the id naming this type.
    UI_PopUp_LobbySetting* Setting() {
        return static_cast<UI_PopUp_LobbySetting*>(PopUps().Find("LobbySetting"));
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.3 s gives 18 frames and 0.15 s gives 9.
    // Plain truncation could lose a frame to floating-point error.
    void Wait(double seconds) { driver.Run(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
    // Lets 18 frames pass after opening, so tests tap and measure a card that has had time to
    // grow.
    void Open(const char* id) {
        PopUps().OpenPopUp(id);
        Wait(0.3);
    }
    static bool Tap(const std::string& name) { return engine::ui::TapButton(kPanel + name); }
    // False for an empty reference, an inactive object and an object under an inactive parent.
    // While the pop-up is closed both marks of a switch read false, so the marks are compared only
    // when it is open.
    static bool Shows(const engine::Ref<engine::GameObject>& go) {
        return go && go->activeInHierarchy();
    }
    engine::ApplicationService& App() { return driver.service<engine::ApplicationService>(); }
};

// Taps every row twice and compares the stored number with the two marks. An absent sound setting
// counts as on, so the first tap stores 0; an absent colour-blind setting counts as off, so the
// first tap stores 1.
TEST_F(LobbySettingTest, SwitchesStoreWhatThePuzzleScenesReadAndTellNoBoard) {
    Launch();
    struct Case {
        const char* row;
        std::function<float()> stored; // -1 while absent
        bool absentShowsOn;
        float afterFirstTap, afterSecondTap;
        // Pointers to members let one loop read the marks of whichever row it is on, as
        // setting->*c.onMark.
        engine::Ref<engine::GameObject> UI_PopUp_LobbySetting::*onMark;
        engine::Ref<engine::GameObject> UI_PopUp_LobbySetting::*offMark;
    };
    // Makes a reader for one key. It captures the pointer and not the text, so the key has to
    // outlive the case, as a literal does.
    auto plain = [](const char* key) {
        return [key] {
            return engine::Preferences::HasKey(key) ? engine::Preferences::GetFloat(key) : -1.0f;
        };
    };
    // This setting is a bool in the protected store; it is mapped to 1, 0 or -1 to fit the same
    // columns as the volumes.
    auto colorBlind = [] {
        const char* key = "isOnColorBlindMode";
        return engine::ProtectedPreferences::HasKey(key)
                   ? (engine::ProtectedPreferences::GetBool(key) ? 1.0f : 0.0f)
                   : -1.0f;
    };
    // Switched back on, the effects return at 1 and the music at 0.7. Both show the on mark, which
    // is expected for any value above 0.
    const Case cases[] = {
        {"SfxRow", plain("volumeSFX"), true, 0, 1, &UI_PopUp_LobbySetting::sfxOnObject,
         &UI_PopUp_LobbySetting::sfxOffObject},
        {"BgmRow", plain("volumeBGM"), true, 0, 0.7f, &UI_PopUp_LobbySetting::bgmOnObject,
         &UI_PopUp_LobbySetting::bgmOffObject},
        {"ColorBlindModeRow", colorBlind, false, 1, 0,
         &UI_PopUp_LobbySetting::colorBlindModeOnObject,
         &UI_PopUp_LobbySetting::colorBlindModeOffObject},
    };
    Open("LobbySetting");
    UI_PopUp_LobbySetting* setting = Setting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The pop-up is already open here, so -1 also shows that opening writes no default.
        EXPECT_EQ(c.stored(), -1.0f);
        EXPECT_EQ(Shows(setting->*c.onMark), c.absentShowsOn);
        // Exactly one of the two marks may be visible.
        EXPECT_NE(Shows(setting->*c.onMark), Shows(setting->*c.offMark));
        ASSERT_TRUE(Tap(c.row));
        EXPECT_FLOAT_EQ(c.stored(), c.afterFirstTap);
        EXPECT_EQ(Shows(setting->*c.onMark), c.afterFirstTap > 0);
        EXPECT_NE(Shows(setting->*c.onMark), Shows(setting->*c.offMark));
        ASSERT_TRUE(Tap(c.row));
        EXPECT_FLOAT_EQ(c.stored(), c.afterSecondTap);
        EXPECT_EQ(Shows(setting->*c.onMark), c.afterSecondTap > 0);
    }
    // The colour-blind row was tapped twice by now, and neither tap may reach the bus.
    EXPECT_EQ(listener->heard, 0);

    // Stored elsewhere while closed: the next opening shows it.
    engine::Preferences::SetFloat("volumeBGM", 0);
    PopUps().ClosePopUp("LobbySetting");
    Wait(0.3);
    Open("LobbySetting");
    // The second music tap had left the on mark showing, so the off mark can come only from
    // reading the store again at opening.
    EXPECT_TRUE(Shows(setting->bgmOffObject));
    EXPECT_FALSE(Shows(setting->bgmOnObject));
}

// All cases run in one launch, so each press starts in the language the previous one left behind.
TEST_F(LobbySettingTest, EveryLanguageButtonStoresItAndReloadsTheLobbyInIt) {
    Launch();
    struct Case {
        const char* button;
        LanguageType language;
        const char* caption;
    };
    // The last case presses the language already in use: the lobby reloads all the same.
    const Case cases[] = {{"EnButton", LanguageType::en, "Settings"},
                          {"JpButton", LanguageType::jp, "設定"},
                          {"CnButton", LanguageType::cn, "设置"},
                          {"KoButton", LanguageType::ko, "설정"},
                          {"KoButton", LanguageType::ko, "설정"}};
    const std::pair<const char*, const char*> ownNames[] = {{"KoButton", "한국어"},
                                                            {"EnButton", "English"},
                                                            {"JpButton", "日本語"},
                                                            {"CnButton", "中文"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Needed in every round, since the reload left a new lobby with its settings closed.
        Open("LobbySetting");
        // Each button reads in its own language whatever the game's is.
        for (auto [name, label] : ownNames)
            EXPECT_EQ(engine::ui::FindButton(kPanel + std::string(name))
                          ->GetComponentInChildren<engine::Text>()
                          ->text,
                      label);
        const int loads = lobbyLoads;
        ASSERT_TRUE(Tap(c.button));
        // Checked before a frame passes: the tap itself must store the choice, ahead of the
        // reload.
        EXPECT_EQ(engine::ProtectedPreferences::GetInt("Language", -1),
                  static_cast<int>(c.language));
        // The chosen button turns green at once; the lobby waits for its cover.
        auto* plate =
            engine::ui::FindButton(kPanel + std::string(c.button))->GetComponent<engine::Image>();
        // Has to be read now, because the reload replaces this button and leaves the pointer
        // stale.
        EXPECT_EQ(plate->sprite, "Button_Green");
        Wait(0.3);
        EXPECT_EQ(lobbyLoads, loads) << "reloaded before the cover was up";
        // Together with the wait above this is 0.8 s, or 48 frames. By then there must be exactly
        // one more load, which also rules out a double reload.
        Wait(0.5);
        EXPECT_EQ(lobbyLoads, loads + 1);
        Wait(1.5);
        // The fixture's caption was reassigned by the rebuild, so this reads the new lobby's text.
        EXPECT_EQ(caption->text, c.caption);
    }
}

TEST_F(LobbySettingTest, OpeningMarksOnlyTheLanguageInUse) {
    // Stored before Launch, so the game starts in this language without a button being pressed.
    engine::ProtectedPreferences::SetInt("Language", static_cast<int>(LanguageType::jp));
    Launch();
    Open("LobbySetting");
    UI_PopUp_LobbySetting* setting = Setting();
    const std::pair<UI_ImageChanger*, bool> buttons[] = {{setting->koImageChanger.get(), false},
                                                         {setting->enImageChanger.get(), false},
                                                         {setting->jpImageChanger.get(), true},
                                                         {setting->cnImageChanger.get(), false}};
    for (auto [changer, active] : buttons) {
        // Stops the test before a missing changer is dereferenced.
        ASSERT_NE(changer, nullptr);
        EXPECT_EQ(changer->targetImage->sprite, active ? "Button_Green" : "Button_Gray")
            << changer->gameObject()->name();
    }
}

TEST_F(LobbySettingTest, UidIsShownAndATapCopiesItAndSaysSo) {
    // Set before Launch, so the uid is known while the lobby starts.
    VarList::SetUidReader([] { return std::string("u-42"); });
    Launch();
    Open("LobbySetting");
    EXPECT_EQ(Setting()->uidText->text, "UID : u-42");
    ASSERT_TRUE(Tap("UidButton"));
    // The clipboard gets the bare uid, without the "UID : " in front of it on screen.
    EXPECT_EQ(App().ClipboardText(), "u-42");
    Wait(0.3);
    ASSERT_TRUE(PopUps().IsNowOpen("SimpleNotice"));
    auto* notice = static_cast<UI_PopUp_SimpleNotice*>(PopUps().Find("SimpleNotice"));
    // No language was stored, and the notice reads the English column of the test's sheet.
    EXPECT_EQ(notice->contentText->text, "Copied");
    // The reader is static and would otherwise stay set for the next test, which expects no uid.
    VarList::SetUidReader(nullptr);
}

TEST_F(LobbySettingTest, NobodySignedInShowsNothingAfterTheColon) {
    Launch();
    // Read without opening the pop-up, so the line must be complete once the lobby has started.
    EXPECT_EQ(Setting()->uidText->text, "UID : ");
}

TEST_F(LobbySettingTest, LinkOfferFollowsTheStoredSignInType) {
    struct Case {
        int stored; // "SignedInType"; -1 leaves it absent
        bool offersLink;
    };
    // Of these, only a stored 2 offers the link; 4, 6 and an absent value show the linked button
    // instead.
    const Case cases[] = {{2, true}, {4, false}, {6, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The data folder is shared by the whole loop, so the absent case must delete the value
        // left by the case before it.
        if (c.stored >= 0)
            engine::Preferences::SetInt("SignedInType", c.stored);
        else
            engine::Preferences::DeleteKey("SignedInType");
        Launch();
        // Fetched after Launch, because the previous round's pop-up went away with its scene.
        UI_PopUp_LobbySetting* setting = Setting();
        Open("LobbySetting");
        EXPECT_EQ(Shows(setting->linkingButton), c.offersLink);
        EXPECT_EQ(Shows(setting->linkedButton), !c.offersLink);
        EXPECT_TRUE(Shows(setting->googlePlayIcon));
        EXPECT_FALSE(Shows(setting->gameCenterIcon));
        if (c.offersLink) {
            // The offer asks the lobby for the link, which first asks for confirmation.
            ASSERT_TRUE(Tap("LinkingButton"));
            Wait(0.3);
            EXPECT_TRUE(PopUps().IsNowOpen("ButtonNotice"));
        }
    }
}

TEST_F(LobbySettingTest, PageButtonsOpenTheirAddresses) {
    Launch();
    Open("LobbySetting");
    const std::pair<const char*, const char*> cases[] = {
        {"YoutubeButton", "http://127.0.0.1/youtube"},
        {"FacebookButton", "http://127.0.0.1/facebook"},
        {"InstagramButton", "http://127.0.0.1/instagram"},
        {"PrivacyPolicyButton", "http://127.0.0.1/privacy"}};
    for (auto [button, url] : cases) {
        ASSERT_TRUE(Tap(button)) << button;
        // Keeps back() from being called on an empty list if the tap opened nothing.
        ASSERT_FALSE(App().OpenedUrls().empty());
        EXPECT_EQ(App().OpenedUrls().back(), url);
    }
    // The list only grows, so four entries for four taps means that each opened one page.
    EXPECT_EQ(App().OpenedUrls().size(), 4u);
}

// A second close while the first shrinks the card would start the shrink again and keep it on
// screen past the first close's end.
TEST_F(LobbySettingTest, CreditOpensFromTheSettingsAndClosesOncePerOpening) {
    Launch();
    Open("LobbySetting");
    ASSERT_TRUE(Tap("CreditButton"));
    Wait(0.3);
    ASSERT_TRUE(PopUps().IsNowOpen("Credit"));
    auto* credit = static_cast<UI_PopUp_Credit*>(PopUps().Find("Credit"));
    const std::string close = "Canvas/Lobby/PopUps/Credit/Panel/CloseButton";
    ASSERT_TRUE(engine::ui::TapButton(close));
    EXPECT_FALSE(credit->isNowOpen);
    // Six frames into the shrink the button is still there to be tapped.
    Wait(0.1);
    EXPECT_TRUE(engine::ui::TapButton(close));
    credit->ClosePopUp(); // the back key's close
    // This makes 15 frames since the first close: enough for one shrink, but too few for one
    // started over at frame 6.
    Wait(0.15);
    EXPECT_FALSE(credit->gameObject()->activeSelf()) << "a later close started the shrink again";
    EXPECT_TRUE(PopUps().IsNowOpen("LobbySetting")) << "the settings stay under it";

    ASSERT_TRUE(Tap("CreditButton")); // re-armed
    Wait(0.3);
    // The button works again, so opening the pop-up must have cleared what blocked the later
    // closes.
    ASSERT_TRUE(engine::ui::TapButton(close));
    EXPECT_FALSE(credit->isNowOpen);
}

TEST_F(LobbySettingTest, RateUsActsOncePerOpening) {
    Launch();
    auto* rateUs = static_cast<UI_PopUp_RateUs*>(PopUps().Find("RateUs"));
    const std::string panel = "Canvas/Lobby/PopUps/RateUs/Panel/";

    Open("RateUs");
    ASSERT_TRUE(engine::ui::TapButton(panel + "LaterButton"));
    EXPECT_FALSE(rateUs->isNowOpen);
    Wait(0.1);
    // The tap finds its button, yet it must not open the store because the pop-up is already
    // closing.
    EXPECT_TRUE(engine::ui::TapButton(panel + "RateButton"));
    EXPECT_TRUE(App().OpenedUrls().empty()) << "a rate tap while closing went through";
    Wait(0.15);
    EXPECT_FALSE(rateUs->gameObject()->activeSelf());

    Open("RateUs");
    ASSERT_TRUE(engine::ui::TapButton(panel + "RateButton"));
    // Rating also closes the pop-up, in the same call as the tap.
    EXPECT_FALSE(rateUs->isNowOpen);
    Wait(0.1);
    EXPECT_TRUE(engine::ui::TapButton(panel + "RateButton"));
    // A second rate tap and a close both arrive during the shrink; neither may restart it or open
    // the store again.
    rateUs->ClickClosePopUp();
    Wait(0.15);
    EXPECT_FALSE(rateUs->gameObject()->activeSelf());
    // Covers both openings: three taps on the rate button, one address opened.
    EXPECT_EQ(App().OpenedUrls(), std::vector<std::string>{"http://127.0.0.1/store"});
}

// With the game's word sheet, in every language: every text has its word, and every button
// lies inside its card on the screen.
TEST_F(LobbySettingTest, LayoutsHaveTheirWordsAndFitTheirCards) {
    realSheet = true;
    Launch();
    for (LanguageType language :
         {LanguageType::ko, LanguageType::en, LanguageType::jp, LanguageType::cn}) {
        SCOPED_TRACE(static_cast<int>(language));
        // Texts are looked up when the lobby is built, so the change of language is followed by a
        // reload before anything is measured.
        LanguageManager::Instance()->ChangeLanguage(language);
        engine::SceneManager::LoadScene("Lobby");
        Wait(1.5);
        for (const char* id : {"LobbySetting", "Credit", "RateUs"}) {
            SCOPED_TRACE(id);
            Open(id);
            UI_PopUp* popUp = PopUps().Find(id);
            // Measured after Open has waited, so that the card is no longer growing.
            const engine::Rect card =
                static_cast<engine::RectTransform*>(popUp->popUpTrans.get())->worldRect();
            EXPECT_GE(card.yMin(), 0);
            EXPECT_LE(card.yMax(), 1920);
            // The argument true includes inactive objects, so texts hidden at the moment are
            // checked too.
            for (auto* text : popUp->gameObject()->GetComponentsInChildren<engine::Text>(true))
                EXPECT_NE(text->text, LanguageManager::kInvalidWord) << text->gameObject()->name();
            for (auto* button :
                 popUp->gameObject()->GetComponentsInChildren<engine::Button>(true)) {
                const engine::Rect r =
                    static_cast<engine::RectTransform*>(button->transform())->worldRect();
                // The kit's corner close button straddles the card's corner by design.
                const float slack = button->transform()->parent() == popUp->popUpTrans.get() &&
                                            button->gameObject()->name() == "CloseButton" &&
                                            std::string(id) == "LobbySetting"
                                        ? 50.0f
                                        : 0.0f;
                // The slack is added to width and height only: the close button may stick out by
                // up to 50 past xMax and yMax, but not past xMin or yMin.
                const engine::Rect bound{card.xMin(), card.yMin(), card.width + slack,
                                         card.height + slack};
                EXPECT_GE(r.xMin(), bound.xMin()) << button->gameObject()->name();
                EXPECT_LE(r.xMax(), bound.xMax()) << button->gameObject()->name();
                EXPECT_GE(r.yMin(), bound.yMin()) << button->gameObject()->name();
                EXPECT_LE(r.yMax(), bound.yMax()) << button->gameObject()->name();
            }
            // Closed before the next id, so each card is measured without the previous one open.
            PopUps().ClosePopUp(id);
            Wait(0.3);
        }
    }
}

} // namespace
