#pragma once
// A headless game with the player record on the real save facade, talking to a backend on
// loopback: the backend managers, the clock (set by hand, never fetched), the data manager
// with the real data sheets, and a signed-in anonymous player. Pumping steps frames of zero
// game time, so nothing times out while a test waits for the backend.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/backend/firebase/FirebaseFunctionManager.h"
#include "game/core/GlobalFunc.h"
#include "game/core/M_GameManager.h"
#include "game/core/VarList.h"
#include "game/marketing/MarketingContext.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordWriter.h"
#include "services/cloud/DataSnapshot.h"
#include "support/BlockingDb.h"
#include "support/LoopbackBackend.h"

namespace recordtest {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// A date-time that must exist.
inline DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    auto t = DateTime::FromParts(year, month, day, hour, minute, second);
    EXPECT_TRUE(t.has_value());
    return t.value_or(DateTime());
}

// The engine's integer draws answer from a script (then the minimum of the range); every
// range asked is kept. Float draws answer their minimum.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::deque<int> draws = {}) {
        auto source = std::make_unique<Source>();
        source->draws = std::move(draws);
        source_ = source.get();
        previous_ = engine::Random::SetSource(std::move(source));
    }
    ~ScriptedRandom() { engine::Random::SetSource(std::move(previous_)); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void Push(std::initializer_list<int> draws) {
        source_->draws.insert(source_->draws.end(), draws);
    }
    // (min, max) of every integer draw so far.
    const std::vector<std::pair<int, int>>& Asked() const { return source_->asked; }
    std::size_t Left() const { return source_->draws.size(); }

private:
    struct Source : engine::IRandomSource {
        std::deque<int> draws;
        std::vector<std::pair<int, int>> asked;
        int Range(int min, int max) override {
            asked.emplace_back(min, max);
            if (draws.empty())
                return min;
            const int v = draws.front();
            draws.pop_front();
            return v;
        }
        float Range(float min, float) override { return min; }
        float Value() override { return 0; }
    };
    Source* source_ = nullptr;
    std::unique_ptr<engine::IRandomSource> previous_;
};

// A whole stored record as the game writes it, every time (daily parts, free hearts,
// heart regeneration, country reward) at `stamp`.
inline Json StoredRecord(DateTime stamp) {
    const std::string t = stamp.ToString();
    Json sale = Json::object();
    sale["ds0"] = {{"type", 0},     {"amount", 100}, {"price", 0},
                   {"useAsset", 0}, {"itemId", 0},   {"isBought", true}};
    sale["ds1"] = {{"type", 2},     {"amount", 1}, {"price", 400},
                   {"useAsset", 0}, {"itemId", 1}, {"isBought", false}};
    return Json{
        {"name", "Stored"},
        {"isCompletedTutorial", true},
        {"isCompletedFirstMission", false},
        {"isActiveVip", false},
        {"coin", 5000},
        {"gem", 40},
        {"heart", 3},
        {"key", 7},
        {"creatingHeartNow", true},
        {"createHeartCompleteTime", t},
        {"freeHeartLastUpdate", t},
        {"freeHeartRemainCount", 2},
        {"bestScore", 1000},
        {"gainedRewardScore", 0},
        {"lastLogin", t},
        {"gainedCountryRewardTime", t},
        {"achievement",
         {{"a5", {{"achievementId", 5}, {"nowProcessValue", 40}, {"nowProcessIndex", 1}}}}},
        {"dailyAchievement",
         {{"list",
           {{"d5", {{"achievementId", 5}}},
            {"d6", {{"achievementId", 6}}},
            {"d7", {{"achievementId", 7}}},
            {"d8", {{"achievementId", 8}}}}},
          {"isRefresh", false},
          {"updateTime", t}}},
        {"dailySale", {{"updateTime", t}, {"isRefresh", true}, {"list", sale}}},
        {"dailyProduct", {{"type", 3}, {"updateTime", t}, {"lastBuy", t}}},
        {"building", {{"f0", {{"floorNumber", 0}}}}},
    };
}

class RecordWorld {
public:
    explicit RecordWorld(DateTime now = At(2025, 3, 5, 12, 0, 0))
        : folder_(backend_.ClientFolder("player")) {
        std::filesystem::create_directories(folder_);
        engine::Services::UsePersistentDataFolder(folder_);
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        RecordWriter::Reset();
        engine::GameObject* go = engine::GameObject::Create("Managers");
        engine::DontDestroyOnLoad(go);
        go->AddComponent<M_GameManager>();
        core = go->AddComponent<FirebaseCoreManager>();
        auth = go->AddComponent<FirebaseAuthManager>();
        db = go->AddComponent<FirebaseDBManager>();
        go->AddComponent<FirebaseFunctionManager>();
        facade = go->AddComponent<M_FirebaseManager>();
        clock = go->AddComponent<M_TimeManager>();
        data = go->AddComponent<M_DataManager>();
        core->authManager = auth;
        core->dbManager = db;
        core->Configure(backend_.BaseUrl(), folder_ / "cloud");
        SetNow(now);
        driver_.Step(0);
        int outcome = 0;
        core->Init([&] { outcome = 1; }, [&] { outcome = -1; });
        EXPECT_TRUE(Pump([&] { return outcome != 0; }));
        EXPECT_EQ(outcome, 1) << "the backend client did not start";
        outcome = 0;
        auth->SignInAnonymouslyAsync([&] { outcome = 1; }, [&] { outcome = -1; });
        EXPECT_TRUE(Pump([&] { return outcome != 0; }));
        EXPECT_EQ(outcome, 1) << "no anonymous sign-in";
        uid = VarList::GetUid();
        EXPECT_FALSE(uid.empty());
        facade->loadingCoverOn.Subscribe([this] { batches.push_back(facade->SaveTargetData()); });
    }
    ~RecordWorld() {
        RecordWriter::Reset();
        C_DBUser::SetAchievementRewardAlarmHook(nullptr);
        GlobalFunc::SetAssetAmountSource(nullptr);
        VarList::SetIsActiveVipReader(nullptr);
        MarketingContext::Reset();
    }
    RecordWorld(const RecordWorld&) = delete;
    RecordWorld& operator=(const RecordWorld&) = delete;

    engine::Driver& driver() { return driver_; }
    testsupport::LoopbackBackend& backend() { return backend_; }
    C_DBUser& user() { return *data->DBUser(); }
    std::shared_ptr<C_DBUser> userPtr() {
        return std::dynamic_pointer_cast<C_DBUser>(data->dbUser);
    }

    // The server clock, by hand: NowTime is exactly this until the next call.
    void SetNow(DateTime now) {
        clock->nowTime = now;
        clock->timer = 0;
    }

    bool Pump(const std::function<bool()>& done,
              std::chrono::milliseconds deadline = testsupport::kPumpDeadline) {
        return testsupport::PumpUntil(driver_, done, deadline);
    }
    // Until no batch is in flight and no change waits for one.
    bool Settle() {
        return Pump([&] {
            return facade->InFlightBatchCount() == 0 && RecordWriter::WaitingChangeCount() == 0;
        });
    }

    // The user-database path of a key of this player's record ("coin" -> "users/<uid>/coin").
    std::string UserPath(const std::string& rest = {}) const {
        return "users/" + uid + (rest.empty() ? "" : "/" + rest);
    }

    // Blocking read and write of the User database, for setting up and checking.
    Json Read(const std::string& path, FBDBType type = FBDBType::User) {
        return testsupport::BlockingRead(driver_, *db, type, path);
    }
    Json ReadUser() { return Read(UserPath()); }
    void WriteUser(const Json& record) {
        EXPECT_TRUE(
            testsupport::BlockingWrite(driver_, *db, FBDBType::User, Json{{UserPath(), record}}))
            << "writing the record";
    }

    // The next batch sent is refused by the backend as a whole: it also writes a key that
    // no database may hold.
    void FailNextBatch() {
        facade->UpdateSaveData(Json{{UserPath("bad#key"), 1}}, nullptr, nullptr);
    }

    // The paths of a batch, without the "users/<uid>/" prefix, in sorted order.
    std::vector<std::string> Keys(const Json& batch) const {
        std::vector<std::string> keys;
        const std::string prefix = "users/" + uid + "/";
        for (const auto& [path, value] : batch.items())
            keys.push_back(path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path);
        return keys;
    }

    // Log lines (any level) that contain the fragment.
    static int CountLog(const std::string& fragment) {
        int count = 0;
        for (const auto& entry : Debug::Captured())
            count += entry.text.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }

    FirebaseCoreManager* core = nullptr;
    FirebaseAuthManager* auth = nullptr;
    FirebaseDBManager* db = nullptr;
    M_FirebaseManager* facade = nullptr;
    M_TimeManager* clock = nullptr;
    M_DataManager* data = nullptr;
    std::string uid;
    // Every batch the facade sent, as {normalised path: value}, in sending order.
    std::vector<Json> batches;

private:
    testsupport::LoopbackBackend backend_;
    std::filesystem::path folder_;
    engine::Driver driver_;
};

} // namespace recordtest
