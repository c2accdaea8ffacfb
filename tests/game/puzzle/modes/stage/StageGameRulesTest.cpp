/*
 * Checks the arithmetic of stage mode, from moves and target scores to the gauge rate and block
 * scores, against worked numbers and without running any frames.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/puzzle/modes/once/OnceGameRules.h"
#include "game/puzzle/modes/stage/StageGameRules.h"

namespace {

TEST(StageGameRules, MovesFromTheTower) {
    struct Case {
        int rooms, fullFloors, bigFullFloors, addMove, moves;
    };
    // The rows fit 30 + 5 per room + 2 per full floor + 3 per big one + addMove: the third is 30 +
    // 125 + 10 + 3 = 168.
    for (const Case c :
         {Case{0, 0, 0, 0, 30}, Case{6, 1, 0, 0, 62}, Case{25, 5, 1, 0, 168}, Case{1, 0, 0, 4, 39}})
        EXPECT_EQ(StageGameRules::MoveCount(c.rooms, c.fullFloors, c.bigFullFloors, c.addMove),
                  c.moves)
            << c.rooms << " rooms";
}

TEST(StageGameRules, TargetsAreRunningTotals) {
    struct Case {
        int stage, target;
    };
    for (const Case c : {Case{0, 0}, Case{1, 20000}, Case{2, 45000}, Case{3, 85000},
                         Case{4, 140000}, Case{5, 210000}})
        EXPECT_EQ(StageGameRules::TargetScore(c.stage), c.target) << "stage " << c.stage;
    // Each stage adds 15000 more than the one before it added.
    for (int n = 3; n < 40; ++n)
        EXPECT_EQ(StageGameRules::TargetScore(n + 1) - 2 * StageGameRules::TargetScore(n) +
                      StageGameRules::TargetScore(n - 1),
                  15000);
    // The exact total is far above the int range, so the result must stop at the maximum instead
    // of wrapping.
    EXPECT_EQ(StageGameRules::TargetScore(100000), std::numeric_limits<int>::max());
}

TEST(StageGameRules, GaugeFromThePreviousTarget) {
    // (30000 - 20000) / (45000 - 20000) = 0.4. The last check shows that the rate is not capped at
    // 1.
    EXPECT_FLOAT_EQ(StageGameRules::GaugeRate(30000, 20000, 45000), 0.4f);
    EXPECT_FLOAT_EQ(StageGameRules::GaugeRate(0, 0, 20000), 0.0f);
    EXPECT_FLOAT_EQ(StageGameRules::GaugeRate(28000, 0, 20000), 1.4f);
}

TEST(StageGameRules, PopScoreAddsTheColourBonusPerBlock) {
    struct Case {
        int n, base;
    };
    // From two blocks on, the base is 100 * n * (n - 1) / 2, so 9 give 3600; a single block still
    // gets 100.
    for (const Case c : {Case{1, 100}, Case{2, 100}, Case{3, 300}, Case{4, 600}, Case{9, 3600},
                         Case{10, 4500}, Case{11, 5500}})
        EXPECT_EQ(PopBaseScore(c.n, 100, 200, 100), c.base) << c.n;
    EXPECT_EQ(PopBaseScore(10, 100, 200, 100) + 10 * 20, 4700);
}

} // namespace
