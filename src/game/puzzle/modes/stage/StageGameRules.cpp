/*
 * Works out a stage run's moves, targets and gauge from the arguments and VarList's settings
 * alone, keeping no state between calls.
 */
#include "game/puzzle/modes/stage/StageGameRules.h"

#include <cstdint>
#include <limits>

#include "game/core/VarList.h"

namespace StageGameRules {

namespace {

int Saturate(std::int64_t v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

constexpr std::int64_t kBasicTargetScore = 20000;
constexpr std::int64_t kBasicTargetScoreAddAmount = 25000;
constexpr std::int64_t kTargetScoreAddAmount = 15000;

} // namespace

int MoveCount(int rooms, int fullFloors, int bigFullFloors, int addMove) {
    // The factors are widened to 64 bits before they are multiplied, so no product wraps in int. 4
    // rooms and 3 full floors, one of them big, give 30 + 20 + 6 + 3 = 59 before addMove.
    return Saturate(static_cast<std::int64_t>(VarList::defaultMoveCount) +
                    static_cast<std::int64_t>(VarList::moveBonusOneRoom) * rooms +
                    static_cast<std::int64_t>(VarList::moveBonusFullFloor) * fullFloors +
                    static_cast<std::int64_t>(VarList::moveBonusBigFullFloor) * bigFullFloors +
                    addMove);
}

int TargetScore(int stage) {
    if (stage <= 0)
        return 0;
    if (stage == 1)
        return static_cast<int>(kBasicTargetScore);
    // m counts the steps past stage 2, and the last term sums the growing extra: stage 4 has m =
    // 2, so 45000 + 40000 * 2 + 15000 = 140000.
    const std::int64_t m = stage - 2;
    return Saturate(kBasicTargetScore + kBasicTargetScoreAddAmount +
                    (kBasicTargetScoreAddAmount + kTargetScoreAddAmount) * m +
                    kTargetScoreAddAmount * m * (m - 1) / 2);
}

float GaugeRate(int totalScore, int beforeTargetScore, int targetScore) {
    const float span = static_cast<float>(targetScore - beforeTargetScore);
    // Equal targets would divide by zero, so a span of zero or less reads as a full gauge.
    if (span <= 0.0f)
        return 1.0f;
    return static_cast<float>(totalScore - beforeTargetScore) / span;
}

} // namespace StageGameRules
