/*
 * Checks that converting a double to int cuts toward zero and stops at the int limits, so 3.9
 * gives 3 and 1e12 gives kMax.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/backend/CutToInt.h"

namespace {

// Outside answers may carry any number; none may be undefined to convert.
TEST(CutToInt, Table) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Infinity is not treated as a very large number: it gives 0, as NaN does.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int want;
    } cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {0.0, 0},
        {1e12, kMax},
        {-1e12, kMin},
        {2147483647.0, kMax},
        {-2147483648.0, kMin},
        {kInf, 0},
        {-kInf, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutToInt(c.value), c.want) << c.value;
}

} // namespace
