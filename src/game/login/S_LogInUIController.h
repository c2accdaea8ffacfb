#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/L_Singletone.h"
#include "game/login/ILaunchRecord.h"

class UI_PopUp_ButtonNotice;

// Runs the cold start from the login scene to the lobby: network, privacy step, server
// time, backend start, app-version check, sign-in, the player record and the lobby load.
// Every wait that a failure might never end has a deadline; a step that fails or runs out
// shows a notice whose button retries that step, and which nothing else puts away.
class S_LogInUIController : public L_Singletone<S_LogInUIController> {
public:
    enum class LaunchState {
        WaitingForNetwork,
        WaitingForServerTime,
        StartingBackend,
        ReadingCommon,
        UpdateNotice, // the app is too old: the sequence ends here
        SigningIn,
        LoginButtons, // waiting for a press
        ReadingRecord,
        CreatingRecord,
        LoadingLobby,
        RetryNotice, // a step failed; its retry waits for the notice's button
    };

    // The record the login loads or creates (shared with whoever owns it for the run).
    static void SetLaunchRecord(std::shared_ptr<ILaunchRecord> record);
    static std::shared_ptr<ILaunchRecord> LaunchRecord();

    // Scene references.
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::GameObject> loadingImage;
    engine::Ref<engine::Button> anonymouslyLogInButton;
    engine::Ref<engine::Button> aosLogInButton;
    engine::Ref<engine::Button> iosLogInButton; // never shown on this platform
    engine::Ref<engine::GameObject> titleAnimationObject;
    engine::Ref<UI_PopUp_ButtonNotice> buttonNoticePopUp;
    engine::Ref<engine::Image> loadingBarFront;
    std::vector<engine::Ref<engine::Image>> loadingBarTail;
    engine::Ref<engine::Image> loadingBarBack;
    engine::Ref<engine::RectTransform> loadingBarFrontRect;

    float firstWidthLoadingBarFront = 0;
    float targetLoadingGaugeFillRate = 0;
    bool isGetTime = false;

    // The login buttons.
    void ClickSignInAnonymously();
    void ClickSignInGooglePlay();
    void ClickSignInGameCenter();

    LaunchState state() const { return state_; }
    // Builds the login scene's view and controller under `canvas`.
    static S_LogInUIController* Create(engine::Transform* canvas);

    // The steps (public for the scene's bindings and the record's callback).
    void LoadApplicationVer(const nlohmann::json& root);
    void LoadUserData();
    void TrySignInAnonymous(bool isAuto);
    void TrySignInGooglePlay(bool isAuto);
    void SuccessSignIn(bool isAuto);
    void FailedSignIn();
    void CheckExistUser(const nlohmann::json& userData, bool exists);
    void CheckSuccess();
    void CheckFailed();
    void ControlActiveLoginButtons(bool isActive);
    void ControlActiveLoadingBar(bool isActive);
    void GoToLobby();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine LaunchCor();
    engine::Routine SetGaugeCor();
    engine::Routine GoToLobbyCor();
    engine::Routine DeadlineCor();

    // Enters a state; a new attempt makes every answer of an earlier one stale.
    void Enter(LaunchState next);
    // A callback that runs `fn` only while this controller lives and the attempt is current.
    std::function<void()> Guard(std::function<void()> fn);
    void AskServerTime();
    void StartBackend();
    void ReadCommon();
    void ShowRetry(std::function<void()> retry);
    void OnDeadline();
    void SetStatus(const char* wordId);

    LaunchState state_ = LaunchState::WaitingForNetwork;
    unsigned attempt_ = 0;
    double enteredAt_ = 0;
    bool launchCorDone_ = false;
};

const char* ToString(S_LogInUIController::LaunchState state);
