#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/backend/clock/DateTime.h"
#include "game/backend/clock/LastUpdateTimeData.h"
#include "game/core/AssetType.h"
#include "game/core/SecureBool.h"
#include "game/core/SecureInt.h"

// The player's currencies (coins, gems, hearts, keys), heart regeneration and today's
// free hearts. Every change is staged in the save facade and reaches memory when the
// backend confirms it; UpdateHeartImmediate is the one exception. Changes of an amount
// build on each other (see RecordWriter): a second change made before the first is
// confirmed never loses the first and never carries it when it fails.
//
// The update methods take an optional failure callback, run when their batch fails or
// times out (memory then stays as it was).
class C_AssetData : public std::enable_shared_from_this<C_AssetData> {
public:
    using Callback = std::function<void()>;

    SecureInt nowCoin = 100000;
    SecureInt nowGem = 0;
    SecureInt nowHeart;
    SecureInt nowKey = 0;
    SecureBool creatingHeartNow = false;
    LastUpdateTimeData createHeartCompleteTime;
    LastUpdateTimeData freeHeartLastUpdateTime;
    SecureInt freeHeartRemainCount;

    // Hearts start at the cap (VarList::maxHeartCount) as it is now.
    C_AssetData();

    // Calls possibleCallback when the player holds at least `price` of the type (0 for
    // a type outside the four), else impossibleCallback; either may be empty.
    static void CheckAsset(AssetType assetType, int price, const Callback& possibleCallback,
                           const Callback& impossibleCallback);

    // The amount held of a type; 0 for a type outside the four.
    int GetAssetAmount(AssetType assetType) const;

    // isChangeAmount: adds `amount` (negative spends) to the amount, else sets it. A
    // result below 0 is written as 0. A heart write below the cap starts regeneration
    // (when none runs), one at or above the cap ends it, in the same batch.
    void UpdateAssetAmount(AssetType assetType, SecureInt amount, bool isChangeAmount,
                           Callback callback, bool isSave, Callback failedCallback = nullptr);
    // Sets the hearts in memory at once, then writes them.
    void UpdateHeartImmediate(int nowAmount, bool isSave);
    void UpdateCreatingHeartNow(bool creatingHeartNow, Callback callback, bool isSave,
                                Callback failedCallback = nullptr);
    // The completion time becomes now + remainSeconds.
    void UpdateCreateHeartCompleteTime(float remainSeconds, Callback callback, bool isSave,
                                       Callback failedCallback = nullptr);
    // While a heart regenerates, its completion time; otherwise starts regeneration
    // (saved) and answers now + the regeneration period.
    DateTime GetCreateHeartCompleteTime();

    // Load only: memory, nothing written.
    void SetCreateHeartData(const std::string& dateTimeString, bool creatingHeartNow);
    // Load only: sets the stamp, and renews today's free hearts (saved) when the stamp
    // lies before today.
    void SetFreeHeartLastUpdate(const std::string& dateTimeString);
    void UpdateFreeHeartLastUpdate(Callback callback, bool isSave,
                                   Callback failedCallback = nullptr);
    void UpdateFreeHeartRemainCount(int remainFreeHeartToday, Callback callback, bool isSave,
                                    Callback failedCallback = nullptr);
    void SetAssetAmount(AssetType assetType, int amount);
    void SetFreeHeartRemainCount(int freeHeartRemainCount);

private:
    SecureInt* Amount(AssetType assetType);
};
