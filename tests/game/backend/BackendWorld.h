#pragma once
// A headless game with the backend managers on one persistent object, talking to a real
// backend on loopback. Pumping steps frames of zero game time, so nothing times out while
// a test waits for the backend; tests that want time to pass step it themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/backend/firebase/FirebaseFunctionManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/core/M_GameManager.h"
#include "game/core/VarList.h"
#include "support/BlockingDb.h"
#include "support/LoopbackBackend.h"

namespace backendtest {

using namespace std::chrono_literals;
using Json = nlohmann::json;

inline constexpr auto kDeadline = testsupport::kPumpDeadline;
using testsupport::PumpUntil;

// Waits in real time, without a frame, until the manager holds `count` queued callbacks.
inline bool WaitQueued(const FirebaseManagerBase& manager, std::size_t count = 1,
                       std::chrono::milliseconds deadline = kDeadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (manager.PendingCallBackCount() < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// One install of the game: its own data folder, its own managers.
class GameInstall {
public:
    GameInstall(testsupport::LoopbackBackend& backend, const std::string& name,
                const std::string& baseUrl = {})
        : backend_(backend), folder_(backend.ClientFolder(name)) {
        std::filesystem::create_directories(folder_);
        engine::Services::UsePersistentDataFolder(folder_);
        Debug::SetEchoToStderr(false);
        engine::GameObject* go = engine::GameObject::Create("Backend");
        engine::DontDestroyOnLoad(go);
        game = go->AddComponent<M_GameManager>();
        core = go->AddComponent<FirebaseCoreManager>();
        auth = go->AddComponent<FirebaseAuthManager>();
        db = go->AddComponent<FirebaseDBManager>();
        functions = go->AddComponent<FirebaseFunctionManager>();
        facade = go->AddComponent<M_FirebaseManager>();
        platform = go->AddComponent<M_PlatformLoginManager>();
        core->authManager = auth;
        core->dbManager = db;
        core->functionManager = functions;
        core->Configure(baseUrl.empty() ? backend.BaseUrl() : baseUrl, folder_ / "cloud");
        UsePlayGamesAccount("local-player");
        driver_.Step(0); // Start runs, so late update drains from now on
    }
    ~GameInstall() {
        VarList::SetIsActiveVipReader(nullptr);
        VarList::SetLocationReader(nullptr);
    }

    engine::Driver& driver() { return driver_; }
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline) {
        return PumpUntil(driver_, done, deadline);
    }

    // The Play Games account this install plays as (signing with the backend's secret).
    // Codes carry the second they were issued and the backend takes each once, so every
    // install of the test process draws its seconds from one counter (a little in the past).
    void UsePlayGamesAccount(const std::string& account) {
        playgames::PlatformSettings s;
        s.accountId = account;
        s.secretFile = backend_.PlayGamesSecretFile();
        s.nowSeconds = [] {
            static std::atomic<std::int64_t> last{std::time(nullptr) - 500};
            return ++last;
        };
        platform->Configure(s);
    }
    std::string PlayGamesCode() {
        bool ok = false;
        platform->AuthenticateLocalUser([&](bool success) { ok = success; });
        EXPECT_TRUE(ok);
        return platform->GetServerAuthCode();
    }

    // Starts the backend client and waits for its answer.
    bool Start() {
        int outcome = 0;
        core->Init([&] { outcome = 1; }, [&] { outcome = -1; });
        EXPECT_TRUE(Pump([&] { return outcome != 0; })) << "no answer to the start";
        return outcome == 1;
    }
    std::string SignInAnonymously() {
        int outcome = 0;
        auth->SignInAnonymouslyAsync([&] { outcome = 1; }, [&] { outcome = -1; });
        EXPECT_TRUE(Pump([&] { return outcome != 0; }));
        EXPECT_EQ(outcome, 1);
        return VarList::GetUid();
    }
    std::string SignInPlayGames() {
        int outcome = 0;
        auth->SignGooglePlayAsync(
            PlayGamesCode(), [&] { outcome = 1; }, [&] { outcome = -1; });
        EXPECT_TRUE(Pump([&] { return outcome != 0; }));
        EXPECT_EQ(outcome, 1);
        return VarList::GetUid();
    }

    // Blocking reads and writes through the managers, for setting up and checking.
    Json Read(FBDBType type, const std::string& path) {
        return testsupport::BlockingRead(driver_, *db, type, path);
    }
    bool Write(FBDBType type, const Json& updates) {
        return testsupport::BlockingWrite(driver_, *db, type, updates);
    }

    M_GameManager* game = nullptr;
    FirebaseCoreManager* core = nullptr;
    FirebaseAuthManager* auth = nullptr;
    FirebaseDBManager* db = nullptr;
    FirebaseFunctionManager* functions = nullptr;
    M_FirebaseManager* facade = nullptr;
    M_PlatformLoginManager* platform = nullptr;

private:
    testsupport::LoopbackBackend& backend_;
    std::filesystem::path folder_;
    engine::Driver driver_;
};

// A backend and one started install; most tests sign in first.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::ClearCaptured();
        install = std::make_unique<GameInstall>(backend, "player");
        ASSERT_TRUE(install->Start());
    }
    void TearDown() override { install.reset(); }

    testsupport::LoopbackBackend backend;
    std::unique_ptr<GameInstall> install;
};

} // namespace backendtest
