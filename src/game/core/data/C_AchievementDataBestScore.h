#pragma once

#include "game/core/data/AchievementEnums.h"

// One step of the best-score achievements.
struct C_AchievementDataBestScore {
    int beforeTargetScore = 0; // the previous step's target; 0 for the first step
    int targetScore = 0;
    AchievementRewardType rewardType = AchievementRewardType::Coin;
    int rewardAmount = 0;
    int rewardItemId = 0; // an ItemType number, for an Item reward
};
