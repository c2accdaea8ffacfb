#pragma once
// The whole game, headless, from the boot scene, against a real backend on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/login/S_LogInUIController.h"
#include "game/player/M_DataManager.h"
#include "game/scenes/GameScenes.h"
#include "support/LoopbackBackend.h"
#include "support/bot/ScreenWalk.h"

namespace launchtest {

using namespace std::chrono_literals;
using State = S_LogInUIController::LaunchState;

// Frames of 10 ms with a short real pause, so a backend answer arrives long before any
// 20-second game-time deadline could run out by accident.
inline constexpr double kFrame = 0.01;

inline bool IsOpen(const std::string& popUpId) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen(popUpId);
}

class LaunchWorld {
public:
    // `extra` settings are merged over the backend's (for example a loopback IP lookup).
    explicit LaunchWorld(testsupport::LoopbackBackend& backend, const std::string& install,
                         std::string backendUrl = {}, const nlohmann::json& extra = {})
        : folder_(backend.ClientFolder(install)) {
        std::filesystem::create_directories(folder_);
        engine::Services::UsePersistentDataFolder(folder_);
        Debug::SetEchoToStderr(false);
        std::string error;
        nlohmann::json values = {
            {"backend", {{"url", backendUrl.empty() ? backend.BaseUrl() : backendUrl}}},
            {"playGames", {{"secretFile", backend.PlayGamesSecretFile().string()}}}};
        if (extra.is_object())
            values.merge_patch(extra);
        auto settings = engine::Settings::FromJson(values, &error);
        EXPECT_TRUE(settings) << error;
        RegisterGameScenes(&*settings);
        engine::SceneManager::LoadScene(0);
    }

    engine::Driver& driver() { return driver_; }

    // Steps frames until `done` holds or `maxFrames` have run.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(1ms);
            driver_.Step(kFrame);
        }
        return done();
    }
    // Steps `seconds` of game time at once frame by frame, without pauses.
    void Advance(double seconds) {
        for (double t = 0; t < seconds; t += 0.25)
            driver_.Step(0.25);
    }

    // A player past the lobby tutorial: call before the lobby starts. Such a player is asked
    // for a name at the lobby's start (AnswerSetName), as a real one is.
    static void SkipLobbyTutorial() {
        M_DataManager::Instance()->SetTutorialProgress(TutorialProgress::Complete);
    }
    // Waits for "SetName", enters `name` and confirms; true once the entry has closed.
    bool AnswerSetName(const std::string& name = "Tester") {
        return testsupport::AnswerSetName(
            [this](const std::function<bool()>& done) { return StepUntil(done); }, name);
    }

    static S_LogInUIController* Login() { return S_LogInUIController::Instance(); }
    static bool InState(State s) { return Login() && Login()->state() == s; }
    static bool InLobby() { return engine::SceneManager::GetActiveScene().name() == "Lobby"; }
    static FirebaseAuthManager* Auth() {
        auto* core = FirebaseCoreManager::Instance();
        return core ? core->AuthManager() : nullptr;
    }

private:
    engine::Driver driver_;
    std::filesystem::path folder_;
};

// The lobby is loaded and its start sequence has run.
inline bool LobbyStarted() {
    S_LobbyUIController* lobby = S_LobbyUIController::Instance();
    return LaunchWorld::InLobby() && lobby && lobby->IsStartSequenceDone();
}

} // namespace launchtest
