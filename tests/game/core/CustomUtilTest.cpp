#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "game/core/CustomUtil.h"

namespace {

TEST(CustomUtilShuffle, KeepsTheEntriesAndLeavesTinyListsAlone) {
    std::vector<int> empty;
    CustomUtil::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<std::string> one{"only"};
    CustomUtil::Shuffle(one);
    EXPECT_EQ(one, std::vector<std::string>{"only"});

    std::vector<int> list(50);
    std::iota(list.begin(), list.end(), 0);
    auto shuffled = list;
    CustomUtil::Shuffle(shuffled);
    auto sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, list);

    std::array<char, 4> fixed{'a', 'b', 'c', 'd'};
    CustomUtil::Shuffle(fixed);
    std::sort(fixed.begin(), fixed.end());
    EXPECT_EQ(fixed, (std::array<char, 4>{'a', 'b', 'c', 'd'}));
}

// Shuffles made back to back must not repeat one another, as they would with a
// generator seeded afresh from a coarse clock on every call.
TEST(CustomUtilShuffle, BackToBackShufflesDiffer) {
    std::vector<int> base(40);
    std::iota(base.begin(), base.end(), 0);
    int repeats = 0;
    for (int i = 0; i < 20; ++i) {
        auto a = base, b = base;
        CustomUtil::Shuffle(a);
        CustomUtil::Shuffle(b);
        repeats += a == b;
    }
    EXPECT_EQ(repeats, 0);
}

// Every arrangement is equally likely: two entries swap half the time, and each of
// the six orders of three entries turns up about a sixth of the time.
TEST(CustomUtilShuffle, ArrangementsAreUniform) {
    std::mt19937 generator(1234);
    const int rounds = 60000;
    int swapped = 0;
    for (int i = 0; i < rounds; ++i) {
        std::vector<int> two{0, 1};
        CustomUtil::Shuffle(two, generator);
        swapped += two[0] == 1;
    }
    EXPECT_NEAR(swapped, rounds / 2, rounds / 50);

    std::array<int, 6> seen{};
    for (int i = 0; i < rounds; ++i) {
        std::vector<int> three{0, 1, 2};
        CustomUtil::Shuffle(three, generator);
        seen[three[0] * 2 + (three[1] > three[2])]++;
    }
    for (int count : seen)
        EXPECT_NEAR(count, rounds / 6, rounds / 60);
}

} // namespace
