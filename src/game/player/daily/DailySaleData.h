#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/backend/clock/LastUpdateTimeData.h"
#include "game/core/AssetType.h"

// What an offer of the daily sale gives; stored as its number.
enum class DailySaleType : int {
    Coin = 0,
    Gem = 1,
    Furniture = 2,
};

const char* DailySaleTypeName(DailySaleType type);

// One offer of the daily sale. Stored as {"type", "amount", "price", "useAsset",
// "itemId", "isBought"}; its index is its position in the list.
class DailySale {
public:
    int index = 0;
    DailySaleType dailySaleType = DailySaleType::Coin;
    int amount = 0;                       // coins or gems, or pieces (1) of furniture
    int price = 0;                        // 0 is free
    AssetType useAsset = AssetType::Coin; // the currency the price is paid in
    int itemId = 0;                       // 0 for a currency offer
    bool isBought = false;

    // From a stored member; missing numbers read 0, a missing flag false.
    DailySale(int index, const nlohmann::json& json);
    // A furniture offer, not bought.
    DailySale(int index, int itemId, int amount, int price, AssetType useAsset);
    // A currency offer: paid in coins, no item, not bought.
    DailySale(int index, DailySaleType dailySaleType, int amount, int price);

    // Grants and pays the offer and marks it bought, all in one saved batch; the
    // callback runs when it succeeds, failedCallback when it fails.
    void Buy(std::function<void()> callback, std::function<void()> failedCallback = nullptr);
    bool IsFree() const { return price <= 0; }
    std::string GetPriceString() const;
    std::string GetSaleNameString() const;

    nlohmann::ordered_json ToJson() const;

    bool operator==(const DailySale&) const = default;
};

// Today's daily sale: one free handful of coins or gems and half-price furniture.
// Stored under "dailySale" as {"updateTime", "isRefresh", "list": {"ds<i>": offer}}.
class DailySaleData : public std::enable_shared_from_this<DailySaleData> {
public:
    using Callback = std::function<void()>;

    LastUpdateTimeData lastUpdateTime;
    std::vector<DailySale> dailySaleList;
    bool isForceUpdateToday = false; // today's set came from the video refresh

    // A new set drawn now; nothing is written.
    DailySaleData();

    bool IsForceUpdateToday() const { return isForceUpdateToday; }
    nlohmann::ordered_json ToJson() const;
    static nlohmann::ordered_json ToJson(const DailySale& dailySale);

    // Load from the stored object. A set drawn before today, or a stored object that
    // cannot be read (missing, no list, no readable time), is renewed and saved.
    void SetDailySaleData(const nlohmann::json* parsingData);
    void SetDailySaleData(const std::string& dateTimeString, const nlohmann::json& saleList,
                          bool isForceUpdateToday);
    // Draws and stages a new set with its time and refresh flag; memory follows on success.
    void UpdateDailySaleData(bool isForceUpdate, Callback callback, bool isSave,
                             Callback failedCallback = nullptr);
    // Marks one offer bought; an index outside the list writes nothing.
    void UpdateDailySaleBuyFlag(int index, Callback callback, bool isSave,
                                Callback failedCallback = nullptr);

    // Offer 0 free, then half-price furniture not bought with gems, and now and then a
    // gem-bought piece last. Stops early when the item table runs out of candidates.
    static std::vector<DailySale> GetRandomDailySaleList();

private:
    static nlohmann::ordered_json ListToJson(const std::vector<DailySale>& list);
};
