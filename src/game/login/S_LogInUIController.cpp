/*
 * Drives the launch as a chain of steps, each of which enters a LaunchState, starts a request and
 * lets its callback call the next step. Entering a state also raises attempt_, and callbacks are
 * bound to the attempt current when they were made, so a late answer cannot move the sequence. Two
 * coroutines start together: one runs the opening and asks for the server time, the other watches
 * the time spent in states that have a deadline. Failures up to the common data read offer a retry
 * of that step, while later ones mostly fall back to the login buttons. The lobby load closes the
 * chain, and the gauge coroutine follows a fill rate which that load writes. The view is built in
 * code at the end, inactive until its references are set.
 */
#include "game/login/S_LogInUIController.h"

#include <algorithm>
#include <utility>

#include "engine/services/Application.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/Guard.h"
#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/UiBuild.h"
#include "game/marketing/M_SingularManager.h"
#include "game/marketing/SingularEventData.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/player/M_DataManager.h"

namespace {

// Handed in by the composition root once per run: kept by the run's Driver.
struct RecordSlot {
    std::shared_ptr<ILaunchRecord> record;
};

// These are word ids that SetStatus passes to Translate::Text, not the text shown, so changing one
// here breaks the lookup unless the word table changes with it.
constexpr const char* kStatusStart = "로비로딩텍스트0";
constexpr const char* kStatusBackend = "로비로딩텍스트1";
constexpr const char* kStatusRecord = "로비로딩텍스트3";
constexpr const char* kStatusFull = "로비로딩텍스트4";
constexpr const char* kRetryTextKey = "서버연결실패텍스트";
constexpr const char* kRetryButtonKey = "재시도";

// Looked up afresh at each use and null when there is no core manager, so callers test the result
// before every sign-in step.
FirebaseAuthManager* Auth() {
    auto* core = FirebaseCoreManager::Instance();
    return core ? core->AuthManager() : nullptr;
}

// These four states must match the cases in OnDeadline: a state added only here would be found
// overdue on every frame and still do nothing. States that wait for the player, such as
// LoginButtons and RetryNotice, stay out so that a slow player is not timed out.
bool HasDeadline(S_LogInUIController::LaunchState state) {
    using S = S_LogInUIController::LaunchState;
    return state == S::WaitingForServerTime || state == S::StartingBackend ||
           state == S::ReadingCommon || state == S::CreatingRecord;
}

} // namespace

// The switch has no default, which lets a compiler warn when a new state lacks a name. The
// question mark is reached only by a value outside the enumerators.
const char* ToString(S_LogInUIController::LaunchState state) {
    using S = S_LogInUIController::LaunchState;
    switch (state) {
    case S::WaitingForNetwork:
        return "WaitingForNetwork";
    case S::WaitingForServerTime:
        return "WaitingForServerTime";
    case S::StartingBackend:
        return "StartingBackend";
    case S::ReadingCommon:
        return "ReadingCommon";
    case S::UpdateNotice:
        return "UpdateNotice";
    case S::SigningIn:
        return "SigningIn";
    case S::LoginButtons:
        return "LoginButtons";
    case S::ReadingRecord:
        return "ReadingRecord";
    case S::CreatingRecord:
        return "CreatingRecord";
    case S::LoadingLobby:
        return "LoadingLobby";
    case S::RetryNotice:
        return "RetryNotice";
    }
    return "?";
}

// Has to run before the launch reaches CheckExistUser, which otherwise finds no record and falls
// back to the login buttons. A later call replaces the earlier record.
void S_LogInUIController::SetLaunchRecord(std::shared_ptr<ILaunchRecord> record) {
    RecordSlot* slot = RunState<RecordSlot>();
    ERR_RETURN_IF(!slot, "no engine Driver to hold the launch record");
    slot->record = std::move(record);
}

// Returns a shared copy, or null when nothing has been handed in for this run.
std::shared_ptr<ILaunchRecord> S_LogInUIController::LaunchRecord() {
    const RecordSlot* slot = FindRunState<RecordSlot>();
    return slot ? slot->record : nullptr;
}

void S_LogInUIController::Awake() {
    if (!AwakeSingleton())
        return;
    SetStatus(kStatusStart);
}

void S_LogInUIController::Start() {
    ControlActiveLoginButtons(false);
    StartCoroutine(LaunchCor());
    StartCoroutine(DeadlineCor());
}

void S_LogInUIController::SetStatus(const char* wordId) {
    if (auto* text = loadingText.get())
        text->text = Translate::Text(wordId);
}

// Every change of state goes through here, because three things must move together: the state, the
// attempt that outdates older callbacks, and the start of the deadline clock. Entering the same
// state again, as a retry does, also counts as a new attempt with a full time allowance.
void S_LogInUIController::Enter(LaunchState next) {
    state_ = next;
    ++attempt_;
    enteredAt_ = engine::Time::time();
}

// The attempt is captured when the wrapper is made, so call this after Enter; a wrapper made
// before it would already be stale. For example, a callback made at attempt 4 does nothing once a
// deadline has moved the count to 5. The liveness test comes first, which is why wrapped functions
// may capture this.
std::function<void()> S_LogInUIController::Guard(std::function<void()> fn) {
    engine::Ref<S_LogInUIController> self = this;
    unsigned attempt = attempt_;
    return [self, attempt, fn = std::move(fn)] {
        if (auto* c = self.get(); c && c->attempt_ == attempt)
            fn();
    };
}

engine::Routine S_LogInUIController::LaunchCor() {
    // Polls once per frame with no deadline, so the launch waits here as long as the connection is
    // missing. Without a loading panel there is nothing to ask, and the launch goes on.
    for (;;) {
        auto* panel = S_LoadingPanelController::Instance();
        if (!panel || panel->CheckInternet())
            break;
        co_await engine::NextFrame{};
    }
    Morvane::CrossPromotion::addShowAdsToQueue();
    Morvane::CrossPromotion::showPrivacyWindow(true);
    // The full width has to be read before SetGaugeCor starts and before the bar is hidden, since
    // both set the width to 0. Read later, it would be 0 and the gauge could never grow.
    if (auto* rect = loadingBarFrontRect.get())
        firstWidthLoadingBarFront = rect->sizeDelta().x;
    StartCoroutine(SetGaugeCor());
    co_await engine::WaitForSeconds{0.1f};

    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeBGM(BGM::Lobby, true);
    // The bar stays hidden through the server and sign-in steps; GoToLobbyCor shows it again once
    // there is load progress to draw.
    ControlActiveLoadingBar(false);
    if (auto* title = titleAnimationObject.get())
        title->SetActive(true);
    if (auto* fade = fadeImage.get())
        engine::Tween::Fade(fade, 0.0f, 0.3f);
    AskServerTime();
    launchCorDone_ = true;
}

void S_LogInUIController::AskServerTime() {
    Enter(LaunchState::WaitingForServerTime);
    isGetTime = false;
    auto* clock = M_TimeManager::Instance();
    if (!clock) {
        ShowRetry([this] { AskServerTime(); });
        return;
    }
    // The clock's own fallback is set on failure, but the login never goes on with it:
    // day changes and heart timers would run on the device's clock.
    clock->GetServerTime(Guard([this] {
                             isGetTime = true;
                             // The short pause below is a second wait in the same attempt, so it
                             // needs its own check. If the answer arrives just before the
                             // deadline, the deadline can fire during the 0.3 seconds and show the
                             // retry notice; the attempt then differs and StartBackend is not
                             // called.
                             engine::Ref<S_LogInUIController> self = this;
                             unsigned attempt = attempt_;
                             // The values are passed as parameters because a coroutine copies its
                             // parameters into its own frame, whereas lambda captures live in the
                             // closure, a temporary that is gone by the time the wait ends.
                             StartCoroutine([](engine::Ref<S_LogInUIController> self,
                                               unsigned attempt) -> engine::Routine {
                                 co_await engine::WaitForSeconds{0.3f};
                                 if (auto* c = self.get(); c && c->attempt_ == attempt)
                                     c->StartBackend();
                             }(self, attempt));
                         }),
                         Guard([this] { ShowRetry([this] { AskServerTime(); }); }));
}

void S_LogInUIController::StartBackend() {
    Enter(LaunchState::StartingBackend);
    Debug::Log("FirebaseCoreManager 초기화 시작.");
    auto* core = FirebaseCoreManager::Instance();
    auto* game = M_GameManager::Instance();
    if (!core) {
        ShowRetry([this] { StartBackend(); });
        return;
    }
    // Made after Enter so that it belongs to this attempt, and shared by both branches below, so
    // either kind of start fails into the same retry.
    auto failed = Guard([this] { ShowRetry([this] { StartBackend(); }); });
    // While isLinkingNow is set, only InitDB runs and the flag is left as it is; otherwise the
    // full Init runs and its success clears the flag. Both paths continue with ReadCommon. A
    // missing game manager counts as not linking.
    if (game && game->isLinkingNow) {
        core->InitDB(Guard([this] { ReadCommon(); }), failed);
    } else {
        core->Init(Guard([this] {
                       if (auto* g = M_GameManager::Instance())
                           g->isLinkingNow = false;
                       ReadCommon();
                   }),
                   failed);
    }
}

void S_LogInUIController::ReadCommon() {
    Enter(LaunchState::ReadingCommon);
    SetStatus(kStatusBackend);
    auto* facade = M_FirebaseManager::Instance();
    if (!facade) {
        ShowRetry([this] { ReadCommon(); });
        return;
    }
    // The snapshot callback and the completion callback both outlive this function, so they share
    // the value through a pointer. The first one is not guarded, but it writes only to this holder
    // and never touches the controller.
    auto root = std::make_shared<nlohmann::json>();
    facade->LoadData(
        FBDBType::Common, "", [root](const cloud::DataSnapshot& s) { *root = s.Value(); },
        Guard([this, root] { LoadApplicationVer(*root); }),
        Guard([this] { ShowRetry([this] { ReadCommon(); }); }));
}

void S_LogInUIController::LoadApplicationVer(const nlohmann::json& root) {
    // A read that succeeds but yields no value ends at the login buttons, unlike a failed read,
    // which offers a retry.
    if (root.is_null()) {
        CheckFailed();
        return;
    }
    auto* data = M_DataManager::Instance();
    // A true result stops the launch: LoadUserData is not called, and the notice's button opens
    // ClickRate and then quits the application.
    if (data && data->CheckApplicationVer(root)) {
        Enter(LaunchState::UpdateNotice);
        if (auto* notice = buttonNoticePopUp.get()) {
            notice->OpenPopUp(ButtonNoticeData(Translate::Text("업데이트필요텍스트"),
                                               Translate::Text("확인"), [] {
                                                   if (auto* g = M_GameManager::Instance())
                                                       g->ClickRate();
                                                   engine::Application::Quit();
                                               }));
        }
        return;
    }
    LoadUserData();
}

// Picks the shortest way in. A user who is already signed in goes straight to the record, a
// remembered sign-in type is repeated without a press, and anything else brings up the login
// buttons.
void S_LogInUIController::LoadUserData() {
    auto* auth = Auth();
    if (!auth) {
        CheckFailed();
        return;
    }
    if (auth->User()) {
        SuccessSignIn(false);
        return;
    }
    switch (auth->SignedInType()) {
    case FirebaseAuthManager::eSignInType::Anonymous:
        TrySignInAnonymous(false);
        break;
    case FirebaseAuthManager::eSignInType::GooglePlay:
        TrySignInGooglePlay(false);
        break;
    default:
        CheckFailed();
        break;
    }
}

void S_LogInUIController::TrySignInAnonymous(bool isAuto) {
    Enter(LaunchState::SigningIn);
    auto* auth = Auth();
    if (!auth) {
        FailedSignIn();
        return;
    }
    auth->SignInAnonymouslyAsync(Guard([this, isAuto] { SuccessSignIn(isAuto); }),
                                 Guard([this] { FailedSignIn(); }));
}

void S_LogInUIController::TrySignInGooglePlay(bool isAuto) {
    Enter(LaunchState::SigningIn);
    auto* platform = M_PlatformLoginManager::Instance();
    if (!platform || !Auth()) {
        FailedSignIn();
        return;
    }
    // The platform callback takes a bool, which Guard cannot wrap, so the same liveness and
    // attempt checks are written out by hand.
    engine::Ref<S_LogInUIController> self = this;
    unsigned attempt = attempt_;
    platform->AuthenticateLocalUser([self, attempt, isAuto](bool success) {
        auto* c = self.get();
        if (!c || c->attempt_ != attempt)
            return;
        auto* p = M_PlatformLoginManager::Instance();
        // Success alone is not enough: the backend sign-in needs a server code, so an empty one is
        // treated as a failed sign-in.
        std::string code = success && p ? p->GetServerAuthCode() : std::string();
        auto* auth = Auth();
        if (code.empty() || !auth) {
            c->FailedSignIn();
            return;
        }
        // The attempt is still the one from the start of this method, so these wrappers stay valid
        // until a further Enter. Capturing the plain pointer works because Guard checks that the
        // controller exists before running the body.
        auth->SignGooglePlayAsync(code, c->Guard([c, isAuto] { c->SuccessSignIn(isAuto); }),
                                  c->Guard([c] { c->FailedSignIn(); }));
    });
}

// Reached both by a user who was already signed in and by a fresh sign-in, so the login event is
// sent in either case.
void S_LogInUIController::SuccessSignIn(bool) {
    Enter(LaunchState::ReadingRecord);
    if (auto* data = M_DataManager::Instance(); data && data->singularEventData)
        data->singularEventData->SendEvent_Login();
    Debug::Log("SuccessSignIn");
    auto* facade = M_FirebaseManager::Instance();
    if (!facade) {
        CheckFailed();
        return;
    }
    // Holds the exists flag and the stored value until the completion callback reads them; it
    // starts as not existing, with a null value.
    auto record = std::make_shared<std::pair<bool, nlohmann::json>>(false, nullptr);
    facade->CheckExistUser(
        [record](const cloud::DataSnapshot& s) {
            record->first = s.Exists();
            record->second = s.Value();
        },
        Guard([this, record] {
            CheckSuccess();
            CheckExistUser(record->second, record->first);
        }),
        Guard([this] { CheckFailed(); }));
}

// The user id is set before the record is looked up, so it is in place even if the step then
// fails. An existing user is loaded within this call and goes on to the lobby at once, while a new
// one must wait for its save.
void S_LogInUIController::CheckExistUser(const nlohmann::json& userData, bool exists) {
    if (auto* singular = M_SingularManager::Instance())
        singular->SetCustomUserId(VarList::GetUid());
    auto record = LaunchRecord();
    if (!record) {
        Debug::LogError("No player record to load into.");
        CheckFailed();
        return;
    }
    if (exists) {
        record->LoadUser(userData);
        GoToLobby();
        return;
    }
    // Creating the record is a separate state because it has a deadline and reading does not.
    // Entering it starts the clock from zero for the save alone.
    Enter(LaunchState::CreatingRecord);
    record->NewUser(Guard([this] { GoToLobby(); }), Guard([this] { CheckFailed(); }));
}

void S_LogInUIController::CheckSuccess() {
    Debug::Log("CheckSuccess");
}

void S_LogInUIController::FailedSignIn() {
    Debug::Log("FailedSignIn");
    CheckFailed();
}

// The common end for failures that have no retry notice. Entering LoginButtons outdates whatever
// is still pending, so a late sign-in answer cannot start the lobby load while the player is
// choosing.
void S_LogInUIController::CheckFailed() {
    Debug::Log("CheckFailed");
    Enter(LaunchState::LoginButtons);
    ControlActiveLoginButtons(true);
}

// The buttons and the busy display are opposites: showing one side hides the other, so the player
// sees either progress or a choice.
void S_LogInUIController::ControlActiveLoginButtons(bool isActive) {
    if (auto* busy = loadingImage.get())
        busy->SetActive(!isActive);
    // The progress line would claim a sign-in while the player is asked to choose one.
    if (auto* text = loadingText.get())
        text->gameObject()->SetActive(!isActive);
    if (auto* b = anonymouslyLogInButton.get())
        b->gameObject()->SetActive(isActive);
    if (auto* b = aosLogInButton.get())
        b->gameObject()->SetActive(isActive);
    if (auto* b = iosLogInButton.get())
        b->gameObject()->SetActive(false);
}

void S_LogInUIController::ControlActiveLoadingBar(bool isActive) {
    auto apply = [isActive](engine::Image* image) {
        if (!image)
            return;
        if (isActive) {
            engine::Tween::Fade(image, 1.0f, 0.2f);
        } else {
            // The tween is stopped before the alpha is set; a fade still running would raise the
            // alpha again on its next step.
            engine::Tween::Kill(image);
            image->SetAlpha(0.0f);
        }
    };
    // Emptied on hiding so that the next showing starts from the left edge rather than from the
    // old width.
    if (!isActive)
        if (auto* rect = loadingBarFrontRect.get())
            rect->SetSizeDelta({0, rect->sizeDelta().y});
    for (auto& tail : loadingBarTail)
        apply(tail.get());
    apply(loadingBarFront.get());
    apply(loadingBarBack.get());
}

void S_LogInUIController::ClickSignInAnonymously() {
    // A press counts only while a choice is being asked for. The first one moves the state to
    // SigningIn, so a quick second press, or one on the other button, starts no second sign-in.
    if (state_ != LaunchState::LoginButtons)
        return;
    ControlActiveLoginButtons(false);
    TrySignInAnonymous(false);
}

void S_LogInUIController::ClickSignInGooglePlay() {
    if (state_ != LaunchState::LoginButtons)
        return;
    ControlActiveLoginButtons(false);
    TrySignInGooglePlay(false);
}

void S_LogInUIController::ClickSignInGameCenter() {
    ControlActiveLoginButtons(false);
}

void S_LogInUIController::GoToLobby() {
    Enter(LaunchState::LoadingLobby);
    SetStatus(kStatusRecord);
    StartCoroutine(GoToLobbyCor());
}

// The retry is wrapped after RetryNotice is entered, so it belongs to the notice. Running it
// enters a new state, which makes a second press do nothing. Entering also drops any late answer
// from the failed step, so the notice and that step cannot both continue the launch.
void S_LogInUIController::ShowRetry(std::function<void()> retry) {
    Enter(LaunchState::RetryNotice);
    auto* notice = buttonNoticePopUp.get();
    if (!notice) {
        retry();
        return;
    }
    // Without close: a put-away offer would leave the player with nothing to press.
    notice->OpenPopUp(ButtonNoticeData::WithoutClose(Translate::Text(kRetryTextKey),
                                                     Translate::Text(kRetryButtonKey),
                                                     Guard([retry] { retry(); })));
}

// Each case leaves the overdue state, so a deadline acts once per attempt. The first three repeat
// their own step through the notice; an overdue record save goes back to the login buttons
// instead.
void S_LogInUIController::OnDeadline() {
    switch (state_) {
    case LaunchState::WaitingForServerTime:
        ShowRetry([this] { AskServerTime(); });
        break;
    case LaunchState::StartingBackend:
        ShowRetry([this] { StartBackend(); });
        break;
    case LaunchState::ReadingCommon:
        ShowRetry([this] { ReadCommon(); });
        break;
    case LaunchState::CreatingRecord:
        CheckFailed();
        break;
    default:
        break;
    }
}

// One watcher serves the whole launch. It needs no restart between steps because Enter resets the
// time it compares against.
engine::Routine S_LogInUIController::DeadlineCor() {
    for (;;) {
        co_await engine::NextFrame{};
        if (HasDeadline(state_) && engine::Time::time() - enteredAt_ >= VarList::timeoutSeconds)
            OnDeadline();
    }
}

engine::Routine S_LogInUIController::SetGaugeCor() {
    auto* rect = loadingBarFrontRect.get();
    if (rect)
        rect->SetSizeDelta({0, rect->sizeDelta().y});
    targetLoadingGaugeFillRate = 0;
    float remembered = 0;
    float easeTime = 0;
    for (;;) {
        co_await engine::NextFrame{};
        // Fetched again after every wait, since the rect may have been destroyed in between; the
        // loop then idles until one is available.
        rect = loadingBarFrontRect.get();
        if (!rect)
            continue;
        // A changed target restarts the easing, so the bar leaves its current width gently instead
        // of jumping.
        if (targetLoadingGaugeFillRate != remembered) {
            remembered = targetLoadingGaugeFillRate;
            easeTime = 0;
        }
        easeTime += engine::Time::deltaTime();
        float t = std::clamp(easeTime, 0.0f, 1.0f);
        float width = rect->sizeDelta().x;
        float target = firstWidthLoadingBarFront * targetLoadingGaugeFillRate;
        // Moves from the current width, not from where the easing began, so each frame covers a
        // share t of what is left. At width 400 with target 800 and t 0.25 it becomes 500; the
        // next frame starts from 500. Once a target has stood for a second, t is 1 and the bar
        // sits exactly on it.
        rect->SetSizeDelta({width + (target - width) * t, rect->sizeDelta().y});
    }
}

engine::Routine S_LogInUIController::GoToLobbyCor() {
    // Progress is spread over the part of the gauge not yet filled. With a base of 0.2 and
    // progress 0.5, the rate is 0.2 + 0.5 * 0.8 = 0.6; with a base of 0 it equals the progress.
    const float base = targetLoadingGaugeFillRate;
    const float rest = 1.0f - base;
    co_await engine::WaitForSeconds{0.2f};
    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsync("Lobby");
    if (!load) {
        CheckFailed();
        co_return;
    }
    // Holds the loaded lobby back so that the gauge can fill and the title and fade can finish; it
    // is released only at the end of that sequence.
    load->SetAllowSceneActivation(false);
    ControlActiveLoadingBar(true);
    co_await engine::WaitForSeconds{0.2f};
    while (!load->isDone()) {
        if (load->progress() < 0.9f) {
            targetLoadingGaugeFillRate = base + load->progress() * rest;
        } else {
            // From 0.9 on the load counts as complete, since the remainder waits for activation.
            // The target goes to full and the loop keeps running until the drawn bar has caught
            // up.
            targetLoadingGaugeFillRate = 1.0f;
            auto* rect = loadingBarFrontRect.get();
            // Without a rect the width counts as full, so a missing bar cannot hold the lobby
            // back.
            float width = rect ? rect->sizeDelta().x : firstWidthLoadingBarFront;
            // Close to full is enough, because the easing approaches its target gradually: with a
            // full width of 800 this passes at 760, and the last stretch is then set directly.
            if (width >= firstWidthLoadingBarFront * 0.95f) {
                SetStatus(kStatusFull);
                if (rect)
                    rect->SetSizeDelta({firstWidthLoadingBarFront, rect->sizeDelta().y});
                // The title's "disappear": it shrinks away.
                if (auto* title = titleAnimationObject.get())
                    engine::Tween::Scale(title->transform(), 0.0f, 0.6f)
                        .SetEase(engine::Ease::InBack);
                // Longer than the 0.6 second shrink, so the title is gone before the screen
                // darkens. The 0.3 second wait further down matches the fade, so the scene
                // switches behind a black screen.
                co_await engine::WaitForSeconds{0.8f};
                if (auto* fade = fadeImage.get())
                    engine::Tween::Fade(fade, 1.0f, 0.3f);
                co_await engine::WaitForSeconds{0.3f};
                load->SetAllowSceneActivation(true);
                co_return;
            }
        }
        co_await engine::NextFrame{};
    }
}

namespace {

using ui_build::AddImage;
using ui_build::AddText;
using ui_build::Place;

// Builds a centred button of fixed size, with y as its offset from the parent's middle. The
// callers step by 180 for a height of 140, which leaves gaps of 40.
engine::Button* AddLoginButton(engine::Transform* parent, const std::string& name,
                               const std::string& sprite, const std::string& label, float y) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    Place(go, {0.5f, 0.5f}, {640, 140}, {0, y});
    auto* image = AddImage(go, sprite, engine::Color(1, 1, 1, 1), true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    engine::GameObject* labelGo = engine::GameObject::Create("Label", go->transform());
    labelGo->AddComponent<engine::RectTransform>()->Stretch();
    AddText(labelGo, label, 48, engine::Color(1, 1, 1, 1))->fontStyle =
        engine::Text::FontStyle::Bold;
    return button;
}

} // namespace

// Children are added from back to front: the fade covers the scenery, buttons and bar, and the
// pop-ups come after it so that a notice stays visible above the fade.
S_LogInUIController* S_LogInUIController::Create(engine::Transform* canvas) {
    const engine::Color white(1, 1, 1, 1);
    engine::GameObject* root = engine::GameObject::Create("LogIn", canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->SetActive(false);

    engine::GameObject* back = engine::GameObject::Create("Background", root->transform());
    back->AddComponent<engine::RectTransform>()->Stretch();
    AddImage(back, "Shape_White", engine::Color(0.53f, 0.78f, 0.96f, 1));

    engine::GameObject* ground = engine::GameObject::Create("Ground", root->transform());
    auto* groundRect = ground->AddComponent<engine::RectTransform>();
    // Stretched along the bottom edge. With a height of 420, a centre at 210 puts the lower side
    // exactly on the screen's edge.
    groundRect->SetAnchors({0, 0}, {1, 0});
    groundRect->SetSizeDelta({0, 420});
    groundRect->SetAnchoredPosition({0, 210});
    AddImage(ground, "Tower_Ground", white, true);

    engine::GameObject* title = engine::GameObject::Create("Title", root->transform());
    Place(title, {0.5f, 0.72f}, {900, 520}, {0, 0});
    title->SetActive(false);
    engine::GameObject* roof = engine::GameObject::Create("Roof", title->transform());
    Place(roof, {0.5f, 1}, {360, 240}, {0, -120});
    AddImage(roof, "Tower_Roof", white);
    engine::GameObject* titleText = engine::GameObject::Create("TitleText", title->transform());
    Place(titleText, {0.5f, 0}, {900, 200}, {0, 120});
    // Deep navy: a pale title would melt into the sky behind it.
    AddText(titleText, Translate::Text("게임타이틀"), 140, engine::Color(0.11f, 0.2f, 0.42f, 1))
        ->fontStyle = engine::Text::FontStyle::Bold;

    engine::GameObject* busy = engine::GameObject::Create("LoadingImage", root->transform());
    Place(busy, {0.5f, 0.3f}, {120, 120}, {0, 0});
    AddImage(busy, "Glyph_Refresh", white);

    auto* guest = AddLoginButton(root->transform(), "AnonymousLogInButton", "Button_Green",
                                 Translate::Text("게스트로그인"), -260);
    auto* play = AddLoginButton(root->transform(), "GooglePlayLogInButton", "Button_Blue",
                                Translate::Text("구글플레이"), -440);
    auto* ios = AddLoginButton(root->transform(), "GameCenterLogInButton", "Button_Gray",
                               Translate::Text("게임센터"), -620);

    engine::GameObject* bar = engine::GameObject::Create("LoadingBar", root->transform());
    Place(bar, {0.5f, 0.12f}, {800, 56}, {0, 0});
    auto* barBack = AddImage(bar, "Gauge_Back", white, true);
    engine::GameObject* front = engine::GameObject::Create("Front", bar->transform());
    auto* frontRect = front->AddComponent<engine::RectTransform>();
    // Anchored and pivoted at the left, so sizeDelta.x is the bar's real width and growth goes to
    // the right. The 800 set here equals the bar's width and is what LaunchCor later stores as the
    // full gauge.
    frontRect->SetAnchors({0, 0}, {0, 1});
    frontRect->SetPivot({0, 0.5f});
    frontRect->SetSizeDelta({800, 0});
    auto* frontImage = AddImage(front, "Gauge_Fill_Gold", white, true);

    engine::GameObject* status = engine::GameObject::Create("LoadingText", root->transform());
    Place(status, {0.5f, 0.12f}, {1000, 80}, {0, -80});
    auto* statusText = AddText(status, "", 40, white);

    engine::GameObject* fade = engine::GameObject::Create("FadeImage", root->transform());
    fade->AddComponent<engine::RectTransform>()->Stretch();
    // Starts opaque black and is cleared by LaunchCor once the network is there.
    auto* fadeImg = AddImage(fade, "Shape_White", engine::Color(0, 0, 0, 1));
    // The image covers the whole screen even when transparent, so as a raycast target it would
    // catch presses meant for the login buttons.
    fadeImg->raycastTarget = false;

    engine::GameObject* popUps = engine::GameObject::Create("PopUps", root->transform());
    popUps->AddComponent<engine::RectTransform>()->Stretch();
    popUps->AddComponent<S_PopUpController>();
    auto* notice = UI_PopUp_ButtonNotice::Create(popUps->transform());

    auto* c = root->AddComponent<S_LogInUIController>();
    c->fadeImage = fadeImg;
    c->loadingText = statusText;
    c->loadingImage = busy;
    c->anonymouslyLogInButton = guest;
    c->aosLogInButton = play;
    c->iosLogInButton = ios;
    c->titleAnimationObject = title;
    c->buttonNoticePopUp = notice;
    c->loadingBarFront = frontImage;
    c->loadingBarBack = barBack;
    c->loadingBarFrontRect = frontRect;
    ui_build::OnClick(guest, c, &S_LogInUIController::ClickSignInAnonymously);
    ui_build::OnClick(play, c, &S_LogInUIController::ClickSignInGooglePlay);
    ui_build::OnClick(ios, c, &S_LogInUIController::ClickSignInGameCenter);
    // Activated only after the references and click bindings are set: Awake writes the first
    // status through loadingText, and SetStatus silently skips a missing text.
    root->SetActive(true);
    return c;
}
