/*
 * Runs the lobby screen: its opening sequence, pop-up buttons, reward alarm, Escape key and
 * account linking. Start registers the alarm hook and starts StartCor, which subscribes to the
 * database and purchase signals, hides the top bar and passes on to CheckOnGoingGame. That either
 * leaves for an unfinished game or reveals the lobby and marks the sequence done. The player
 * record arrives from outside through SetLobbyRecord and may be absent, so its readers test for
 * null. Callbacks that can outlast the lobby hold a Ref to it and check that before use, and
 * OnDestroy undoes the registrations.
 */
#include "game/lobby/S_LobbyUIController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/input/Input.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/Guard.h"
#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/FadeCover.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/store/iap/M_IapManager.h"
#include "game/store/shop/StoreFocusType.h"

namespace {

// Handed in by the composition root once per run: kept by the run's Driver.
struct RecordSlot {
    // Null until SetLobbyRecord stores one.
    std::shared_ptr<ILobbyRecord> record;
};

void OpenPopUp(const std::string& id) {
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp(id);
}

FirebaseAuthManager* Auth() {
    auto* core = FirebaseCoreManager::Instance();
    return core ? core->AuthManager() : nullptr;
}

} // namespace

void S_LobbyUIController::SetLobbyRecord(std::shared_ptr<ILobbyRecord> record) {
    RecordSlot* slot = RunState<RecordSlot>();
    ERR_RETURN_IF(!slot, "no engine Driver to hold the lobby record");
    slot->record = std::move(record);
}

// Null when no slot exists as well as when the slot is still empty, so callers need one test for
// both cases.
std::shared_ptr<ILobbyRecord> S_LobbyUIController::LobbyRecord() {
    const RecordSlot* slot = FindRunState<RecordSlot>();
    return slot ? slot->record : nullptr;
}

// Looks for a reward that can be taken now, first among the achievements and then among the
// best-score milestones, and stops at the first hit. All it needs comes in as arguments, so it
// reads no manager itself.
bool S_LobbyUIController::IsPossibleAchievementReward(
    const OrderedTable<AchievementKind, C_AchievementData>& achievements,
    const std::map<int, C_AchievementDataBestScore>& bestScoreSteps, const ILobbyRecord& record) {
    const std::vector<AchievementKind> today = record.TodayDailyAchievements();
    for (const auto& [kind, data] : achievements) {
        // A daily achievement outside today's set is skipped even when its progress is complete.
        if (data.type == AchievementType::Daily &&
            std::find(today.begin(), today.end(), kind) == today.end())
            continue;
        const int aim = data.NowAimProcessValue();
        const int reward = data.NowRewardAmount();
        // A completed achievement answers -1 for both and never counts.
        if (aim < 0 || reward < 0)
            continue;
        // Reaching the aim exactly is enough: with an aim of 10, progress 9 goes on to the next
        // entry and 10 returns true.
        if (static_cast<int>(data.nowProcessValue) >= aim)
            return true;
    }
    if (bestScoreSteps.empty())
        return false;
    const int gained = record.GainedRewardScore();
    // The map is sorted by key, so its last entry is the top milestone; once that reward is taken,
    // none is left.
    if (gained >= bestScoreSteps.rbegin()->second.targetScore)
        return false;
    const int top = record.TopScore();
    // Looks for a milestone above the last one rewarded and within the top score. With steps 100,
    // 200 and 300 and gained 100, a top score of 250 finds 200, while a top score of 150 stops at
    // 200 with false. The early exit relies on the target scores rising with the keys.
    for (const auto& [target, step] : bestScoreSteps) {
        if (step.targetScore > top)
            return false;
        if (step.targetScore > gained)
            return true;
    }
    return false;
}

bool S_LobbyUIController::IsStartSequenceDone() const {
    const UI_MainPanel* panel = mainPanel.get();
    // The main panel animates its own entrance, so both must have finished; without a panel, this
    // controller's sequence alone decides.
    return startDone_ && (!panel || panel->IsEntranceDone());
}

void S_LobbyUIController::UpdatePossibleAchievementRewardAlarm() {
    auto* alarm = possibleAchievementRewardAlarm.get();
    if (!alarm)
        return;
    auto* data = M_DataManager::Instance();
    auto record = LobbyRecord();
    // The alarm is switched off, not left as it was, when the data manager or the record is
    // missing.
    alarm->SetActive(data && record &&
                     IsPossibleAchievementReward(data->achievementList,
                                                 data->achievementBestScoreList, *record));
}

void S_LobbyUIController::ControlActiveTopAssetImage(bool isActive, float duration) {
    // The bar's own fade, which leaves the graphics it lists as never fading alone.
    if (UI_AssetPanel* bar = assetPanel.get())
        bar->ControlActiveTopAssetImage(isActive, duration);
}

void S_LobbyUIController::SetWeatherIcon(const std::string& weatherIconSprite) {
    engine::Image* image = weatherIcon.get();
    if (!image)
        return;
    image->sprite = weatherIconSprite;
    // With no sprite name the image is disabled, so the icon does not stay on screen without a
    // picture.
    image->SetEnabled(!weatherIconSprite.empty());
}

void S_LobbyUIController::ControlActiveFadeImage(bool isActive, std::function<void()> callback) {
    FadeCover(fadeImage.get(), isActive, 0.5f, std::move(callback));
}

void S_LobbyUIController::ControlActiveFadeImageImmediate(bool isActive) {
    // Sets the alpha outright, for callers that cannot wait for the half-second fade of
    // ControlActiveFadeImage.
    if (auto* fade = fadeImage.get())
        fade->SetAlpha(isActive ? 1.0f : 0.0f);
}

void S_LobbyUIController::ClickBuyAsset() {
    // The focus value travels with the request in a std::any, so the receiver must read it back as
    // a StoreFocusType.
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("Store", std::any(StoreFocusType::Asset));
}

void S_LobbyUIController::ClickMainGameStart() {
    OpenPopUp("MainStart");
}
void S_LobbyUIController::ClickQuestGameStart() {
    OpenPopUp("QuestStart");
}

void S_LobbyUIController::PlayButtonClickSount() {
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick);
}

void S_LobbyUIController::ActivePurchaseFailPopUp() {
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("SimpleNotice", std::any(Translate::Text("인앱결제실패텍스트")));
}

void S_LobbyUIController::ClickLinkAuth() {
    std::string content = Translate::Text("계정연동확인텍스트");
    const std::string platform = Translate::Text("구글플레이");
    // The translated text marks the platform name's place with "&x"; the first marker is replaced,
    // and a text without one is used unchanged.
    if (auto at = content.find("&x"); at != std::string::npos)
        content.replace(at, 2, platform);
    // The player may confirm after the lobby has gone, so the callback holds a Ref instead of a
    // bare this.
    engine::Ref<S_LobbyUIController> self = this;
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("ButtonNotice",
                          std::any(ButtonNoticeData(content, Translate::Text("확인"), [self] {
                              if (auto* c = self.get())
                                  c->LinkAuth();
                          })));
}

// Links the account in two asynchronous steps: the platform sign-in yields a server code, and the
// auth manager then links with that code. The loading panel goes up first, and both LinkSucceeded
// and LinkFailed take it down, so a new exit has to end in one of them.
void S_LobbyUIController::LinkAuth() {
    if (auto* panel = S_LoadingPanelController::Instance())
        panel->ActiveLoadingPanel();
    auto* platform = M_PlatformLoginManager::Instance();
    auto* auth = Auth();
    // A link asked while a sign-in is out would never be answered: refuse it at once.
    if (!platform || !auth || auth->IsSignInProgressing()) {
        LinkFailed();
        return;
    }
    engine::Ref<S_LobbyUIController> self = this;
    platform->AuthenticateLocalUser([self](bool success) {
        auto* c = self.get();
        if (!c)
            return;
        // The managers are fetched again, because those found before the sign-in may no longer
        // exist when it answers.
        auto* p = M_PlatformLoginManager::Instance();
        auto* a = Auth();
        // A failed sign-in, a missing platform manager and an empty code all end up as an empty
        // string, so one test below covers them.
        std::string code = success && p ? p->GetServerAuthCode() : std::string();
        if (code.empty() || !a) {
            c->LinkFailed();
            return;
        }
        a->LinkGooglePlayAsync(
            code,
            [self] {
                if (auto* l = self.get())
                    l->LinkSucceeded();
            },
            [self] {
                if (auto* l = self.get())
                    l->LinkFailed();
            });
    });
}

// Goes back to the log-in scene after a link. The sign-in type and isLinkingNow are set before the
// scene change, so the next scene finds them in place.
void S_LobbyUIController::LinkSucceeded() {
    if (auto* panel = S_LoadingPanelController::Instance())
        panel->InactiveLoadingPanel();
    if (auto* auth = Auth())
        auth->SetSignedInType(FirebaseAuthManager::eSignInType::GooglePlay);
    if (auto* game = M_GameManager::Instance()) {
        game->isLinkingNow = true;
        game->ChangeScene("LogIn");
    }
}

// The shared end for every refused or failed link: the loading panel must come down before the
// notice, or it could go on covering the screen.
void S_LobbyUIController::LinkFailed() {
    if (auto* panel = S_LoadingPanelController::Instance())
        panel->InactiveLoadingPanel();
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("SimpleNotice", std::any(Translate::Text("계정연동실패텍스트")));
}

void S_LobbyUIController::Start() {
    engine::Ref<S_LobbyUIController> self = this;
    // The hook belongs to the class C_DBUser, not to one user object, so it would outlast this
    // scene if OnDestroy did not clear it.
    C_DBUser::SetAchievementRewardAlarmHook([self] {
        if (auto* c = self.get())
            c->UpdatePossibleAchievementRewardAlarm();
    });
    StartCoroutine(StartCor());
}

void S_LobbyUIController::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape))
        return;
    // Escape is ignored while the tutorial is on screen, so it cannot close pop-ups or bring up
    // the exit question there.
    if (auto* tutorial = tutorialCanvas.get(); tutorial && tutorial->activeInHierarchy())
        return;
    auto* popUps = S_PopUpController::Instance();
    // The duplicate log-in notice must not be dismissed with Escape.
    if (!popUps || popUps->IsNowOpen("DuplicateLogin"))
        return;
    // Closes the topmost pop-up first; the exit question is toggled when there was nothing to
    // close.
    if (!popUps->ClosePopUpLastLayer())
        popUps->OnOffPopUp("Exit");
}

void S_LobbyUIController::OnDestroy() {
    // A surplus controller leaves here, or it would clear the hook and the database handler that
    // the current one relies on.
    if (Instance() && Instance() != this)
        return;
    C_DBUser::SetAchievementRewardAlarmHook(nullptr);
    // The purchase manager outlives the lobby; its signals are still there.
    if (iapManager_.get())
        for (auto& [signal, id] : iapHooks_)
            signal->Unsubscribe(id);
    iapHooks_.clear();
    // The handler is removed by tag, and just when this controller added it.
    if (listening_)
        if (auto* core = FirebaseCoreManager::Instance())
            if (auto* db = core->DBManager())
                db->RemoveValueChangedEventHandler(kLastLoginTag);
}

// Sets up the subscriptions before its first wait, so signals raised during the 0.2 seconds are
// not missed. After the wait it hides what CheckOnGoingGame will fade in.
engine::Routine S_LobbyUIController::StartCor() {
    ControlActiveRotateArrow(false);
    if (auto* core = FirebaseCoreManager::Instance()) {
        // Without a user id there is no log-in to watch, and listening_ stays unset, so OnDestroy
        // skips the removal.
        if (auto* db = core->DBManager(); db && !VarList::GetUid().empty()) {
            listening_ = true;
            db->AddValueChangedEventHandler(
                FBDBType::User, kLastLoginTag, VarList::FBDBLastLoginPath(), true,
                [](const cloud::DataSnapshot&) {}, [] { OpenPopUp("DuplicateLogin"); }, [] {});
        }
    }
    if (auto* iap = M_IapManager::Instance()) {
        iapManager_ = iap;
        // Signal and id are stored as a pair, because OnDestroy needs both to unsubscribe.
        iapHooks_.emplace_back(&iap->loadingCoverOn, iap->loadingCoverOn.Subscribe([] {
            if (auto* panel = S_LoadingPanelController::Instance())
                panel->ActiveLoadingPanel();
        }));
        iapHooks_.emplace_back(&iap->loadingCoverOff, iap->loadingCoverOff.Subscribe([] {
            if (auto* panel = S_LoadingPanelController::Instance())
                panel->InactiveLoadingPanel();
        }));
        engine::Ref<S_LobbyUIController> self = this;
        iapHooks_.emplace_back(&iap->onFailIapPay, iap->onFailIapPay.Subscribe([self] {
            if (auto* c = self.get())
                c->ActivePurchaseFailPopUp();
        }));
    }
    if (auto* game = M_GameManager::Instance(); game && game->isBackFromPuzzle) {
        if (auto* sound = M_SoundManager::Instance())
            sound->ChangeBGM(BGM::Lobby, true);
        // Cleared at once, so the music change happens a single time for each return from the
        // puzzle.
        game->isBackFromPuzzle = false;
    }
    co_await engine::WaitForSeconds{0.2f};

    if (auto* flash = roomEditFadeImage.get())
        flash->SetActive(false);
    // The images start at alpha 0 because the later tweens run up to 1; without this they would
    // have nothing to fade in from.
    if (auto* image = assetBackImage.get())
        image->SetAlpha(0);
    if (auto* image = topSettingButtonImage.get())
        image->SetAlpha(0);
    ControlActiveTopAssetImage(false, 0);
    C_OnGoingOnceGame onGoing;
    StartCoroutine(CheckOnGoingGame(onGoing.IsHaveOnGoingGame()));
    UpdatePossibleAchievementRewardAlarm();
}

// Decides between resuming a game and showing the lobby. On the first path the fade cover is not
// lifted and startDone_ stays false, since the scene is about to change.
engine::Routine S_LobbyUIController::CheckOnGoingGame(bool isExistOnGoingGame) {
    if (isExistOnGoingGame) {
        if (auto* game = M_GameManager::Instance())
            game->ChangeScene("OnceGame");
        co_return;
    }
    ControlActiveFadeImage(false);
    if (auto* tutorial = tutorialCanvas.get())
        tutorial->SetActive(true);
    auto* data = M_DataManager::Instance();
    auto record = LobbyRecord();
    // The name pop-up opens when the saved progress says the tutorial is complete but the player
    // record does not yet say so.
    if (data && data->GetTutorialProgress() == TutorialProgress::Complete && record &&
        !record->IsCompletedTutorial())
        OpenPopUp("SetName");
    co_await engine::WaitForSeconds{0.3f};
    ControlActiveTopAssetImage(true, 0.6f);
    if (auto* image = assetBackImage.get())
        engine::Tween::Fade(image, 1.0f, 0.6f);
    if (auto* image = topSettingButtonImage.get())
        engine::Tween::Fade(image, 1.0f, 0.6f);
    // Matches the 0.6-second fades above, so the bar is fully visible before the sequence ends.
    // With the 0.2 and 0.3 second waits, the lobby is ready about 1.1 seconds after Start.
    co_await engine::WaitForSeconds{0.6f};
    if (auto* game = M_GameManager::Instance(); game && game->isTurnRateUs) {
        OpenPopUp("RateUs");
        // Reset after opening, so the rating request does not come back at the next visit unless
        // the flag is set again.
        game->isTurnRateUs = false;
    }
    // Set last, because IsStartSequenceDone tells others from this flag that the opening is over.
    startDone_ = true;
}
