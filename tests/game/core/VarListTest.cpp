/*
 * Checks that VarList's constant tables agree with one another and that its service addresses are
 * built from configured hosts. The tables are read directly, while the endpoints are static state
 * that SetEndpoints replaces, so the test that sets them clears them again at its end.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "game/core/VarList.h"

namespace {

TEST(VarList, TutorialBoardIsReadFromTheBottomRow) {
    // Both tutorial taps hit cell (5, 5): row 10 - 5, entry 5, a Blue block.
    auto at = [](engine::Vector2 cell) {
        // Rows are stored top first while y counts up from the bottom: y = 0 reads row 10 and y =
        // 10 reads row 0.
        return VarList::tutorialBlockType[10 - static_cast<int>(cell.y)][static_cast<int>(cell.x)];
    };
    EXPECT_EQ(at(VarList::_tutorialTouchBlock1), 1);
    EXPECT_EQ(at(VarList::_tutorialTouchBlock2), 1);
    EXPECT_EQ(at({0, 0}), 2);   // bottom-left
    EXPECT_EQ(at({10, 10}), 0); // top-right
    EXPECT_EQ(at({10, 0}), 0);
    EXPECT_EQ(at({0, 10}), 0);
    EXPECT_EQ(VarList::tutorialBlockType.size(),
              static_cast<std::size_t>(VarList::generalBlockCountInAspect));
}

TEST(VarList, WeightTablesMatchTheirAmounts) {
    // A draw over these weights has to span their sum, so changing a weight means updating this
    // total.
    EXPECT_EQ(
        std::accumulate(VarList::questRewardGemProb.begin(), VarList::questRewardGemProb.end(), 0),
        326);
    EXPECT_EQ(VarList::questRewardGemProb.size(), VarList::questRewardGemAmount.size());
    EXPECT_EQ(VarList::assetStoreCoinAmount.size(), VarList::assetStoreCoinPrice.size());
    EXPECT_EQ(VarList::packagePrice.size(), 7u);
}

TEST(VarList, EndpointsComeFromTheHostsAndAreEmptyWithoutOne) {
    VarList::SetEndpoints({});
    EXPECT_EQ(VarList::GetCountryInfoUrl(), "");
    EXPECT_EQ(VarList::GetTimeUrl(), "");
    EXPECT_EQ(VarList::OpenWeatherMapUrl(), "");

    // The second host ends in a slash, yet its address below must contain just one slash before
    // the path.
    VarList::SetEndpoints({"http://127.0.0.1:4001", "http://127.0.0.1:4002/",
                           "http://127.0.0.1:4003", "0123456789abcdef0123456789abcdef"});
    EXPECT_EQ(VarList::GetCountryInfoUrl(), "http://127.0.0.1:4001/json");
    EXPECT_EQ(VarList::GetTimeUrl(), "http://127.0.0.1:4002/time");
    EXPECT_EQ(VarList::OpenWeatherMapUrl(), "http://127.0.0.1:4003/data/2.5/weather");
    EXPECT_EQ(VarList::OpenWeatherMapApiKey(), "0123456789abcdef0123456789abcdef");
    VarList::SetEndpoints({});
}

} // namespace
