#pragma once

// What a rewarded video was asked for; each listening screen grants only its own type.
// Empty: no video pending.
enum class RewardAdsType {
    Empty,
    ChargeHeart,
    AddictionalGameReward,
    RefreshDailyAchievement,
    RefreshDailySale,
};

const char* ToString(RewardAdsType type);
