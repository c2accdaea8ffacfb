/*
 * Owns the player's record in memory and moves it to and from storage. NewUser and LoadUser both
 * begin with InitUserData, which rebuilds the parts with defaults; NewUser then writes them out in
 * one batch, while LoadUser overwrites them from the stored JSON. Later changes go through the
 * update methods, which stage a value with RecordWriter and set memory in the confirmation lambda.
 * Saved best scores also go on to the leaderboards, and the clock's day change renews the daily
 * parts. Most of this relies on shared_from_this or weak_from_this, so the record must be owned by
 * a shared_ptr.
 */
#include "game/player/C_DBUser.h"

#include <algorithm>
#include <cstdio>

#include "game/backend/M_FirebaseManager.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/core/GlobalFunc.h"
#include "game/core/Guard.h"
#include "game/core/RunState.h"
#include "game/core/VarList.h"
#include "game/marketing/M_SingularManager.h"
#include "game/marketing/MarketingContext.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordClock.h"
#include "game/player/RecordRead.h"
#include "game/player/RecordWriter.h"

namespace {

// The lobby's hook, kept by the run's Driver so it goes with the lobby's world.
struct AlarmHookSlot {
    C_DBUser::Callback hook;
};

nlohmann::json Pair(const std::string& path, nlohmann::json value) {
    nlohmann::json pairs = nlohmann::json::object();
    pairs[path] = std::move(value);
    return pairs;
}

// Gives an empty code when there is no location manager.
std::string LocationCountryCode() {
    const M_LocationManager* location = M_LocationManager::Instance();
    return location ? location->CountryCode() : std::string();
}

} // namespace

// weak_from_this is still empty while the constructor runs, so parts that need a link back to the
// record, such as dailyProductData, are built in InitUserData instead.
C_DBUser::C_DBUser()
    : assetData(std::make_shared<C_AssetData>()),
      addItemCount(std::make_shared<AddictionalInGameItemData>()),
      onGoingGameData(std::make_shared<C_OnGoingGame>()),
      onGoingOnceGameData(std::make_shared<C_OnGoingOnceGame>()),
      inventory(std::make_shared<C_Inventory>()), towerData(std::make_shared<TowerData>()),
      alreadyCreatedGridData(std::make_shared<C_AlreadyCreatedGridData>()) {}

// ---- initialisation, creation, load ---------------------------------------------------

void C_DBUser::InitUserData() {
    // The login stamp is staged and saved by itself here, for new and loaded players alike, before
    // the parts below are rebuilt.
    UpdateLastLogin(nullptr, true);

    isActiveVip = false;
    alreadyCreatedGridData = std::make_shared<C_AlreadyCreatedGridData>();
    addItemCount = std::make_shared<AddictionalInGameItemData>();
    isCompletedTutorial = false;
    isCompletedFirstMission = false;
    // The daily products ask for item counts through a weak link: the record owns them, so a
    // strong one would form a cycle and neither would be freed. The inventory is looked up at each
    // call because it is replaced a few lines below; capturing it now would keep counting in the
    // old one.
    std::weak_ptr<C_DBUser> weak = weak_from_this();
    dailyProductData = std::make_shared<DailyProductData>([weak](int itemId) {
        const auto self = weak.lock();
        return self && self->inventory ? self->inventory->GetHaveItemCount(itemId) : 0;
    });
    dailySaleData = std::make_shared<DailySaleData>();
    countryRewardData = std::make_shared<C_CountryRewardData>();
    dailyAchievementData = std::make_shared<C_DailyAchievementData>();
    inventory = std::make_shared<C_Inventory>();
    onGoingGameData = std::make_shared<C_OnGoingGame>();
    onGoingOnceGameData = std::make_shared<C_OnGoingOnceGame>();
    rankingChange = std::make_shared<C_RankingChagne>();
    assetData = std::make_shared<C_AssetData>(); // after the VIP flag: hearts at the cap of 5
    towerData = std::make_shared<TowerData>();
    topStage = 0;
    topScore = 0;
    gainedRewardScore = 0;

    // Pads the number to eight digits, so 42 becomes "Tv00000042". Sixteen characters hold any int
    // in this format with its terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", engine::Random::Range(0, 100000000));
    userName = std::string("Tv") + digits;

    // Comes last because the day-change handlers use assetData and the daily parts without null
    // checks.
    RegisterDayChange();
}

void C_DBUser::RegisterDayChange() {
    // Once per clock: a reload of the login scene (an account link) initialises the
    // record again and must not double the handlers.
    M_TimeManager* clock = M_TimeManager::Instance();
    // With no clock nothing is remembered, so a later InitUserData tries again. A different clock
    // object gets its own subscriptions.
    if (!clock || dayChangeClock_.get() == clock)
        return;
    dayChangeClock_ = clock;
    // Weak, so the clock's subscriptions do not keep a dropped record alive; its handlers then do
    // nothing.
    std::weak_ptr<C_DBUser> weak = weak_from_this();
    clock->onChangeDay.Subscribe([weak] {
        if (auto self = weak.lock())
            self->OnChangeDayFreeHeart();
    });
    clock->onChangeDay.Subscribe([weak] {
        if (auto self = weak.lock())
            self->OnChangeDayDaily();
    });
}

void C_DBUser::SetAttributionUserId() {
    if (M_SingularManager* singular = M_SingularManager::Instance())
        singular->SetCustomUserId(VarList::GetUid());
}

// Writes the defaults InitUserData has just set, so the stored record and memory start out equal.
// All pairs go in one Stage call followed by one Save. The callback runs after confirmation; on
// failure failedCallback runs instead, while memory keeps the defaults.
void C_DBUser::NewUser(Callback callback, Callback failedCallback) {
    InitUserData();
    nlohmann::json pairs = nlohmann::json::object();
    pairs[VarList::FBDBIsActiveVip()] = isActiveVip.Value();
    pairs[VarList::FBDBIsCompletedTutorialPath()] = isCompletedTutorial;
    pairs[VarList::FBDBIsCompletedFirstMissionPath()] = isCompletedFirstMission;
    pairs[VarList::FBDBNamePath()] = userName;
    pairs[VarList::FBDBHaveCoinPath()] = assetData->nowCoin.Value();
    pairs[VarList::FBDBHaveGemPath()] = assetData->nowGem.Value();
    pairs[VarList::FBDBHaveHeartPath()] = assetData->nowHeart.Value();
    pairs[VarList::FBDBHaveKeyPath()] = assetData->nowKey.Value();
    pairs[VarList::FBDBDailySalePath()] = dailySaleData->ToJson();
    pairs[VarList::FBDBDailyProductPath()] = dailyProductData->ToJson();
    pairs[VarList::FBDBFreeHeartRemainCountPath()] = assetData->freeHeartRemainCount.Value();
    pairs[VarList::FBDBFreeHeartLastUpdatePath()] =
        assetData->freeHeartLastUpdateTime.lastUpdateTime;
    pairs[VarList::FBDBCreateHeartCompleteTimePath()] =
        assetData->createHeartCompleteTime.lastUpdateTime;
    pairs[VarList::FBDBCreatingHeartNowPath()] = assetData->creatingHeartNow.Value();
    pairs[VarList::FBDBestScorePath()] = topScore.Value();
    pairs[VarList::FBDBGainedRewardScorePath()] = gainedRewardScore.Value();
    pairs[VarList::FBDBTowerPath()] = towerData->ToJson();
    pairs[VarList::FBDBAchievementPath()] = GetAchievementToJson();
    pairs[VarList::FBDBGainedCountryRewardTimePath()] =
        countryRewardData->gainedCountryFirstRewardTime.lastUpdateTime;
    pairs[VarList::FBDBDailyAchievementPath()] = dailyAchievementData->ToJson();
    pairs[VarList::FBDBAddInGameItemsPath()] = addItemCount->ToJson();
    pairs[VarList::FBDBAlreadyCreatedGridPath()] = alreadyCreatedGridData->ToJson();
    // Keeps the record alive until the batch is answered.
    auto self = shared_from_this();
    RecordWriter::Stage(
        pairs,
        [self, callback = std::move(callback)] {
            SetAttributionUserId();
            // The argument is the member itself. Assigning a std::string to itself is harmless, so
            // the visible effect is the log line.
            self->SetUserName(self->userName);
            if (callback)
                callback();
            Debug::Log("Complete make new user.");
        },
        std::move(failedCallback));
    RecordWriter::Save();
}

// Fills memory from the stored record without going through the update methods for the plain
// fields, so amounts are taken as stored: no clamping and no start or stop of heart regeneration.
// It is not free of writes, though: InitUserData saves the login stamp, and SetFreeHeartLastUpdate
// saves a renewal when the stored day has passed.
void C_DBUser::LoadUser(const nlohmann::json& userData) {
    using namespace record_read;
    InitUserData();
    if (!userData.is_object())
        Debug::LogWarning("Player record: the stored record is not an object.");

    // A record without this field keeps the false set by InitUserData.
    if (Has(userData, "isActiveVip"))
        SetIsActiveVip(Flag(userData, "isActiveVip"));
    // From here on the fields are read without a presence test, so the value the reader gives for
    // a missing field replaces the default.
    isCompletedTutorial = Flag(userData, "isCompletedTutorial");
    isCompletedFirstMission = Flag(userData, "isCompletedFirstMission");
    assetData->SetAssetAmount(AssetType::Coin, Whole(userData, "coin"));
    assetData->SetAssetAmount(AssetType::Gem, Whole(userData, "gem"));
    assetData->SetAssetAmount(AssetType::Heart, Whole(userData, "heart"));
    assetData->SetAssetAmount(AssetType::Key, Whole(userData, "key"));

    assetData->SetCreateHeartData(Text(userData, "createHeartCompleteTime"),
                                  Flag(userData, "creatingHeartNow"));
    assetData->SetFreeHeartLastUpdate(Text(userData, "freeHeartLastUpdate"));
    assetData->SetFreeHeartRemainCount(Whole(userData, "freeHeartRemainCount"));

    dailyProductData->SetDailyProductData(Find(userData, "dailyProduct"));
    dailySaleData->SetDailySaleData(Find(userData, "dailySale"));

    if (const Json* items = Find(userData, "addInGameItems"))
        addItemCount->SetAddictionalInGameItemData(*items);
    if (const Json* grids = Find(userData, "alreadyCreatedGrid"))
        alreadyCreatedGridData->SetAlreadyCreatedGridData(*grids);

    SetAttributionUserId();

    SetUserName(Text(userData, "name"));
    topScore = Whole(userData, "bestScore");
    gainedRewardScore = Whole(userData, "gainedRewardScore");

    SetAchievement(Find(userData, "achievement"));
    dailyAchievementData->SetDailyAchievementData(Find(userData, "dailyAchievement"));
    countryRewardData->SetGainedCountryRewardTime(Text(userData, "gainedCountryRewardTime"));

    const Json* building = Find(userData, "building");
    // The tower must be rebuilt before the next call, which passes it to the inventory. Without a
    // stored building it is made from a null JSON value.
    towerData = std::make_shared<TowerData>(building ? *building : Json());
    inventory->SetInventory(Find(userData, "inventory"), *towerData);
}

// Changes memory and logs; UpdateUserName is the one that stores a name.
void C_DBUser::SetUserName(const std::string& name) {
    userName = name;
    Debug::Log("User name is " + name);
}

// Progress lives in M_DataManager's achievementList, not in this object, so without the manager
// nothing is loaded. Each entry is matched by its "achievementId" member and its key is ignored.
// Entries that are not objects, carry an unknown kind or have no record in the list are skipped,
// and the rest still load.
void C_DBUser::SetAchievement(const nlohmann::json* parsingData) {
    using namespace record_read;
    M_DataManager* data = M_DataManager::Instance();
    if (!parsingData || !data)
        return;
    if (!parsingData->is_object()) {
        Debug::LogWarning("Player record: \"achievement\" is not an object; not loaded.");
        return;
    }
    for (const auto& [key, member] : parsingData->items()) {
        if (!member.is_object())
            continue;
        const int kind = Whole(member, "achievementId");
        // Tested before the cast below, so that a stray stored number is not treated as an
        // AchievementKind.
        if (!IsAchievementKind(kind))
            continue;
        if (C_AchievementData* record =
                data->achievementList.Find(static_cast<AchievementKind>(kind)))
            record->SetNowProcess(Whole(member, "nowProcessIndex"),
                                  Whole(member, "nowProcessValue"));
    }
}

// Builds the whole achievement object in list order, one entry per record: kind 3 is stored under
// "a3" with its id repeated inside. SetAchievement reads the same three members, so their names
// must change in both places and in UpdateAchievementOf. Without the data manager the result is an
// empty object.
nlohmann::ordered_json C_DBUser::GetAchievementToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    const M_DataManager* data = M_DataManager::Instance();
    if (!data)
        return out;
    for (const auto& [kind, record] : data->achievementList) {
        const int number = static_cast<int>(kind);
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["achievementId"] = number;
        entry["nowProcessValue"] = record.nowProcessValue.Value();
        entry["nowProcessIndex"] = record.nowProcessIndex.Value();
        out["a" + std::to_string(number)] = std::move(entry);
    }
    return out;
}

bool C_DBUser::IsOwningAnyItem() const {
    return inventory && !inventory->haveItemCount.empty();
}

// ---- updates ----------------------------------------------------------------------------

void C_DBUser::UpdateLastLogin(Callback callback, bool isSave, Callback failedCallback) {
    // Nothing in memory mirrors this stamp, so the confirmation lambda needs no reference to the
    // record.
    RecordWriter::Stage(
        Pair(VarList::FBDBLastLoginPath(), record_clock::Now().ToString()),
        [callback = std::move(callback)] {
            if (callback)
                callback();
            Debug::Log("Complete update last login.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void C_DBUser::UpdateIsCompletedFirstMission(Callback callback, bool isSave,
                                             Callback failedCallback) {
    // Held by the confirmation lambda, which writes to the record after this method has returned.
    auto self = shared_from_this();
    RecordWriter::Stage(
        Pair(VarList::FBDBIsCompletedFirstMissionPath(), true),
        [self, callback = std::move(callback)] {
            self->isCompletedFirstMission = true;
            if (callback)
                callback();
            Debug::Log("Complete update isCompletedFirstMission.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

// Naming the player also completes the tutorial. Both values are staged as one set of pairs and
// set in memory by one lambda, so neither is confirmed without the other. Unlike its neighbours
// this method has no isSave and saves every time.
void C_DBUser::UpdateUserName(const std::string& name, Callback callback, Callback failedCallback) {
    auto self = shared_from_this();
    nlohmann::json pairs = Pair(VarList::FBDBNamePath(), name);
    pairs[VarList::FBDBIsCompletedTutorialPath()] = true;
    RecordWriter::Stage(
        pairs,
        [self, name, callback = std::move(callback)] {
            self->SetUserName(name);
            self->isCompletedTutorial = true;
            if (callback)
                callback();
            Debug::Log("Complete update user name.");
        },
        std::move(failedCallback));
    RecordWriter::Save();
}

void C_DBUser::UpdateIsActiveVip(bool isActive, Callback callback, bool isSave,
                                 Callback failedCallback) {
    auto self = shared_from_this();
    RecordWriter::Stage(
        Pair(VarList::FBDBIsActiveVip(), isActive),
        [self, isActive, callback = std::move(callback)] {
            // Memory changes here rather than at the call, so code that reads the flag through the
            // readers of InstallRecordReaders sees the old state until the save is confirmed.
            self->isActiveVip = isActive;
            if (callback)
                callback();
            Debug::Log("Complete update isActiveVip.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

// Stores a score if it beats the best so far, and once that is saved submits it to both rankings
// and to the country total. The comparison uses the base handed in by RecordWriter, not topScore,
// because an earlier best may still be waiting for confirmation. With 150 pending over a confirmed
// 100, a score of 120 is no new best.
void C_DBUser::UpdateTopScore(int score, Callback callback, bool isSave, Callback failedCallback) {
    auto self = shared_from_this();
    const std::string path = VarList::FBDBestScorePath();
    RecordWriter::Change<int>(
        path, [self] { return self->topScore.Value(); },
        [self, path, score, callback = std::move(callback),
         failedCallback = std::move(failedCallback)](const int& base,
                                                     const RecordWriter::Stager& stage) {
            // An equal score is not a new best either. Returning base leaves the value for later
            // changes as it was.
            if (base >= score)
                return base; // not a new best: no write, no leaderboards, no callback
            stage(
                Pair(path, score),
                [self, base, score, callback] {
                    self->topScore = score;
                    if (callback)
                        callback();
                    Debug::Log("Complete update best score.");
                    // Only a saved best reaches the leaderboards, so a failed save cannot
                    // add its difference to the country total twice.
                    M_FirebaseManager* facade = M_FirebaseManager::Instance();
                    // By now the score is in memory and the callback has run; without the manager
                    // just the online part is left out.
                    if (!facade)
                        return;
                    // The sources are filled in just when unset, so one installed elsewhere stays.
                    // The name is looked up at each call, so a renamed or reloaded player is
                    // followed.
                    if (!facade->userNameSource)
                        facade->userNameSource = [] {
                            const C_DBUser* user = M_DataManager::CurrentUser();
                            return user ? user->userName : std::string();
                        };
                    // Must come before countryCodeSource is called below, since calling an empty
                    // std::function throws.
                    if (!facade->countryCodeSource)
                        facade->countryCodeSource = LocationCountryCode;
                    self->SubmitLeaderBoard(true, score);
                    self->SubmitLeaderBoard(false, score);
                    // Country totals add up in any order: each saved best adds its own step.
                    facade->UpdateCountryScore(base, score, facade->countryCodeSource(),
                                               [](bool committed) {
                                                   if (committed)
                                                       Debug::Log("success country score");
                                               });
                },
                failedCallback);
            return score;
        },
        isSave);
}

// Keeps one submission running per board, with one slot for the world and one for the country
// ranking. Scores arriving meanwhile are not queued one by one; the highest is kept. While 150 is
// running, 180 and then 170 leave 180 waiting, and it is sent when 150 is answered, whether or not
// that one was committed.
void C_DBUser::SubmitLeaderBoard(bool isCountryRanking, int score) {
    LeaderBoardSlot& slot = leaderBoards_[isCountryRanking ? 1 : 0];
    if (slot.running) {
        slot.waiting = std::max(slot.waiting.value_or(score), score);
        return;
    }
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    if (!facade)
        return;
    // Set before the call, so that an answer arriving during it can clear the flag again.
    slot.running = true;
    // A weak link: if the record is gone when the answer comes, the waiting score is dropped with
    // it.
    std::weak_ptr<C_DBUser> weak = weak_from_this();
    facade->UpdateLeaderBoard(score, isCountryRanking, [weak, isCountryRanking](bool committed) {
        if (committed)
            Debug::Log(isCountryRanking ? "success country ranking" : "success ranking");
        auto self = weak.lock();
        if (!self)
            return;
        LeaderBoardSlot& done = self->leaderBoards_[isCountryRanking ? 1 : 0];
        // Cleared before the resubmission below, which would otherwise see the slot as busy and
        // put the score back to waiting.
        done.running = false;
        if (done.waiting) {
            // Copied out before the reset, because the next call needs the value and may fill the
            // slot anew.
            const int next = *done.waiting;
            done.waiting.reset();
            self->SubmitLeaderBoard(isCountryRanking, next);
        }
    });
}

void C_DBUser::UpdateGainedRewardScore(int score, Callback callback, bool isSave,
                                       Callback failedCallback) {
    auto self = shared_from_this();
    RecordWriter::Stage(
        Pair(VarList::FBDBGainedRewardScorePath(), score),
        [self, score, callback = std::move(callback)] {
            self->gainedRewardScore = score;
            if (callback)
                callback();
            Debug::Log("Complete update gained reward score.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void C_DBUser::UpdateAchievement(AchievementKind achievementId, int targetProcessIndex,
                                 int targetProcessValue, Callback callback, bool isSave,
                                 Callback failedCallback) {
    UpdateAchievementOf(achievementId, targetProcessIndex, targetProcessValue, std::move(callback),
                        isSave, std::move(failedCallback));
}

// Stages a single achievement entry under the same "a" plus number key that GetAchievementToJson
// uses, leaving the other entries alone. The targets are absolute values, not steps, so of two
// updates to one kind the later confirmation decides what memory holds.
void C_DBUser::UpdateAchievementOf(AchievementKind achievementId, int targetProcessIndex,
                                   int targetProcessValue, Callback callback, bool isSave,
                                   Callback failedCallback) {
    const int number = static_cast<int>(achievementId);
    nlohmann::json entry = nlohmann::json::object();
    entry["achievementId"] = number;
    entry["nowProcessValue"] = targetProcessValue;
    entry["nowProcessIndex"] = targetProcessIndex;
    RecordWriter::Stage(
        Pair(VarList::FBDBAchievementPath() + "a" + std::to_string(number), std::move(entry)),
        [achievementId, targetProcessIndex, targetProcessValue, callback = std::move(callback)] {
            // The record is looked up at confirmation rather than captured, as the manager may
            // have gone by then; the callback and the alarm still run.
            if (M_DataManager* data = M_DataManager::Instance()) {
                if (C_AchievementData* record = data->achievementList.Find(achievementId))
                    record->SetNowProcess(targetProcessIndex, targetProcessValue);
            }
            if (callback)
                callback();
            // Runs after memory is updated, so a hook that checks for claimable rewards sees the
            // new progress.
            UpdatePossibleAchievementRewardAlarm();
            Debug::Log("Complete update achievement.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

// ---- day change -------------------------------------------------------------------------

void C_DBUser::OnChangeDayFreeHeart() {
    // Both calls stage without saving; the save on a day change comes from the last call in
    // OnChangeDayDaily. Removing or reordering that call affects the free hearts too.
    assetData->UpdateFreeHeartRemainCount(VarList::freeHeartCountToday, nullptr, false);
    assetData->UpdateFreeHeartLastUpdate(nullptr, false);
}

// Renews products, sale and achievements for the new day. The first two are staged unsaved and the
// achievement update is the one told to save, so it has to stay last.
void C_DBUser::OnChangeDayDaily() {
    dailyProductData->UpdateDailyProductData(nullptr, false);
    dailySaleData->UpdateDailySaleData(false, nullptr, false);
    std::weak_ptr<C_DBUser> weak = weak_from_this();
    dailyAchievementData->UpdateDailyAchievementData(
        false,
        [weak] {
            auto self = weak.lock();
            if (self && self->onChangeDayUpdateData.size() > 0)
                self->onChangeDayUpdateData.Fire();
        },
        true);
}

// ---- hooks ------------------------------------------------------------------------------

void C_DBUser::SetAchievementRewardAlarmHook(Callback hook) {
    AlarmHookSlot* slot = RunState<AlarmHookSlot>();
    // Without a slot the hook is dropped and an error is logged.
    ERR_RETURN_IF(!slot, "no engine Driver to hold the reward alarm hook");
    slot->hook = std::move(hook);
}

void C_DBUser::UpdatePossibleAchievementRewardAlarm() {
    // A copy: the hook may replace itself.
    const AlarmHookSlot* slot = FindRunState<AlarmHookSlot>();
    if (Callback hook = slot ? slot->hook : nullptr)
        hook();
}

// Gives the shared helpers read access to the current player without making them depend on this
// class. Each lambda asks M_DataManager for the current user when called and captures no record,
// so the readers stay valid when the player is replaced and can be installed before one exists.
void C_DBUser::InstallRecordReaders() {
    GlobalFunc::SetAssetAmountSource([](AssetType type) -> std::optional<int> {
        const C_DBUser* user = M_DataManager::CurrentUser();
        if (!user || !user->assetData)
            return std::nullopt;
        return user->assetData->GetAssetAmount(type);
    });
    // One reader serves both VarList and MarketingContext, so the two agree on the VIP state; no
    // player counts as not VIP.
    const auto isVip = [] {
        const C_DBUser* user = M_DataManager::CurrentUser();
        return user && user->isActiveVip.Value();
    };
    VarList::SetIsActiveVipReader(isVip);
    MarketingContext::SetIsVip(isVip);
    MarketingContext::SetGetUid([] { return VarList::GetUid(); });
    MarketingContext::SetTopScore([] {
        const C_DBUser* user = M_DataManager::CurrentUser();
        return user ? user->topScore.Value() : 0;
    });
}
