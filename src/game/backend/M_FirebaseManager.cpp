/*
 * Writes to the player's record collect in saveTargetData and two callback lists until
 * SaveDataAtOnce moves them into a batch of their own and hands the data to the database manager,
 * whose answer ends that batch. Stage keeps the collected paths free of overlap, so they can go
 * out as a single update. Reads, ranking transactions and sign-ins look up their manager at the
 * time of the call and report failure through the caller's callback when it is absent.
 * RankingTransactions computes the new ranking values, while RunTransaction carries them into the
 * cloud database and queues the outcome.
 */
#include "game/backend/M_FirebaseManager.h"

#include <exception>

#include "game/backend/RankingTransactions.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/core/VarList.h"
#include "services/cloud/DataPath.h"

namespace {

// Runs every callback of a chain, each once, even when one throws.
void RunChain(const std::vector<CallBack>& chain) {
    // The catch sits inside the loop, so a std::exception from one callback ends that callback
    // alone and the next one still runs.
    for (const CallBack& callBack : chain) {
        try {
            callBack();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A save callback failed: ") + e.what());
        }
    }
}

// Null when the core manager or its auth manager is absent. The sign-in methods turn that into an
// immediate failed callback.
FirebaseAuthManager* Auth() {
    FirebaseCoreManager* core = FirebaseCoreManager::Instance();
    return core ? core->AuthManager() : nullptr;
}

} // namespace

// The callbacks that belong to one send. Both answer handlers share it through a shared_ptr, so it
// outlives the call that made it and callbacks staged later cannot slip into it.
struct M_FirebaseManager::Batch {
    std::vector<CallBack> success;
    std::vector<CallBack> failed;
};

void M_FirebaseManager::Awake() {
    // An instance that is refused here never subscribes, so its sceneUnloaded stays 0 and
    // OnDestroy has nothing to undo.
    if (!AwakeSingleton())
        return;
    // A screen that is gone must not be called: drop every cover handler at each unload.
    sceneUnloaded = engine::SceneManager::sceneUnloaded().Subscribe([this](engine::Scene) {
        loadingCoverOn.Clear();
        loadingCoverOff.Clear();
    });
}

void M_FirebaseManager::OnDestroy() {
    // The subscribed lambda holds a bare `this`, so it has to be removed before the object goes.
    // Zero means there is no subscription.
    if (sceneUnloaded != 0) {
        engine::SceneManager::sceneUnloaded().Unsubscribe(sceneUnloaded);
        sceneUnloaded = 0;
    }
}

FirebaseDBManager* M_FirebaseManager::DB() {
    FirebaseCoreManager* core = FirebaseCoreManager::Instance();
    return core ? core->DBManager() : nullptr;
}

// ---- the save facade ------------------------------------------------------------------

bool M_FirebaseManager::Stage(const std::string& path, const nlohmann::json& value) {
    namespace dp = cloud::datapath;
    // Paths are compared as segments, not as text, so different spellings of one place meet and
    // "a/b" does not count as a parent of "a/bc".
    dp::Segments segments = dp::Split(path);
    if (segments.empty())
        return false;
    // One update may not hold a path twice, nor a path and one below it (the backend refuses
    // the whole batch): the later write of a place wins, whichever of them is the deeper.
    for (auto it = saveTargetData.begin(); it != saveTargetData.end();) {
        dp::Segments staged = dp::Split(it->first);
        if (staged == segments) {
            it->second = value;
            return true;
        }
        // The new value replaces the whole subtree, so a staged child is dropped. The walk goes on
        // because several children may be staged: with "a/b" and "a/c" waiting, a write to "a"
        // removes both and is then appended.
        if (dp::IsPrefix(segments, staged)) {
            it = saveTargetData.erase(it);
            continue;
        }
        // A parent is already staged, so the value is written inside the parent's JSON at the
        // remaining segments. With "a" staged, a write to "a/b/c" sets "b/c" within it. Returning
        // here is enough: staged paths never overlap, so no other entry can be related to this
        // one.
        if (dp::IsPrefix(staged, segments)) {
            dp::Assign(it->second, dp::Tail(segments, staged.size()), value);
            return true;
        }
        ++it;
    }
    saveTargetData.emplace_back(dp::Join(segments), value);
    return true;
}

void M_FirebaseManager::UpdateSaveData(const nlohmann::json& data, CallBack successCallBack,
                                       CallBack failedCallBack) {
    namespace dp = cloud::datapath;
    if (!data.is_object()) {
        Debug::LogWarning("A save needs an object of {path: value} pairs: dropped.");
        if (failedCallBack)
            failedCallBack();
        return;
    }
    // Record writes belong in the signed-in player's own record. A path built with nobody
    // signed in is empty (or, once a key is appended to it, lies outside "users/<uid>"):
    // staging it would write into the database's root or beside every player's record.
    std::string uid = VarList::GetUid();
    // The user path and the uid are split together, so the record is a list of segments, and a uid
    // that merely begins with this one does not pass the prefix test below.
    dp::Segments record = dp::Split(std::string(VarList::FBDBUserPath) + uid);
    // All pairs are checked before the first is staged. Staging inside this loop would leave half
    // of a refused call waiting for the next send.
    for (const auto& [path, value] : data.items()) {
        if (uid.empty() || !dp::IsPrefix(record, dp::Split(path))) {
            Debug::LogWarning("A save outside the signed-in player's record was dropped: \"" +
                              path + "\"" + (uid.empty() ? " (nobody is signed in)." : "."));
            if (failedCallBack)
                failedCallBack();
            return;
        }
    }
    for (const auto& [path, value] : data.items())
        Stage(path, value);
    // Empty callbacks are left out here because RunChain calls its entries without testing them.
    if (successCallBack)
        this->successCallBack.push_back(std::move(successCallBack));
    if (failedCallBack)
        this->failedCallBack.push_back(std::move(failedCallBack));
}

// Builds a flat object whose keys are whole paths, such as {"users/u1/a": 1}, and not a nested
// tree. Stage has already removed duplicates, so no entry overwrites another.
nlohmann::json M_FirebaseManager::SaveTargetData() const {
    nlohmann::json data = nlohmann::json::object();
    for (const auto& [path, value] : saveTargetData)
        data[path] = value;
    return data;
}

void M_FirebaseManager::SaveDataAtOnce(FBDBType dbType) {
    // Callbacks staged without any data stay in their lists and leave with the next batch that has
    // some.
    if (saveTargetData.empty())
        return;
    loadingCoverOn.Fire();
    nlohmann::json updates = SaveTargetData();
    auto batch = std::make_shared<Batch>();
    // The lists and the data are emptied before the request starts. A callback that stages a new
    // save, even one run at once by the failure path below, therefore adds to the next batch and
    // not to this one.
    batch->success.swap(successCallBack);
    batch->failed.swap(failedCallBack);
    saveTargetData.clear();
    ++inFlight;
    // The record's own callbacks run even if this manager is gone; only the cover needs it.
    engine::Ref<M_FirebaseManager> self(this);
    // Ends the batch on either answer. The count and the cover are settled before the callbacks
    // run, so a callback that starts another save raises the cover again after this batch has
    // lowered it.
    auto end = [self, batch](bool success) {
        if (M_FirebaseManager* manager = self.get()) {
            --manager->inFlight;
            manager->loadingCoverOff.Fire();
        }
        // The chosen chain moves to a local and both lists are cleared before anything runs, so
        // the batch no longer holds the callbacks or what they captured.
        std::vector<CallBack> chain =
            success ? std::move(batch->success) : std::move(batch->failed);
        batch->success.clear();
        batch->failed.clear();
        RunChain(chain);
    };
    FirebaseDBManager* db = DB();
    // The cover is already on and the batch already counted, so this exit must also go through
    // `end`. A plain return would leave the cover up and lose the callbacks.
    if (!db) {
        Debug::LogWarning("No database manager: the save failed.");
        end(false);
        return;
    }
    db->SaveDataAtOnce(
        dbType, updates, [end] { end(true); }, [end] { end(false); });
}

void M_FirebaseManager::LoadData(FBDBType dbType, const std::string& path,
                                 DataSnapShotValueCallBack dataSnapShotValueCallBack,
                                 CallBack successCallBack, CallBack failedCallBack) {
    FirebaseDBManager* db = DB();
    if (!db) {
        Debug::LogWarning("No database manager: the read failed.");
        if (failedCallBack)
            failedCallBack();
        return;
    }
    db->LoadData(dbType, path, std::move(dataSnapShotValueCallBack), std::move(successCallBack),
                 std::move(failedCallBack));
}

void M_FirebaseManager::CheckExistUser(DataSnapShotValueCallBack resultCallBack,
                                       CallBack successCallBack, CallBack failedCallback) {
    // Checked before the path is built, since that path depends on the uid.
    if (VarList::GetUid().empty()) {
        if (failedCallback)
            failedCallback();
        return;
    }
    LoadData(FBDBType::User, VarList::FBDBUidPath(), std::move(resultCallBack),
             std::move(successCallBack), std::move(failedCallback));
}

// ---- ranking --------------------------------------------------------------------------

void M_FirebaseManager::RunTransaction(
    const std::string& path,
    std::function<std::optional<nlohmann::json>(const nlohmann::json&)> change,
    TransactionCallBack callback) {
    // Either a missing manager or a missing ranking database ends the call with callback(false),
    // at once and not through the queue.
    FirebaseDBManager* db = DB();
    cloud::Database* ranking = db ? db->GetDatabase(FBDBType::Ranking) : nullptr;
    if (!ranking) {
        Debug::LogWarning("No ranking database: \"" + path + "\" is not updated.");
        if (callback)
            callback(false);
        return;
    }
    ranking->RunTransaction(
        path,
        [change = std::move(change)](cloud::MutableData& data) {
            // `change` may be called again with a newer value, so it must work from its argument
            // alone and keep no state between runs. An empty result aborts and leaves the stored
            // value untouched.
            std::optional<nlohmann::json> next = change(data.Value());
            if (!next)
                return cloud::TransactionResult::Abort;
            data.SetValue(std::move(*next));
            return cloud::TransactionResult::Commit;
        },
        [queue = db->CallBackQueueHandle(), path, callback = std::move(callback)](
            const cloud::Error& error, bool committed, const cloud::DataSnapshot&) {
            if (error)
                Debug::LogWarning("Transaction on \"" + path + "\" failed: " + error.ToString());
            // An aborted transaction reports false even without an error, because success needs
            // both no error and a commit.
            if (callback)
                queue->Add([callback, ok = !error && committed] { callback(ok); });
        });
}

void M_FirebaseManager::UpdateLeaderBoard(std::int64_t myScore, bool isCountryRanking,
                                          TransactionCallBack callback) {
    std::string uid = VarList::GetUid();
    std::string countryCode = countryCodeSource ? countryCodeSource() : std::string();
    bool validCountry = RankingTransactions::IsCountryCode(countryCode);
    // A bad country code stops only the country board. The world board goes ahead, and MakeEntry
    // leaves the code out of the entry.
    if (uid.empty() || (isCountryRanking && !validCountry)) {
        Debug::LogWarning(uid.empty() ? "Nobody is signed in: the leaderboard is not updated."
                                      : "No valid country code: the country leaderboard is not "
                                        "updated.");
        if (callback)
            callback(false);
        return;
    }
    std::string name = userNameSource ? userNameSource() : std::string();
    nlohmann::json entry = RankingTransactions::MakeEntry(name, myScore, countryCode);
    std::string path = isCountryRanking
                           ? std::string(VarList::FBDBLoadCountryRankingPath) + "/" + countryCode
                           : std::string(VarList::FBDBLoadRankingPath);
    // Name, score and country are read once, before the transaction. The lambda holds copies, so a
    // repeated run puts in the same entry even if the sources have changed since.
    RunTransaction(
        path,
        [uid, entry, myScore](const nlohmann::json& board) {
            return RankingTransactions::PutLeaderBoardEntry(board, uid, entry, myScore,
                                                            VarList::rankingMaxCount);
        },
        std::move(callback));
}

void M_FirebaseManager::UpdateCountryScore(std::int64_t beforeBestScore, std::int64_t nowBestScore,
                                           const std::string& countryCode,
                                           TransactionCallBack callback) {
    if (!RankingTransactions::IsCountryCode(countryCode)) {
        Debug::LogWarning("No valid country code: the country score is not updated.");
        if (callback)
            callback(false);
        return;
    }
    // Both scores travel into the change, which applies their difference to whatever total is
    // stored at that run. A total read beforehand would lose additions made by other players in
    // between.
    RunTransaction(
        VarList::FBDBLoadCountryScorePath,
        [countryCode, beforeBestScore, nowBestScore](const nlohmann::json& scores) {
            return RankingTransactions::AddCountryScore(scores, countryCode, beforeBestScore,
                                                        nowBestScore);
        },
        std::move(callback));
}

// ---- sign-in --------------------------------------------------------------------------

void M_FirebaseManager::SignInAnonymously(CallBack successCallBack, CallBack failedCallBack) {
    if (FirebaseAuthManager* auth = Auth())
        auth->SignInAnonymouslyAsync(std::move(successCallBack), std::move(failedCallBack));
    else if (failedCallBack)
        failedCallBack();
}

void M_FirebaseManager::SignInGameCenter(CallBack successCallBack, CallBack failedCallBack) {
    if (FirebaseAuthManager* auth = Auth())
        auth->SignGameCenterAsync(std::move(successCallBack), std::move(failedCallBack));
    else if (failedCallBack)
        failedCallBack();
}

void M_FirebaseManager::SignInGooglePlay(CallBack successCallBack, CallBack failedCallBack) {
    FirebaseAuthManager* auth = Auth();
    if (!auth) {
        if (failedCallBack)
            failedCallBack();
        return;
    }
    M_PlatformLoginManager* platform = M_PlatformLoginManager::Instance();
    // Without a platform manager an empty token is passed on, and the auth manager decides the
    // outcome.
    auth->SignGooglePlayAsync(platform ? platform->GoogleIdToken() : std::string(),
                              std::move(successCallBack), std::move(failedCallBack));
}
