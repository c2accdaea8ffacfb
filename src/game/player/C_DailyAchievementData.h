#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/backend/clock/LastUpdateTimeData.h"
#include "game/core/data/AchievementEnums.h"

// Today's daily achievements: four kinds drawn anew every server day, whether today's
// set was drawn by the video refresh, and when it was drawn. The kinds' progress lives
// in the static achievement records. Stored under "dailyAchievement" as
// {"list": {"d<kind>": {"achievementId": kind}, ...}, "isRefresh", "updateTime"}.
class C_DailyAchievementData : public std::enable_shared_from_this<C_DailyAchievementData> {
public:
    using Callback = std::function<void()>;

    LastUpdateTimeData dailyAchievementLastUpdateTime;
    std::vector<AchievementKind> dailyAchievementList; // in drawing order
    bool isRefreshToday = false;

    // Draws a set stamped now; nothing is written.
    C_DailyAchievementData();

    // One colour kind, chosen at random, and BlockPop, ClearQuest, PlayMainGame and
    // EditRoom; then kinds at random positions are removed down to
    // VarList::dailyAchievementCount.
    static std::vector<AchievementKind> GetDailyAchievementList();

    // Draws a new set, stages it with its kinds' progress back at step 0, value 0 and the
    // drawing time, and saves when isSave. On success the set and the flag change, the
    // callback runs and the lobby's reward alarm is refreshed.
    void UpdateDailyAchievementData(bool isForceUpdate, Callback callback, bool isSave,
                                    Callback failedCallback = nullptr);
    // Load. Null (no stored set): the set drawn at creation stays and nothing is written.
    // A set drawn before today, or one that cannot be read, is renewed and saved.
    void SetDailyAchievementData(const nlohmann::json* parsingData);

    nlohmann::ordered_json ToJson() const;
    static nlohmann::ordered_json
    GetDailyAchievementListToJson(const std::vector<AchievementKind>& target);
    bool IsRefreshToday() const { return isRefreshToday; }
};
