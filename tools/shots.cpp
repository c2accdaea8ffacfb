// Walks the game offscreen through its screens and writes a screenshot of each, for looking
// at the layouts without a display: the login, the lobby, the start pop-up, the heart
// purchase, the one-off game, its settings, the result after a whole game played by the
// headless bot, the quest start, a quest with its banner and a focused group, its end
// pop-ups, the gift show and the reward pages, the first-game tutorial, and the pages of the
// room gallery ("room-*"; with POPTOWER_SHOTS_ROOMS_ONLY set, only those). With --privacy it
// walks the marketing SDK's privacy pop-up instead, in region DE against the service stand-in:
// the policy, the TURN ON window, the device's ad-privacy page and the lobby's privacy button.
// With --stage it walks the stage mode ("MainGame", which no screen leads to) after the
// login: the stage banner, a board in play with the focus panel and gauge, the balloon after
// a cleared stage and the result, then the developer item panel over the one-off game.
// With --promotion image|slide it walks the SDK's promotion of that type from a region outside
// the EU: the promotion over the login (the slide row dragged onto its middle slide), then the
// lobby with its badge.
//
// With --tower it walks the lobby's tower instead ("12-lobby-tower" to "21-after-demolition").
// With --store it walks the store, the furniture shop and the one-off game's store.
//
// With --lobby it walks the lobby's main panel: the lobby after its entrance, tower editing,
// "LobbySetting" in the device's language, then in English and Japanese after each language
// button's reload, "Credit" and "RateUs" ("lobby-01" to "lobby-07").
//
// With --edit-room it walks the room editor and model rooms ("30-edit-room-selected" to
// "36-gainfurniture").
//
// With --ranking it walks the achievement list with its strip, each ranking tab and the
// country reward's explanation, over boards of seeded players in several countries and a
// loopback IP lookup that places the player in KR.
//
// With --weather it shows the lobby with no weather hosts at night, then at each of the 15
// weather and time-of-day pairs from a loopback weather service ("22-weather-<sky>-<weather>";
// thunder caught mid-flash). With --visit it visits a seeded player's tower from the ranking
// pop-up, turns it and comes back ("30-visit" to "32-lobby-after-visit").
//
// With --tutorial a new guest walks the lobby tutorial, a shot at each step ("tutorial-00" to
// "tutorial-12", the tutorial game and its result between the two phases, "tutorial-done").
//
//   poptower-shots OUT_DIR [WIDTHxHEIGHT]
//                  [--privacy | --stage | --promotion image|slide | --tower | --store | --ranking |
//                   --lobby | --weather | --visit | --edit-room | --tutorial]
//
// It plays against its own embedded server in a temporary folder; nothing of the player's
// data is touched.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/sdl/Frontend.h"
#include "engine/sdl/LaunchOptions.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiActions.h"
#include "game/art/GameArt.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/clock/DateTime.h"
#include "game/backend/clock/DeviceClock.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/core/CustomUtil.h"
#include "game/core/EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/achievements/UI_PopUp_AchievementList.h"
#include "game/lobby/ranking/UI_PopUp_Ranking.h"
#include "game/lobby/ranking/UI_RankingElement.h"
#include "game/login/S_LogInUIController.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordWriter.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/Tmp_ItemSetting.h"
#include "game/puzzle/modes/quest/S_FlowController_QuestGame.h"
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"
#include "game/puzzle/modes/stage/S_UIController_MainGame.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/RoomGalleryScene.h"
#include "game/store/furniture/UI_PopUp_Furniture.h"
#include "game/store/furniture/UI_StoreItemElement.h"
#include "game/store/shop/UI_PopUp_Store.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/edit/UI_ElementController_Item.h"
#include "game/tower/model/UI_ModelRoomPanel.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/O_Floor.h"
#include "game/tower/view/O_Tower.h"
#include "game/tower/view/UI_TowerEditIcon.h"
#include "game/tower/visit/S_OtherTowerController.h"
#include "game/tower/visit/S_OtherTowerUIController.h"
#include "game/tower/weather/O_Thunder.h"
#include "game/tower/weather/O_WeatherParticle.h"
#include "game/tower/weather/S_WeatherController.h"
#include "server/AccessRules.h"
#include "server/Backend.h"
#include "server/Database.h"
#include "server/Server.h"
#include "services/device/AndroidBridge.h"
#include "support/GeoWeatherFixture.h"
#include "support/OtherPlayers.h"
#include "support/bot/LobbyTutorialWalker.h"
#include "support/bot/OnceGameBot.h"
#include "support/bot/QuestGameBot.h"
#include "support/bot/ScreenWalk.h"
#include "support/bot/StageGameBot.h"
#include "support/promo/PromoService.h"

namespace {

using namespace std::chrono_literals;
constexpr double kFrame = 1.0 / 60;

class Walk {
public:
    Walk(engine::sdl::Frontend& frontend, engine::Driver& driver, std::filesystem::path out)
        : frontend_(frontend), driver_(driver), out_(std::move(out)) {}

    // Frames with a short real pause so the loopback backend's answers arrive.
    bool Until(const std::function<bool()>& done, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(1ms);
            driver_.Step(kFrame);
        }
        return done();
    }
    void Advance(double seconds) {
        for (double t = 0; t < seconds; t += kFrame)
            driver_.Step(kFrame);
    }
    bool Shot(const std::string& name) {
        frontend_.Render();
        std::string error;
        const std::string path = (out_ / (name + ".png")).string();
        if (!frontend_.SaveScreenshot(path, error)) {
            std::fprintf(stderr, "poptower-shots: %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        std::printf("%s\n", path.c_str());
        return true;
    }

private:
    engine::sdl::Frontend& frontend_;
    engine::Driver& driver_;
    std::filesystem::path out_;
};

using testsupport::InScene;

bool Press(const std::string& popUpId, const std::string& button) {
    return testsupport::PressPopUpButton(popUpId, button);
}

bool Fail(const char* what) {
    std::fprintf(stderr, "poptower-shots: %s\n", what);
    return false;
}

bool IsOpen(const char* id) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen(id);
}

bool InQuest() {
    return InScene("QuestGame") && S_FlowController_QuestGame::Instance();
}

// From the lobby's quest button into a quest; `mission` replaces the scene's weights.
bool StartQuest(Walk& walk, QuestType mission, const char* startShot) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    while (popUps && popUps->ClosePopUpLastLayer())
        walk.Advance(0.5);
    if (!engine::ui::TapButton("QuestGameStartButton"))
        return Fail("no quest button in the lobby");
    walk.Advance(2);
    if (startShot)
        walk.Shot(startShot);
    if (!Press("QuestStart", "StartButton"))
        return Fail("no quest start button");
    if (!walk.Until(&InQuest))
        return Fail("the quest game never loaded");
    S_FlowController_QuestGame::Instance()->questProbability = {{mission, 1}};
    return true;
}

// Every draw answers its lowest value: an all-Red board whose one pop clears a Red mission.
class LowestDraws : public engine::IRandomSource {
public:
    int Range(int min, int) override { return min; }
    float Range(float min, float) override { return min; }
    float Value() override { return 0.0f; }
};

bool QuestTour(Walk& walk) {
    C_AssetData& assets = *M_DataManager::Instance()->DBUser()->assetData;
    bool confirmed = false;
    assets.UpdateAssetAmount(
        AssetType::Key, SecureInt(25), false, [&] { confirmed = true; }, true);
    if (!walk.Until([&] { return confirmed; }))
        return Fail("the keys were never saved");
    if (auto* events = VarnelLibrary::EventSystem::EventManager::Instance())
        events->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(nullptr, AssetType::Key);
    S_PopUpController* popUps = S_PopUpController::Instance();
    while (popUps && popUps->ClosePopUpLastLayer())
        walk.Advance(0.5);
    walk.Advance(1);
    walk.Shot("12-lobby-quest-button");

    // A balloon mission: its banner, its special row and a focused group.
    if (!StartQuest(walk, QuestType::PopOneHitBlocks, "13-queststart"))
        return false;
    walk.Advance(1.6);
    walk.Shot("14-questgame-banner");
    engine::Driver* driver = engine::Driver::Current();
    testsupport::QuestGameBot bot(*driver);
    if (!bot.WaitForTouch())
        return Fail("the quest board never took a touch");
    O_Board* board = S_FlowController_QuestGame::Instance()->board.get();
    const auto group = testsupport::PuzzleBot::LargestGroup(*board);
    if (!group.empty())
        board->TouchBlock(board->BlockAt(group.front()));
    walk.Advance(0.4);
    walk.Shot("15-questgame-focus");
    board->UnfocusAllBlocks();
    const auto result = bot.PlayToEnd();
    if (!result.finished)
        return Fail(result.failure.c_str());
    if (!walk.Until([] { return IsOpen("QuestClear") || IsOpen("GameOver"); }))
        return Fail("the quest never ended");
    walk.Advance(2);
    walk.Shot(IsOpen("GameOver") ? "16-gameover" : "16-questclear-balloons");
    Press(IsOpen("GameOver") ? "GameOver" : "QuestClear",
          IsOpen("GameOver") ? "LobbyButton" : "RewardButton");
    if (!walk.Until([] { return InScene("Lobby"); }, 6000)) {
        // A cleared balloon quest goes through its reward first.
        for (int i = 0; i < 4 && !InScene("Lobby"); ++i) {
            walk.Advance(4);
            Press("GainReward", "OkButton");
            walk.Until([] { return InScene("Lobby"); }, 200);
        }
        if (!InScene("Lobby"))
            return Fail("the way back from the quest never ended");
    }
    walk.Advance(2);

    // A Red mission on an all-Red board: cleared by its first pop.
    auto previous = engine::Random::SetSource(std::make_unique<LowestDraws>());
    if (!StartQuest(walk, QuestType::PopRedOverXCount, nullptr))
        return false;
    const auto cleared = testsupport::QuestGameBot(*driver).PlayToEnd();
    if (!cleared.finished || !cleared.cleared)
        return Fail("the Red quest was not cleared");
    walk.Advance(2);
    walk.Shot("17-questclear");
    Press("QuestClear", "RewardButton");
    if (!walk.Until([] { return IsOpen("OpenGiftShow"); }))
        return Fail("the gift show never opened");
    walk.Advance(1.5);
    walk.Shot("18-giftshow");
    if (!walk.Until([] { return IsOpen("GainReward"); }, 600))
        return Fail("the reward pages never came");
    for (const char* page : {"19-reward-gems", "20-reward-coins", "21-reward-furniture"}) {
        walk.Advance(1);
        walk.Shot(page);
        Press("GainReward", "OkButton");
    }
    engine::Random::SetSource(std::move(previous));
    if (!walk.Until([] { return InScene("Lobby"); }))
        return Fail("the way back from the reward never ended");
    walk.Advance(2);
    return true;
}

bool Run(Walk& walk) {
    using State = S_LogInUIController::LaunchState;
    auto login = [] { return S_LogInUIController::Instance(); };
    if (!walk.Until([&] { return login() && login()->state() == State::LoginButtons; }))
        return Fail("the login never offered its buttons");
    walk.Advance(1);
    walk.Shot("01-login");
    M_DataManager::Instance()->SetTutorialProgress(TutorialProgress::Complete);
    login()->ClickSignInAnonymously();
    if (!walk.Until([] { return InScene("Lobby"); }))
        return Fail("the lobby never loaded");
    walk.Advance(2);
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (popUps && popUps->IsNowOpen("SetName"))
        walk.Shot("02-lobby-setname");
    while (popUps && popUps->ClosePopUpLastLayer())
        walk.Advance(0.5);
    walk.Advance(1);
    walk.Shot("03-lobby");

    popUps->OpenPopUp("BuyHeart");
    walk.Advance(2);
    walk.Shot("04-buyheart-hearts-left");
    popUps->ClosePopUpLastLayer();
    walk.Advance(1);

    M_DataManager* data = M_DataManager::Instance();
    data->SetTutorialProgress(TutorialProgress::Complete);
    popUps->OpenPopUp("MainStart");
    walk.Advance(2);
    walk.Shot("05-mainstart");
    if (!Press("MainStart", "StartButton"))
        return Fail("no start button");
    if (!walk.Until([] { return InScene("OnceGame") && S_FlowController_OnceGame::Instance(); }))
        return Fail("the one-off game never loaded");
    walk.Advance(3);
    walk.Shot("06-oncegame");

    engine::Driver* driver = engine::Driver::Current();
    testsupport::OnceGameBot bot(*driver);
    const auto half = [&] {
        // Half a game, to look at a board in play.
        for (int i = 0; i < 8; ++i) {
            if (!bot.WaitForTouch())
                return;
            auto* flow = S_FlowController_OnceGame::Instance();
            if (!flow || flow->IsResultOpened() || !flow->board)
                return;
            auto group = testsupport::OnceGameBot::LargestGroup(*flow->board);
            if (group.empty())
                return;
            flow->board->TouchBlock(flow->board->BlockAt(group.front()));
            walk.Advance(0.1);
            if (i == 7) {
                walk.Shot("07-oncegame-focus");
                return;
            }
            flow->board->TouchBlock(flow->board->BlockAt(group.front()));
            walk.Advance(0.2);
        }
    };
    half();
    const auto result = bot.PlayToEnd();
    if (!result.finished)
        return Fail(result.failure.c_str());
    if (!walk.Until([] {
            auto* p = S_PopUpController::Instance();
            return p && p->IsNowOpen("GameResult");
        }))
        return Fail("the result never showed");
    walk.Advance(3);
    walk.Shot("08-gameresult");

    // No heart left: the retry offers the purchase.
    data->DBUser()->assetData->nowHeart = 0;
    Press("GameResult", "RetryButton");
    walk.Advance(2);
    walk.Shot("09-buyheart-empty");
    S_PopUpController::Instance()->ClosePopUpLastLayer();
    walk.Advance(1);

    Press("GameResult", "LobbyButton");
    if (!walk.Until([] { return InScene("Lobby"); }))
        return Fail("the way back to the lobby never ended");
    walk.Advance(2);
    walk.Shot("10-lobby-after-game");

    if (!QuestTour(walk))
        return false;

    // The first game of a new player is the tutorial.
    data->SetTutorialProgress(TutorialProgress::CreateRoom);
    C_OnGoingOnceGame().RemoveOnGoingGame();
    engine::SceneManager::LoadScene("OnceGame");
    if (!walk.Until([] { return InScene("OnceGame") && S_FlowController_OnceGame::Instance(); }))
        return Fail("the tutorial game never loaded");
    walk.Advance(4);
    walk.Shot("11-tutorial");
    return true;
}

// The generated rooms, page by page, in the scene made for looking at them.
bool RunRooms(Walk& walk) {
    engine::SceneManager::LoadScene(GameScenes::kRoomGallery);
    if (!walk.Until([] {
            auto* g = engine::FindObjectOfType<RoomGallery>();
            return g && g->IsReady();
        }))
        return Fail("the room gallery never stood");
    walk.Advance(0.5);
    RoomGallery* g = engine::FindObjectOfType<RoomGallery>();
    for (std::size_t i = 0; i < g->pages.size(); ++i) {
        g->ShowPage(static_cast<int>(i));
        walk.Advance(0.1);
        walk.Shot("room-" + g->pages[i].name);
    }
    return true;
}

bool Shown(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go && go->activeInHierarchy() && go->transform()->localScale().x > 0.99f;
}

bool Click(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button)
        return false;
    button->onClick.Invoke();
    return true;
}

// The lobby badge's icon comes over loopback in real time, which the walk's frames outrun.
bool WaitForBadge(Walk& walk) {
    return walk.Until([] {
        engine::GameObject* badge = engine::GameObject::Find("Canvas/Lobby/Badge");
        auto* image = badge ? badge->GetComponent<engine::RawImage>() : nullptr;
        return image && image->texture && image->color.a > 0.99f;
    });
}

// A guest's sign-in from the login's buttons, and two seconds in the lobby.
// A player past the lobby tutorial answers the name entry that the lobby's start brings.
bool AnswerSetName(Walk& walk) {
    if (!walk.Until([] { return IsOpen("SetName"); }, 300))
        return true; // not asked
    if (!testsupport::AnswerSetName(
            [&](const std::function<bool()>& done) { return walk.Until(done); }, "Marigold"))
        return Fail("the name entry never closed");
    return true;
}

// Signs a new player in who is past the lobby tutorial (the tutorial has its own walk).
bool SignInToLobby(Walk& walk) {
    using State = S_LogInUIController::LaunchState;
    auto login = [] { return S_LogInUIController::Instance(); };
    if (!walk.Until([&] { return login() && login()->state() == State::LoginButtons; }))
        return Fail("the login never offered its buttons");
    M_DataManager::Instance()->SetTutorialProgress(TutorialProgress::Complete);
    login()->ClickSignInAnonymously();
    if (!walk.Until([] { return InScene("Lobby"); }))
        return Fail("the lobby never loaded");
    if (!AnswerSetName(walk))
        return false;
    walk.Advance(2);
    return true;
}

// Login and lobby after the SDK's step, with the pop-ups the lobby opens closed.
bool ToTheLobby(Walk& walk) {
    if (!SignInToLobby(walk))
        return false;
    S_PopUpController* popUps = S_PopUpController::Instance();
    while (popUps && popUps->ClosePopUpLastLayer())
        walk.Advance(0.5);
    walk.Advance(1);
    return true;
}

bool RunPrivacy(Walk& walk) {
    const std::string popup = "CrossPromotion/Canvas/PrivacyPopup";
    if (!walk.Until([&] { return Shown(popup + "/Frame"); }))
        return Fail("the privacy policy never showed");
    walk.Advance(1);
    walk.Shot("12-privacy-policy");
    Click(popup + "/Frame/AgreeButton"); // tracking is off on a new device
    if (!walk.Until([&] { return Shown(popup + "/TurnOnOffWindow"); }))
        return Fail("TURN ON never showed");
    walk.Advance(1);
    walk.Shot("13-privacy-turn-on");
    Click(popup + "/TurnOnOffWindow/SettingsButton");
    walk.Advance(0.5);
    walk.Shot("14-ads-privacy-settings");
    device::AndroidBridge& bridge = device::AndroidBridge::Current();
    bridge.SetOptOut(false);
    bridge.CloseSettingsPanel();
    if (!walk.Until([&] { return !engine::GameObject::Find(popup); }))
        return Fail("the privacy pop-up never closed");
    if (!ToTheLobby(walk))
        return false;
    // The promotion that followed the privacy step may stand over the lobby: closed first.
    if (Click("CrossPromotion/PromotionCanvas/TypeImage/CloseButton"))
        walk.Advance(1.5);
    WaitForBadge(walk);
    walk.Shot("15-lobby-privacy-button");
    return true;
}

// The stage mode from the lobby's player, then the developer panel in the one-off game.
bool RunStage(Walk& walk) {
    if (!SignInToLobby(walk))
        return false;
    M_DataManager::Instance()->SetTutorialProgress(TutorialProgress::Complete);

    engine::SceneManager::LoadScene("MainGame");
    if (!walk.Until([] { return InScene("MainGame") && S_FlowController_MainGame::Instance(); }))
        return Fail("the stage mode never loaded");
    walk.Advance(1.0);
    walk.Shot("20-stage-banner");

    engine::Driver* driver = engine::Driver::Current();
    testsupport::StageGameBot bot(*driver, {.frameSeconds = kFrame});
    bot.PlayMoves(1);
    if (!bot.WaitForTouch())
        return Fail("the stage board never took a touch");
    O_Board* board = S_FlowController_MainGame::Instance()->board.get();
    if (const auto group = testsupport::PuzzleBot::LargestGroup(*board); !group.empty())
        board->TouchBlock(board->BlockAt(group.front()));
    walk.Advance(0.6);
    walk.Shot("21-stage-focus");
    board->UnfocusAllBlocks();
    const auto run = bot.PlayToEnd();
    if (!run.finished)
        return Fail(run.failure.c_str());
    walk.Advance(1.5);
    walk.Shot("23-stage-result");

    // A new run on boards of one colour: the first pop clears stage 1 and the balloon bursts.
    auto seeded = engine::Random::SetSource(std::make_unique<LowestDraws>());
    const engine::Ref<S_FlowController_MainGame> finished = S_FlowController_MainGame::Instance();
    if (!Press("GameResult", "RetryButton"))
        return Fail("no retry on the stage result");
    if (!walk.Until([&] { return !finished && S_FlowController_MainGame::Instance(); }))
        return Fail("the retry never reloaded the stage mode");
    bot.PlayMoves(1);
    engine::Random::SetSource(std::move(seeded));
    S_UIController_MainGame* ui = S_UIController_MainGame::Instance();
    if (!walk.Until([&] { return ui->stageBalloon && ui->stageBalloon->IsPopping(); }, 900))
        return Fail("the cleared stage never popped the balloon");
    walk.Until([&] { return !ui->stageBalloon->IsPopping(); }, 600);
    walk.Advance(0.2);
    walk.Shot("22-stage-balloon");
    engine::SceneManager::LoadScene("Lobby");
    if (!walk.Until([] { return InScene("Lobby"); }))
        return Fail("the lobby never came back");
    walk.Advance(1);

    engine::SceneManager::LoadScene("OnceGame");
    if (!walk.Until([] { return InScene("OnceGame") && S_FlowController_OnceGame::Instance(); }))
        return Fail("the one-off game never loaded");
    walk.Advance(3);
    auto* panel = engine::FindObjectOfType<Tmp_ItemSetting>(true);
    if (!panel)
        return Fail("the one-off game has no developer panel");
    engine::Input::KeyPress(engine::KeyCode::F2);
    walk.Advance(kFrame);
    engine::Input::KeyRelease(engine::KeyCode::F2);
    walk.Advance(0.2);
    walk.Shot("24-developer-item-panel");
    return panel->IsActive() || Fail("F2 did not open the developer panel");
}

bool RunPromotion(Walk& walk, bool slide) {
    const std::string group =
        std::string("CrossPromotion/PromotionCanvas/") + (slide ? "TypeSlide" : "TypeImage");
    auto showing = [] {
        Morvane::CrossPromotion* root = Morvane::CrossPromotion::Instance();
        return root && root->state() == Morvane::CrossPromotion::Status::SHOW;
    };
    if (!walk.Until(showing))
        return Fail("the promotion never showed (a region outside the EU is needed)");
    walk.Advance(2);
    if (slide) {
        // One slide to the left: the middle poster comes to the centre.
        auto* canvas = engine::GameObject::Find("CrossPromotion/PromotionCanvas")
                           ->GetComponent<engine::Canvas>();
        const float scale = canvas->scaleFactor();
        auto& app = engine::Services::application();
        const engine::Vector2 at{app.ScreenWidth() / 2.0f, app.ScreenHeight() / 2.0f};
        auto* events = engine::EventSystem::current();
        events->PointerDown(0, at);
        for (int i = 1; i <= 35; ++i) {
            events->PointerMove(0, {at.x - i * 20 * scale, at.y});
            walk.Advance(kFrame);
            if (i == 24) // between two posters: the one leaving dims as the next brightens
                walk.Shot("17-promotion-slide-dragging");
        }
        events->PointerUp(0, {at.x - 700 * scale, at.y});
        walk.Advance(1.5);
        walk.Shot("17-promotion-slide");
    } else {
        walk.Shot("16-promotion-image");
    }
    Click(group + "/CloseButton");
    walk.Advance(1.5);
    if (!ToTheLobby(walk))
        return false;
    if (!WaitForBadge(walk))
        return Fail("the lobby's badge never showed its icon");
    walk.Shot(slide ? "18-lobby-badge-after-slides" : "18-lobby-badge");
    return true;
}

// The lobby's tower: a new player's lot, the structure edit, the wall preview, "CreateRoom" and
// the first room; then a six-floor tower of model rooms staged through record writes: in
// structure edit, turning, turned, "TowerClear" and after the demolition.
bool LobbyStarted() {
    auto* lobby = S_LobbyUIController::Instance();
    return InScene("Lobby") && lobby && lobby->IsStartSequenceDone();
}

bool Saved(Walk& walk) {
    return walk.Until([] {
        M_FirebaseManager* facade = M_FirebaseManager::Instance();
        return facade && facade->InFlightBatchCount() == 0 &&
               RecordWriter::WaitingChangeCount() == 0;
    });
}

// Taps the icon offering a place.
bool TapTowerIcon(engine::Vector2 grid) {
    O_Tower* tower = O_Tower::Instance();
    if (!tower)
        return false;
    for (auto& [n, floor] : tower->floorList)
        for (UI_TowerEditIcon* icon : {floor->towerEditIcon.get(), floor->towerAddIcon.get()})
            if (icon && icon->grid == grid) {
                engine::Image* image = icon->buttonType == UI_TowerEditIcon::ButtonType::TowerEdit
                                           ? icon->repaireIconImage.get()
                                           : icon->addIconImage.get();
                return engine::ui::TapAt(
                    engine::ui::CenterOf(image->GetComponent<engine::RectTransform>()));
            }
    return false;
}

bool RunTower(Walk& walk) {
    using State = S_LogInUIController::LaunchState;
    auto login = [] { return S_LogInUIController::Instance(); };
    if (!walk.Until([&] { return login() && login()->state() == State::LoginButtons; }))
        return Fail("the login never offered its buttons");
    M_DataManager::Instance()->SetTutorialProgress(TutorialProgress::Complete);
    login()->ClickSignInAnonymously();
    if (!walk.Until(&LobbyStarted) || !AnswerSetName(walk))
        return Fail("the lobby never started");
    C_AssetData* assets = M_DataManager::CurrentAssets();
    assets->UpdateAssetAmount(AssetType::Heart, SecureInt(3), false, nullptr, true);
    assets->UpdateAssetAmount(AssetType::Coin, SecureInt(30000), false, nullptr, true);
    if (!Saved(walk))
        return Fail("the starting coins were not saved");
    if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance()) {
        bus->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(nullptr, AssetType::Heart);
        bus->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(nullptr, AssetType::Coin);
    }
    walk.Advance(2);
    walk.Shot("12-lobby-tower");
    if (!engine::ui::TapButton("EditStructureButton"))
        return Fail("no structure edit button");
    walk.Advance(1);
    walk.Shot("13-edit-structure");
    if (!TapTowerIcon({0, 0}))
        return Fail("no add icon on the ground");
    walk.Advance(0.8);
    if (!engine::ui::TapButton("Wall_LeftBottom"))
        return Fail("no LeftBottom layout");
    walk.Advance(0.3);
    walk.Shot("14-wall-preview");
    walk.Advance(0.5);
    if (!engine::ui::TapButton("EditWallCompleteButton"))
        return Fail("no done button in the wall edit");
    walk.Advance(0.5);
    walk.Shot("15-createroom");
    if (!engine::ui::TapButton("Canvas/Lobby/PopUps/CreateRoom/Panel/ConfirmButton"))
        return Fail("no confirm button on CreateRoom");
    if (!Saved(walk))
        return Fail("the room was not saved");
    walk.Advance(0.4);
    walk.Shot("16-room-built");

    // Six floors of model rooms, written straight to the record, then the lobby anew.
    C_DBUser* user = M_DataManager::CurrentUser();
    M_DataManager* data = M_DataManager::Instance();
    std::vector<const C_ModelRoomData*> models;
    for (const auto& [id, model] : data->modelRoomList)
        models.push_back(&model);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            user->towerData->UpdateTowerData(models[(y * 4 + x) % models.size()]->ToRoomData(
                                                 {static_cast<float>(x), static_cast<float>(y)}),
                                             nullptr, true);
            if (!Saved(walk))
                return Fail("a staged room was not saved");
        }
    engine::SceneManager::LoadScene("Lobby");
    if (!walk.Until(&LobbyStarted))
        return Fail("the lobby never came back");
    walk.Advance(3);
    if (!engine::ui::TapButton("EditStructureButton"))
        return Fail("no structure edit button");
    walk.Advance(1);
    walk.Shot("17-tower");
    if (!engine::ui::TapButton("RotateRightArrow"))
        return Fail("no turn arrow");
    walk.Advance(0.25);
    walk.Shot("18-tower-turning");
    walk.Advance(1);
    walk.Shot("19-tower-turned");
    if (!engine::ui::TapButton("TowerClearButton"))
        return Fail("no tower-clear button");
    walk.Advance(0.8);
    walk.Shot("20-towerclear");
    if (!engine::ui::TapButton("Canvas/Lobby/PopUps/TowerClear/Panel/ConfirmButton"))
        return Fail("no confirm button on TowerClear");
    if (!Saved(walk))
        return Fail("the demolition was not saved");
    walk.Advance(1);
    walk.Shot("21-after-demolition");
    return true;
}

// The room editor over a room at (0, 0): a new piece selected (green), a second one on the same
// cell (red), the list's filter open; then the model-room strip with its preview over it,
// "CreateModelRoom", the bought room and "GainFurniture".
bool RunEditRoom(Walk& walk) {
    if (!ToTheLobby(walk))
        return false;
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    assets->UpdateAssetAmount(AssetType::Coin, SecureInt(300000), false, nullptr, false);
    assets->UpdateAssetAmount(AssetType::Gem, SecureInt(2000), false, nullptr, false);
    for (int id : {1, 5, 201, 203})
        user->inventory->UpdateInventory(id, 2, nullptr, false);
    user->towerData->UpdateTowerData(
        std::make_shared<RoomData>(engine::Vector2{0, 0},
                                   std::vector<C_ItemDynamicInfo>{{202, {3, 0, 9, 0}}},
                                   WallType::AllPossible),
        nullptr, true);
    if (!Saved(walk))
        return Fail("the room was not saved");
    engine::SceneManager::LoadScene("Lobby");
    if (!walk.Until(&LobbyStarted))
        return Fail("the lobby never came back");
    walk.Advance(2);
    // A player owning furniture is asked for a name at the start.
    while (S_PopUpController::Instance()->ClosePopUpLastLayer())
        walk.Advance(0.5);
    if (!engine::ui::TapButton("EditRoomButton"))
        return Fail("no room-mode button");
    walk.Advance(1);
    UI_TowerEditIcon* icon = O_Tower::Instance()->GetFloor(0)->towerEditIcon.get();
    if (!icon || !engine::ui::TapAt(engine::ui::CenterOf(
                     icon->putIconImage->GetComponent<engine::RectTransform>())))
        return Fail("no furnish icon on the room");
    walk.Advance(1.5);
    auto* list = engine::FindObjectOfType<UI_ElementController_Item>(true);
    auto tapCell = [list](int id) {
        engine::RecyclingScrollList* scroll = list->scrollList.get();
        for (int i : scroll->VisibleCells())
            if (engine::GameObject* view = scroll->ActiveView(i))
                if (auto* cell = view->GetComponent<UI_Element_Item>();
                    cell && cell->itemInfo && cell->itemInfo->id == id)
                    return engine::ui::TapAt(
                        engine::ui::CenterOf(view->GetComponent<engine::RectTransform>()));
        return false;
    };
    if (!tapCell(201))
        return Fail("no cell of item 201");
    walk.Advance(1.2);
    walk.Shot("30-edit-room-selected");
    if (!engine::ui::TapButton("ItemSetButton"))
        return Fail("no set button");
    walk.Advance(0.5);
    if (!tapCell(1))
        return Fail("no cell of item 1");
    walk.Advance(1.2);
    walk.Shot("31-edit-room-colliding");
    if (!engine::ui::TapButton("ItemRemoveButton"))
        return Fail("no remove button");
    walk.Advance(0.6);
    if (!engine::ui::TapButton("NowSelection"))
        return Fail("no filter button");
    walk.Advance(0.3);
    walk.Shot("32-edit-room-filter");
    if (!engine::ui::TapButton("Entry1"))
        return Fail("no wall filter entry");
    walk.Advance(0.3);
    if (!engine::ui::TapButton("EditRoomCompleteButton"))
        return Fail("no done button in the room editor");
    if (!Saved(walk))
        return Fail("the edited room was not saved");
    walk.Advance(1.2);

    S_LobbyUIController::Instance()->ClickModelRoom({0, 0});
    if (S_ItemCreateController* create = S_ItemCreateController::Instance())
        create->EditModelRoom({0, 0});
    walk.Advance(2);
    walk.Shot("33-model-room-strip");
    auto* panel = engine::FindObjectOfType<UI_ModelRoomPanel>(true);
    if (!panel)
        return Fail("no model-room panel");
    panel->ClickModelRoomComplete();
    walk.Advance(0.8);
    walk.Shot("34-createmodelroom");
    if (!engine::ui::TapButton("Canvas/Lobby/PopUps/CreateModelRoom/Panel/ConfirmButton"))
        return Fail("no confirm button on CreateModelRoom");
    if (!Saved(walk))
        return Fail("the model room was not saved");
    walk.Advance(1.5);
    walk.Shot("35-model-room-bought");
    S_PopUpController::Instance()->OpenPopUp("GainFurniture", std::any(201));
    walk.Advance(0.8);
    walk.Shot("36-gainfurniture");
    return true;
}

// The store at its top, at the sale and package and at VIP; the furniture shop with its gain
// pop-up; and the one-off game's copy of the store.
bool RunStore(Walk& walk) {
    if (!ToTheLobby(walk))
        return false;
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (!engine::ui::TapButton("StoreButton"))
        return Fail("no store button in the lobby");
    walk.Advance(1.5);
    walk.Shot("20-store-top");
    auto* store = dynamic_cast<UI_PopUp_Store*>(popUps->Find("Store"));
    if (!store)
        return Fail("no store pop-up");
    store->scrollRect->SetVerticalNormalizedPosition(0.62f);
    walk.Advance(0.5);
    walk.Shot("21-store-sale-package");
    store->ClickVipCover();
    walk.Advance(4);
    walk.Shot("22-store-vip");
    popUps->ClosePopUp("Store");
    walk.Advance(1);

    if (!engine::ui::TapButton("FurnitureButton"))
        return Fail("no furniture button in the lobby");
    walk.Advance(1.5);
    walk.Shot("23-furniture-shop");
    auto* shop = dynamic_cast<UI_PopUp_Furniture*>(popUps->Find("Furniture"));
    UI_StoreItemElement* card = shop ? shop->GetTutorialStoreItemElement() : nullptr;
    if (!card || !card->itemInfo)
        return Fail("the shop has no cards");
    popUps->OpenPopUp("GainFurniture", std::any(card->itemInfo->id));
    walk.Advance(1);
    walk.Shot("24-gainfurniture");
    while (popUps->ClosePopUpLastLayer())
        walk.Advance(0.5);

    M_DataManager::Instance()->SetTutorialProgress(TutorialProgress::Complete);
    popUps->OpenPopUp("MainStart");
    walk.Advance(2);
    if (!Press("MainStart", "StartButton"))
        return Fail("no start button");
    if (!walk.Until([] { return InScene("OnceGame") && S_FlowController_OnceGame::Instance(); }))
        return Fail("the one-off game never loaded");
    walk.Advance(3);
    S_PopUpController::Instance()->OpenPopUp("Assetless", std::any(AssetType::Gem));
    walk.Advance(1);
    if (!Press("Assetless", "StoreButton"))
        return Fail("no store button on Assetless");
    walk.Advance(1.5);
    walk.Shot("25-store-puzzle-copy");
    return true;
}

// Boards of other players for the ranking walk, written into the stores before the server
// starts: long names, grouped scores, and country totals of every length.
bool SeedRankingBoards(const std::filesystem::path& dataDir) {
    server::Backend::EnsureDataDir(dataDir);
    server::Database db(server::AccessRules::Name(server::DatabaseKind::Ranking));
    db.open(server::Backend::FileOf(dataDir, server::DatabaseKind::Ranking));
    nlohmann::json world = nlohmann::json::object(), korea = nlohmann::json::object();
    const char* names[] = {
        "Aurelia Featherstonehaugh", "Bo",   "Cyrano", "Dagny", "Esmeralda", "Florentyna", "Gus",
        "Hyacinth Bucket-Bouquet",   "Ines", "Jun"};
    const char* countries[] = {"US", "KR", "JP", "KR", "BR", "DE", "KR", "GB", "FR", "KR"};
    for (int i = 0; i < 10; ++i) {
        const std::string uid = "seed" + std::to_string(i);
        const int best = 2400000 - i * 231017;
        world[uid] = {{"name", names[i]}, {"best", best}, {"country", countries[i]}};
        if (std::string(countries[i]) == "KR")
            korea[uid] = {{"name", names[i]}, {"best", best}};
    }
    const nlohmann::json scores = {
        {"US", {{"score", "98765432109876"}}}, {"KR", {{"score", "5123456789"}}},
        {"JP", {{"score", "4400123456"}}},     {"BR", {{"score", "912345678"}}},
        {"DE", {{"score", "45678901"}}},       {"GB", {{"score", "1234567"}}},
        {"FR", {{"score", "98765"}}},          {"IT", {{"score", "4321"}}}};
    for (auto [path, value] : {std::pair{"ranking", world}, std::pair{"countryRanking/KR", korea},
                               std::pair{"countryScore", scores}}) {
        auto parsed = server::Path::Parse(path);
        if (!parsed.ok() || db.update({{parsed.value(), value}}))
            return Fail("the ranking boards could not be seeded");
    }
    return true;
}

// The ranking pop-up, opened by the lobby's button; null (said) when there is none.
UI_PopUp_Ranking* OpenRanking() {
    if (!engine::ui::TapButton("RankingButton")) {
        Fail("no ranking button in the lobby");
        return nullptr;
    }
    auto* ranking = engine::GameObject::Find(UI_PopUp_Ranking::kPopUpId);
    UI_PopUp_Ranking* popUp = ranking ? ranking->GetComponent<UI_PopUp_Ranking>() : nullptr;
    if (!popUp)
        Fail("no ranking pop-up in the lobby");
    return popUp;
}

bool RunRanking(Walk& walk) {
    if (!ToTheLobby(walk))
        return false;
    S_PopUpController* popUps = S_PopUpController::Instance();
    C_DBUser* user = M_DataManager::CurrentUser();
    M_DataManager* data = M_DataManager::Instance();
    if (!user || !data)
        return Fail("no player record in the lobby");
    user->SetUserName("Marigold Quillfeather-Long");
    // A best between two milestones, one claimable step and one done achievement.
    user->SetTopScore(27500);
    user->SetGainedRewardScore(5000);
    if (C_AchievementData* a = data->achievementList.Find(AchievementKind::BlockPop))
        a->SetNowProcess(0, 120);
    if (C_AchievementData* a = data->achievementList.Find(AchievementKind::RiseBuiding))
        a->SetNowProcess(7, 30);
    auto* events = VarnelLibrary::EventSystem::EventManager::Instance();
    for (auto kind : {AchievementKind::BlockPop, AchievementKind::RiseBuiding})
        if (events)
            events->PostNotification<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(nullptr, kind);
    if (!engine::ui::TapButton("AchievementButton"))
        return Fail("no achievement button in the lobby");
    walk.Advance(3);
    walk.Shot("16-achievements");
    // The lifetime rows below today's.
    if (auto* list = dynamic_cast<UI_PopUp_AchievementList*>(popUps->Find("AchievementList")))
        if (engine::ScrollRect* scroll = list->scrollRect.get())
            scroll->SetVerticalNormalizedPosition(0);
    walk.Advance(0.5);
    walk.Shot("16-achievements-general");
    popUps->ClosePopUp("AchievementList");
    walk.Advance(1);
    UI_PopUp_Ranking* popUp = OpenRanking();
    if (!popUp)
        return false;
    using Tab = UI_PopUp_Ranking::Tab;
    const std::pair<Tab, const char*> tabs[] = {{Tab::World, "17-ranking-world"},
                                                {Tab::Country, "18-ranking-country"},
                                                {Tab::CountryScore, "19-ranking-countries"}};
    for (auto [tab, shot] : tabs) {
        if (tab == Tab::Country)
            popUp->LoadCountryRanking();
        else if (tab == Tab::CountryScore)
            popUp->LoadCountryScoreRanking();
        walk.Advance(0.2);
        if (!walk.Until([&] { return !popUp->IsPending(tab); }))
            return Fail("a ranking tab never finished loading");
        walk.Advance(2);
        walk.Shot(shot);
    }
    popUp->ClickCountryRankingRewardPopUp();
    walk.Advance(1);
    walk.Shot("20-country-reward");
    return true;
}

// Opens "LobbySetting" from its button and waits for its card.
bool OpenLobbySetting(Walk& walk) {
    if (!engine::ui::TapButton("TopSettingButton"))
        return Fail("no settings button in the lobby");
    walk.Advance(1);
    return IsOpen("LobbySetting") || Fail("the settings button opened nothing");
}

// A language button of the open settings: the lobby reloads in that language.
bool SwitchLanguage(Walk& walk, const char* button) {
    if (!Press("LobbySetting", button))
        return Fail("no language button in the settings");
    walk.Advance(0.2);
    if (!walk.Until([] { return !LobbyStarted(); }) || !walk.Until(&LobbyStarted))
        return Fail("the lobby never reloaded after a language change");
    walk.Advance(1);
    return true;
}

bool RunLobby(Walk& walk) {
    if (!ToTheLobby(walk) || !walk.Until(&LobbyStarted))
        return Fail("the lobby never started");
    walk.Shot("lobby-01-main-panel");
    if (!engine::ui::TapButton("EditStructureButton"))
        return Fail("no structure edit button");
    walk.Advance(1.5);
    walk.Shot("lobby-02-tower-edit");
    if (!engine::ui::TapButton("EditTowerCompleteButton"))
        return Fail("no tower edit done button");
    walk.Advance(1.5);
    if (!OpenLobbySetting(walk))
        return false;
    walk.Shot("lobby-03-setting");
    if (!SwitchLanguage(walk, "EnButton") || !OpenLobbySetting(walk))
        return false;
    walk.Shot("lobby-04-setting-en");
    if (!SwitchLanguage(walk, "JpButton") || !OpenLobbySetting(walk))
        return false;
    walk.Shot("lobby-05-setting-jp");
    if (!Press("LobbySetting", "CreditButton"))
        return Fail("no credit button in the settings");
    walk.Advance(1);
    walk.Shot("lobby-06-credit");
    S_PopUpController* popUps = S_PopUpController::Instance();
    while (popUps && popUps->ClosePopUpLastLayer())
        walk.Advance(0.5);
    popUps->OpenPopUp("RateUs");
    walk.Advance(1);
    walk.Shot("lobby-07-rate-us");
    return true;
}

// A new guest through the lobby tutorial, a shot at each step: the greeting and the start
// button, the tutorial game and its result, then the first room, the shop, the tutorial piece
// and its placing, and the lobby once the tutorial is over.
bool RunTutorial(Walk& walk) {
    using State = S_LogInUIController::LaunchState;
    auto login = [] { return S_LogInUIController::Instance(); };
    if (!walk.Until([&] { return login() && login()->state() == State::LoginButtons; }))
        return Fail("the login never offered its buttons");
    login()->ClickSignInAnonymously();
    if (!walk.Until(&LobbyStarted))
        return Fail("the lobby never started");
    testsupport::LobbyTutorialWalker walker(
        [&](const std::function<bool()>& done) { return walk.Until(done); });
    auto shot = [&](int step) {
        walk.Advance(0.8); // the panel's hand and the pop-up under it settle
        char name[32];
        std::snprintf(name, sizeof name, "tutorial-%02d", step);
        walk.Shot(name);
    };
    if (!walker.WalkToEnd(shot))
        return Fail(walker.failure().c_str());
    if (!walk.Until([] { return InScene("OnceGame") && S_FlowController_OnceGame::Instance(); }))
        return Fail("the tutorial game never loaded");
    walk.Advance(3);
    walk.Shot("tutorial-game");
    testsupport::OnceGameBot bot(*engine::Driver::Current());
    const auto result = bot.PlayToEnd();
    if (!result.finished)
        return Fail(result.failure.c_str());
    walk.Advance(3);
    walk.Shot("tutorial-game-result");
    Press("GameResult", "LobbyButton");
    if (!walk.Until(&LobbyStarted))
        return Fail("the lobby never came back after the tutorial game");
    if (!walker.WalkToEnd(shot))
        return Fail(walker.failure().c_str());
    walk.Advance(2);
    walk.Shot("tutorial-done");
    return true;
}

// The device's hour for the weather walk's sky times.
int g_deviceHour = 22;

// No weather hosts at night, then each pair from the loopback service, applied as a resume
// applies it.
bool RunWeather(Walk& walk, engine::Driver& driver, testsupport::GeoWeatherFixture& geo) {
    if (!ToTheLobby(walk))
        return false;
    walk.Advance(2);
    walk.Shot("22-weather-unknown-night");
    VarList::Endpoints hosts;
    hosts.countryInfoHost = geo.Host();
    hosts.weatherHost = geo.Host();
    hosts.weatherApiKey = "0123456789abcdef0123456789abcdef";
    VarList::SetEndpoints(hosts);
    S_WeatherController* weather = S_WeatherController::Instance();
    if (!weather)
        return Fail("no weather controller in the lobby");
    const std::pair<SkyType, int> skies[] = {
        {SkyType::Day, 11}, {SkyType::Sunset, 17}, {SkyType::Night, 22}};
    const std::pair<WeatherType, const char*> weathers[] = {{WeatherType::Clear, "Clear"},
                                                            {WeatherType::Cloudy, "Clouds"},
                                                            {WeatherType::Rainy, "Rain"},
                                                            {WeatherType::Thunder, "Thunderstorm"},
                                                            {WeatherType::Snow, "Snow"}};
    for (auto [sky, hour] : skies)
        for (auto [type, main] : weathers) {
            g_deviceHour = hour;
            // What the last pair left in the air would cloud this one's picture.
            for (O_WeatherParticle* effect :
                 {static_cast<O_WeatherParticle*>(weather->raninParticle.get()),
                  static_cast<O_WeatherParticle*>(weather->snowParticle.get()),
                  static_cast<O_WeatherParticle*>(weather->starsParticle.get())})
                if (effect && effect->mainParticle)
                    effect->mainParticle->Clear();
            geo.Weather(std::string(R"({"weather":[{"id":1,"main":")") + main + R"("}]})");
            driver.SetApplicationPaused(true);
            driver.SetApplicationPaused(false);
            if (!walk.Until([&] {
                    return weather->AppliedWeatherType() == type &&
                           weather->AppliedSkyType() == sky;
                }))
                return Fail("a weather answer was never applied");
            walk.Advance(3);
            if (type == WeatherType::Thunder) {
                weather->thunder->ActiveThunder();
                walk.Advance(0.3);
            }
            walk.Shot("22-weather-" + std::string(SkyTypeName(sky)) + "-" +
                      std::string(WeatherTypeName(type)));
        }
    return true;
}

// Other players for the visit walk, written into the stores beside the running server.
bool SeedOtherPlayers(const std::filesystem::path& dataDir) {
    server::Backend::EnsureDataDir(dataDir);
    bool ok = !testsupport::OtherPlayers().empty();
    testsupport::ForEachOtherPlayerRecord([&](bool isRanking, const std::string& path,
                                              const nlohmann::json& value) {
        const auto kind = isRanking ? server::DatabaseKind::Ranking : server::DatabaseKind::User;
        server::Database db(server::AccessRules::Name(kind));
        db.open(server::Backend::FileOf(dataDir, kind));
        auto parsed = server::Path::Parse(path);
        ok = ok && parsed.ok() && !db.update({{parsed.value(), server::Json::parse(value.dump())}});
    });
    return ok || Fail("the other players could not be seeded");
}

// From the ranking pop-up into the three-floor tower, turned, and back.
bool RunVisit(Walk& walk) {
    if (!ToTheLobby(walk))
        return false;
    UI_PopUp_Ranking* popUp = OpenRanking();
    if (!popUp)
        return false;
    UI_RankingElement* row = nullptr;
    if (!walk.Until([&] {
            for (auto& go : popUp->rankingElementList)
                if (auto* r = go ? go->GetComponent<UI_RankingElement>() : nullptr;
                    r && r->uid == "visit-three-floors")
                    row = r;
            return row != nullptr;
        }))
        return Fail("the seeded player is not on the board");
    walk.Advance(1);
    row->ClickShowOtersTower();
    auto* visit = S_OtherTowerController::Instance();
    using State = S_OtherTowerController::State;
    if (!visit || !walk.Until([&] { return visit->state() == State::Shown; }))
        return Fail("the visit never showed");
    walk.Advance(3);
    walk.Shot("30-visit");
    if (!engine::ui::TapButton("OtherTowerCanvas/RotateRightArrow"))
        return Fail("no turn arrow in the visit");
    walk.Advance(1.5);
    walk.Shot("31-visit-turned");
    if (!engine::ui::TapButton("OtherTowerCanvas/BackButton"))
        return Fail("no back button in the visit");
    if (!walk.Until([&] { return visit->state() == State::Idle; }))
        return Fail("the visit never ended");
    walk.Advance(1.5);
    walk.Shot("32-lobby-after-visit");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    std::filesystem::create_directories(out);
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("poptower-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);

    std::vector<const char*> args{argv[0], "--offscreen", "--mute"};
    bool privacy = false;
    bool stage = false;
    std::string promotion; // "image" or "slide" with --promotion
    bool tower = false;
    bool storeWalk = false;
    bool ranking = false;
    bool lobbyWalk = false;
    bool weatherWalk = false;
    bool visitWalk = false;
    bool editRoom = false;
    bool tutorialWalk = false;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--tutorial") {
            tutorialWalk = true;
            continue;
        }
        if (std::string(argv[i]) == "--weather") {
            weatherWalk = true;
            continue;
        }
        if (std::string(argv[i]) == "--visit") {
            visitWalk = true;
            continue;
        }
        if (std::string(argv[i]) == "--edit-room") {
            editRoom = true;
            continue;
        }
        if (std::string(argv[i]) == "--privacy") {
            privacy = true;
            continue;
        }
        if (std::string(argv[i]) == "--stage") {
            stage = true;
            continue;
        }
        if (std::string(argv[i]) == "--promotion" && i + 1 < argc) {
            promotion = argv[++i];
            if (promotion != "image" && promotion != "slide") {
                std::fprintf(stderr, "poptower-shots: --promotion takes image or slide\n");
                return 2;
            }
            continue;
        }
        if (std::string(argv[i]) == "--tower") {
            tower = true;
            continue;
        }
        if (std::string(argv[i]) == "--store") {
            storeWalk = true;
            continue;
        }
        if (std::string(argv[i]) == "--ranking") {
            ranking = true;
            continue;
        }
        if (std::string(argv[i]) == "--lobby") {
            lobbyWalk = true;
            continue;
        }
        args.push_back("--size");
        args.push_back(argv[i]);
    }
    testsupport::PromoService::Options promoOptions;
    if (!promotion.empty())
        promoOptions.type = promotion;
    testsupport::PromoService promo(promoOptions);
    const bool marketing = privacy || !promotion.empty();
    if (marketing && !promo.Start(&error)) {
        std::fprintf(stderr, "poptower-shots: no marketing stand-in: %s\n", error.c_str());
        return 3;
    }
    auto options =
        engine::sdl::LaunchOptions::Parse(static_cast<int>(args.size()), args.data(), &error);
    if (!options) {
        std::fprintf(stderr, "poptower-shots: %s\n", error.c_str());
        return 2;
    }

    int code = 1;
    {
        engine::Driver driver;
        // Fixed draws: two runs of one build give the same pictures, so a change that should
        // not move a pixel can be checked with cmp (only the heart timer follows the clock).
        constexpr std::uint32_t kSeed = 20260101;
        engine::Random::InitState(kSeed);
        engine::Random::SetNamedSource("particles",
                                       std::make_unique<engine::MersenneRandomSource>(kSeed + 1));
        engine::Random::SetNamedSource("masked",
                                       std::make_unique<engine::MersenneRandomSource>(kSeed + 2));
        CustomUtil::Seed(kSeed + 3);
        engine::Services::UsePersistentDataFolder(home / "client");
        server::Server embedded;
        server::Server::Options serverOptions;
        serverOptions.dataDir = home / "server";
        serverOptions.host = "127.0.0.1";
        serverOptions.port = 0;
        std::unique_ptr<testsupport::GeoWeatherFixture> geo;
        if (ranking) {
            if (!SeedRankingBoards(serverOptions.dataDir))
                return 3;
            geo = std::make_unique<testsupport::GeoWeatherFixture>();
        }
        if (weatherWalk) {
            geo = std::make_unique<testsupport::GeoWeatherFixture>();
            DeviceClock::SetNowSource(
                [] { return DateTime::FromParts(2026, 12, 28, g_deviceHour, 0, 0, 0).value(); });
        }
        if (embedded.Start(serverOptions) == 0) {
            std::fprintf(stderr, "poptower-shots: no server: %s\n", embedded.error().c_str());
            return 3;
        }
        // Beside the running server: a user store without accounts is refused at start.
        if (visitWalk && !SeedOtherPlayers(serverOptions.dataDir))
            return 3;
        nlohmann::json values = {
            {"backend", {{"url", embedded.BaseUrl()}}},
            {"playGames", {{"secretFile", (serverOptions.dataDir / "playgames.secret").string()}}}};
        if (marketing)
            values["marketing"] = {{"host", promo.BaseUrl()}, {"gameId", 7}};
        if (geo && ranking)
            values["location"] = {{"host", geo->Host()}};
        auto settings = engine::Settings::FromJson(values, &error);
        if (!settings) {
            std::fprintf(stderr, "poptower-shots: %s\n", error.c_str());
            return 2;
        }
        engine::Services::Configure(*settings);
        engine::Services::UsePersistentDataFolder(home / "client");
        if (privacy && !Morvane::CrossPromotion::IsEURegion())
            std::fprintf(stderr, "poptower-shots: the privacy pop-up shows only in the EU/UK "
                                 "(LANG=de_DE.UTF-8 or en_GB.UTF-8)\n");
        engine::sdl::Frontend frontend(*options, art::GamePictures());
        if (!frontend.Open(error)) {
            std::fprintf(stderr, "poptower-shots: %s\n", error.c_str());
            return 3;
        }
        driver.service<engine::Audio>().SetClipSource(art::GameClips());
        frontend.Attach(driver);
        RegisterGameScenes(&engine::Services::settings());
        const bool rooms = std::getenv("POPTOWER_SHOTS_ROOMS_ONLY") != nullptr;
        if (!rooms)
            engine::SceneManager::LoadScene(0);
        Walk walk(frontend, driver, out);
        if (stage)
            code = RunStage(walk) ? 0 : 1;
        else if (!promotion.empty())
            code = RunPromotion(walk, promotion == "slide") ? 0 : 1;
        else if (tower)
            code = RunTower(walk) ? 0 : 1;
        else if (storeWalk)
            code = RunStore(walk) ? 0 : 1;
        else if (ranking)
            code = RunRanking(walk) ? 0 : 1;
        else if (lobbyWalk)
            code = RunLobby(walk) ? 0 : 1;
        else if (weatherWalk)
            code = RunWeather(walk, driver, *geo) ? 0 : 1;
        else if (visitWalk)
            code = RunVisit(walk) ? 0 : 1;
        else if (editRoom)
            code = RunEditRoom(walk) ? 0 : 1;
        else if (tutorialWalk)
            code = RunTutorial(walk) ? 0 : 1;
        else
            code = (privacy ? RunPrivacy(walk) : ((rooms || Run(walk)) && RunRooms(walk))) ? 0 : 1;
    }
    std::filesystem::remove_all(home);
    return code;
}
