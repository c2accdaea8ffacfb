#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/backend/clock/LastUpdateTimeData.h"

// The seven real-money packages of the daily package; stored as its number.
enum class DailyProductType : int {
    Package0 = 0,
    Package1 = 1,
    Package2 = 2,
    Package3 = 3,
    Package4 = 4,
    Package5 = 5,
    Package6 = 6,
};
inline constexpr int kDailyProductTypeCount = 7;

// The package item of a kind (Package1 to Package6); 0 for Package0 and any other.
int DailyProductItemId(DailyProductType type);

// Today's daily package and when a package was last bought (one a server day).
// Stored under "dailyProduct" as {"type", "updateTime", "lastBuy"}.
class DailyProductData : public std::enable_shared_from_this<DailyProductData> {
public:
    using Callback = std::function<void()>;
    // Copies of an item the player owns, read at the moment of a draw.
    using OwnedCount = std::function<int(int itemId)>;

    LastUpdateTimeData lastUpdateTime; // when today's kind was drawn
    LastUpdateTimeData lastBuyTime;    // when a package was last bought
    DailyProductType dailyProductType = DailyProductType::Package0;

    // Draws today's kind (never Package0, which the new record holds while it draws),
    // stamped now, with the last purchase a week back; nothing is written. Without
    // `ownedCount` the player owns nothing.
    explicit DailyProductData(OwnedCount ownedCount = nullptr);

    DailyProductType GetDailyProductType() const { return dailyProductType; }
    nlohmann::ordered_json ToJson() const;

    // Load from the stored object. A kind drawn before today, or a stored object that
    // cannot be read (missing, no readable time, a type outside the seven), is renewed
    // and saved; the renewal's draw excludes the kind drawn at creation.
    void SetDailyProductData(const nlohmann::json* parsingData);
    void SetDailyProductData(const std::string& lastUpdateTimeString,
                             const std::string& lastBuyTimeString, DailyProductType type);
    // Draws and stages a new kind with its time; memory follows on success.
    void UpdateDailyProductData(Callback callback, bool isSave, Callback failedCallback = nullptr);
    // Stamps a purchase and sends the batch at once, whatever isSave says, so the
    // grant staged before it travels in the same update.
    void UpdateDailyProductBuyData(Callback callback, bool isSave,
                                   Callback failedCallback = nullptr);
    // The last purchase lies before the start of today (server clock).
    bool IsPossibleBuy() const;
    // A kind other than the held one, never Package1, never one whose item the player
    // owns to its maximum. Without a candidate the held kind stays.
    DailyProductType GetRandomDailyProductType() const;

private:
    OwnedCount ownedCount_;
};
