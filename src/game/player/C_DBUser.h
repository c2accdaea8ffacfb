#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/backend/rank/C_RankingChagne.h"
#include "game/core/SecureBool.h"
#include "game/core/SecureInt.h"
#include "game/core/data/AchievementEnums.h"
#include "game/core/data/ITutorialProgressRecord.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_CountryRewardData.h"
#include "game/player/C_DailyAchievementData.h"
#include "game/player/C_Inventory.h"
#include "game/player/daily/DailyProductData.h"
#include "game/player/daily/DailySaleData.h"
#include "game/player/saves/AddictionalInGameItemData.h"
#include "game/player/saves/C_OnGoingGame.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/tower/records/C_AlreadyCreatedGridData.h"
#include "game/tower/records/TowerData.h"

// The one in-memory player record (M_DataManager::DBUser()). Filled from the user
// database at login (LoadUser) or created with new-player values and written whole
// (NewUser). From then on every change goes through an update method that stages
// {absolute path: value} pairs in the save facade and changes memory only when the
// backend confirms the write. At each server day change the record renews its daily
// parts in one batch.
//
// Every update method takes an optional failure callback (last), run when its batch
// fails or times out; memory then stays as it was and the caller's callback is not run.
// Sub-records are replaced whole at each initialisation; writes still in flight keep the
// ones they were made for alive. Make a record with std::make_shared.
class C_DBUser : public ITutorialProgressRecord, public std::enable_shared_from_this<C_DBUser> {
public:
    using Callback = std::function<void()>;

    std::string userName;
    bool isCompletedTutorial = false;     // set when the player has chosen a name
    bool isCompletedFirstMission = false; // set when the first quest reward is granted
    std::shared_ptr<C_AssetData> assetData;
    std::shared_ptr<AddictionalInGameItemData> addItemCount;
    std::shared_ptr<C_OnGoingGame> onGoingGameData;
    std::shared_ptr<C_OnGoingOnceGame> onGoingOnceGameData;
    std::shared_ptr<C_RankingChagne> rankingChange;
    std::shared_ptr<C_Inventory> inventory;
    std::shared_ptr<C_DailyAchievementData> dailyAchievementData;
    std::shared_ptr<C_CountryRewardData> countryRewardData;
    std::shared_ptr<TowerData> towerData;
    std::shared_ptr<DailyProductData> dailyProductData;
    std::shared_ptr<DailySaleData> dailySaleData;
    SecureInt topScore = 0;
    SecureInt topStage = 0; // read by nothing
    SecureInt gainedRewardScore = 0;
    SecureBool isActiveVip = false;
    std::shared_ptr<C_AlreadyCreatedGridData> alreadyCreatedGridData;
    // Refresh hook after a day change's renewal has been saved; screens add and remove
    // their handlers while they are shown.
    engine::Signal<> onChangeDayUpdateData;

    // An empty record: the parts that need neither the clock nor a draw exist; the daily
    // parts and the name come with InitUserData.
    C_DBUser();

    // New-player values (see the methods below); writes and sends "lastLogin" first.
    void InitUserData();
    // Creates and writes a new record; `callback` runs once the write succeeded.
    void NewUser(Callback callback, Callback failedCallback = nullptr);
    // Fills the record from the user record's JSON object (renewing stale daily parts,
    // each in its own batch). A record with missing or unreadable parts still loads.
    void LoadUser(const nlohmann::json& userData);

    void SetUserName(const std::string& userName);
    void SetIsActiveVip(bool isActive) { isActiveVip = isActive; }
    void SetTopScore(int score) { topScore = score; }
    void SetGainedRewardScore(int score) { gainedRewardScore = score; }
    // Progress of the achievement table's kinds from the "achievement" object; null
    // leaves every record's progress as it is.
    void SetAchievement(const nlohmann::json* parsingData);
    // {"a<kind>": {"achievementId", "nowProcessValue", "nowProcessIndex"}} of every record
    // of the achievement table, in its order.
    nlohmann::ordered_json GetAchievementToJson() const;

    void UpdateLastLogin(Callback callback, bool isSave, Callback failedCallback = nullptr);
    void UpdateIsCompletedFirstMission(Callback callback, bool isSave,
                                       Callback failedCallback = nullptr);
    // Always saved, with whatever else is staged.
    void UpdateUserName(const std::string& userName, Callback callback,
                        Callback failedCallback = nullptr);
    void UpdateIsActiveVip(bool isActive, Callback callback, bool isSave,
                           Callback failedCallback = nullptr);
    // Only a new best is written (compared with the best being written when one is
    // staged); the leaderboards and the country score follow once it is saved, with the
    // best it replaced.
    void UpdateTopScore(int score, Callback callback, bool isSave,
                        Callback failedCallback = nullptr);
    void UpdateGainedRewardScore(int gainedRewardScore, Callback callback, bool isSave,
                                 Callback failedCallback = nullptr);
    void UpdateAchievement(AchievementKind achievementId, int targetProcessIndex,
                           int targetProcessValue, Callback callback, bool isSave,
                           Callback failedCallback = nullptr);
    // The same without a record at hand (the daily set's renewal uses it).
    static void UpdateAchievementOf(AchievementKind achievementId, int targetProcessIndex,
                                    int targetProcessValue, Callback callback, bool isSave,
                                    Callback failedCallback = nullptr);

    // The day-change handlers: free hearts staged, then the daily parts staged and saved
    // as one batch whose success calls onChangeDayUpdateData.
    void OnChangeDayFreeHeart();
    void OnChangeDayDaily();

    // The lobby's achievement-reward alarm. The lobby controller installs its update here
    // while it exists (nullptr removes it); the record calls it after an achievement write
    // or a daily-set write succeeds.
    static void SetAchievementRewardAlarmHook(Callback hook);
    static void UpdatePossibleAchievementRewardAlarm();

    // Installs the readers other parts take of the player record: the asset amounts
    // (GlobalFunc), the VIP flag (heart cap), and the VIP flag, user id and best score of
    // the ads and attribution wrappers (the clock installs their time itself). They read
    // the data manager's record at every call.
    static void InstallRecordReaders();

    // ITutorialProgressRecord
    bool IsCompletedTutorial() const override { return isCompletedTutorial; }
    bool IsOwningAnyItem() const override;
    int GetTopScore() const override { return topScore; }

private:
    void RegisterDayChange();
    static void SetAttributionUserId();
    // One leaderboard update at a time per board, so a slower update of an older best
    // can never land after a newer one; a best saved meanwhile waits, and the highest
    // waiting best goes next.
    void SubmitLeaderBoard(bool isCountryRanking, int score);

    struct LeaderBoardSlot {
        bool running = false;
        std::optional<int> waiting;
    };
    LeaderBoardSlot leaderBoards_[2]; // world, country
    engine::Ref<M_TimeManager> dayChangeClock_;
};
