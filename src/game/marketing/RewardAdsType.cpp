/*
 * Gives a reward type's name as a string literal, which the caller must not free; a value outside
 * the enumerators falls past the switch to the last return.
 */
#include "game/marketing/RewardAdsType.h"

const char* ToString(RewardAdsType type) {
    switch (type) {
    case RewardAdsType::Empty:
        return "Empty";
    case RewardAdsType::ChargeHeart:
        return "ChargeHeart";
    case RewardAdsType::AddictionalGameReward:
        return "AddictionalGameReward";
    case RewardAdsType::RefreshDailyAchievement:
        return "RefreshDailyAchievement";
    case RewardAdsType::RefreshDailySale:
        return "RefreshDailySale";
    }
    return "";
}
