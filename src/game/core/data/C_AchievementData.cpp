/*
 * Finds the current step's aim and reward by using the progress index on the step lists; the
 * length of aimValue alone decides completion.
 */
#include "game/core/data/C_AchievementData.h"

namespace {

// -1 for an index past the array (or before it: a stored negative step).
int StepEntry(const std::vector<int>& steps, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= steps.size())
        return -1;
    return steps[static_cast<std::size_t>(index)];
}

} // namespace

bool C_AchievementData::IsComplete() const {
    return nowProcessIndex.Value() >= static_cast<int>(aimValue.size());
}

SecureInt C_AchievementData::NowAimProcessValue() const {
    // With aims {10, 50}, index 1 gives 50 and index 2 is complete, giving -1.
    return IsComplete() ? -1 : StepEntry(aimValue, nowProcessIndex.Value());
}

SecureInt C_AchievementData::NowRewardAmount() const {
    return IsComplete() ? -1 : StepEntry(rewardAmount, nowProcessIndex.Value());
}

void C_AchievementData::SetNowProcess(int index, int value) {
    nowProcessIndex = index;
    nowProcessValue = value;
}
