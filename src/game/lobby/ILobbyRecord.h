#pragma once
#include <vector>

#include "game/core/data/AchievementEnums.h"

// What the lobby reads of the player record. The player record implements it; the
// composition root hands it to the lobby.
class ILobbyRecord {
public:
    virtual ~ILobbyRecord() = default;
    virtual bool IsCompletedTutorial() const = 0;
    virtual int TopScore() const = 0;
    // The highest best-score milestone whose reward was taken.
    virtual int GainedRewardScore() const = 0;
    // The kinds in today's daily achievement set.
    virtual std::vector<AchievementKind> TodayDailyAchievements() const = 0;
};
