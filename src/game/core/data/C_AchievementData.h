#pragma once
#include <string>
#include <vector>

#include "game/core/SecureInt.h"
#include "game/core/data/AchievementEnums.h"

// One achievement: its steps from the achievement sheet and the player's progress,
// which the player record loads and writes at run time.
class C_AchievementData {
public:
    AchievementType type = AchievementType::BestScore;
    AchievementKind kind = AchievementKind::RedBlockSameTimePop;
    AchievementRewardType rewardType = AchievementRewardType::Coin;
    std::string title;             // translation key
    std::string description;       // progress template: "&x" the value, "&y" the step's aim
    std::vector<int> aimValue;     // target of each step
    std::vector<int> rewardAmount; // reward of each step
    SecureInt nowProcessIndex = 0;
    SecureInt nowProcessValue = 0;

    bool IsComplete() const;
    // The current step's aim and reward; -1 once complete.
    SecureInt NowAimProcessValue() const;
    SecureInt NowRewardAmount() const;
    SecureInt NowProcessIndex() const { return nowProcessIndex; }
    SecureInt NowProcessValue() const { return nowProcessValue; }
    void SetNowProcess(int nowProcessIndex, int nowProcessValue);
};
