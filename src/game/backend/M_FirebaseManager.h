#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Signal.h"
#include "game/backend/firebase/FBDBType.h"
#include "game/core/L_Singletone.h"

class FirebaseDBManager;

// The game's face of the backend: record writes are staged here and sent as one batched
// multi-path update, screens read through it, and it runs the leaderboard and country
// score transactions.
class M_FirebaseManager : public L_Singletone<M_FirebaseManager> {
public:
    // Runs once on the main thread: true when the transaction committed.
    using TransactionCallBack = std::function<void(bool committed)>;

    // Raised around every batch in flight; emptied whenever a scene unloads.
    engine::Signal<> loadingCoverOn;
    engine::Signal<> loadingCoverOff;

    // What the leaderboards read of the player record and of the location service, at the
    // moment of the request. Unset: no name (the backend refuses such an entry) and no
    // country (the world entry then has no "country", the country updates are skipped).
    std::function<std::string()> userNameSource;
    std::function<std::string()> countryCodeSource;

    // Stages {path: value} pairs (a path staged again takes the later value, also when it
    // is written with doubled separators or as a parent or child of a staged path) and
    // appends the callbacks to the staged chains; an empty object stages only the
    // callbacks. Nothing is sent. A pair outside the signed-in player's record ("users/" +
    // uid), such as a user path built with nobody signed in, drops the whole call with a
    // log line: its failed callback runs at once, its success callback never.
    void UpdateSaveData(const nlohmann::json& data, CallBack successCallBack,
                        CallBack failedCallBack);
    // Sends everything staged as one update of `dbType`: cover on, then on the answer (or
    // the time-out) cover off and the batch's success or failed chain. Nothing staged:
    // nothing happens.
    void SaveDataAtOnce(FBDBType dbType);

    void LoadData(FBDBType dbType, const std::string& path,
                  DataSnapShotValueCallBack dataSnapShotValueCallBack, CallBack successCallBack,
                  CallBack failedCallBack);
    // Reads the signed-in player's record; with nobody signed in fails at once.
    void CheckExistUser(DataSnapShotValueCallBack resultCallBack, CallBack successCallBack,
                        CallBack failedCallback);

    // Puts the player's entry on "ranking" or on "countryRanking/" + the country code.
    void UpdateLeaderBoard(std::int64_t myScore, bool isCountryRanking,
                           TransactionCallBack callback);
    // Adds nowBestScore − beforeBestScore to "countryScore/" + code, exactly.
    void UpdateCountryScore(std::int64_t beforeBestScore, std::int64_t nowBestScore,
                            const std::string& countryCode, TransactionCallBack callback);

    void SignInAnonymously(CallBack successCallBack, CallBack failedCallBack);
    void SignInGameCenter(CallBack successCallBack, CallBack failedCallBack);
    void SignInGooglePlay(CallBack successCallBack, CallBack failedCallBack);

    // The staged pairs, by normalised path, in staging order.
    nlohmann::json SaveTargetData() const;
    std::size_t StagedCount() const { return saveTargetData.size(); }
    std::size_t InFlightBatchCount() const { return inFlight; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Batch;

    bool Stage(const std::string& path, const nlohmann::json& value);
    void RunTransaction(const std::string& path,
                        std::function<std::optional<nlohmann::json>(const nlohmann::json&)> change,
                        TransactionCallBack callback);
    static FirebaseDBManager* DB();

    std::vector<std::pair<std::string, nlohmann::json>> saveTargetData;
    std::vector<CallBack> successCallBack;
    std::vector<CallBack> failedCallBack;
    std::size_t inFlight = 0;
    engine::SubscriptionId sceneUnloaded = 0;
};
