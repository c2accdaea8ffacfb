#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/backend/clock/LastUpdateTimeData.h"

// When the player last took the daily country reward. Stored under
// "gainedCountryRewardTime" as a time text, loaded as stored.
class C_CountryRewardData : public std::enable_shared_from_this<C_CountryRewardData> {
public:
    using Callback = std::function<void()>;

    LastUpdateTimeData gainedCountryFirstRewardTime; // a week before now when created

    C_CountryRewardData();

    // Taken at or after the start of today (server clock).
    bool IsGainedRewardToday() const;
    // Stages now as the new time; the held time changes when the save succeeds.
    void UpdateGainedCountryRewardTime(Callback callback, bool isSave,
                                       Callback failedCallback = nullptr);
    std::string GetCountryRewardTimeString() const;
    void SetGainedCountryRewardTime(const std::string& dateTimeString);
};
