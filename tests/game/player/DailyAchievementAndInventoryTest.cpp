/*
 * Checks how the daily achievement set is drawn or taken from a stored record, and how the
 * inventory tells owned copies from available ones. Scripted random numbers fix the draw, and
 * stored data is handed over as JSON. After a load the tests look at memory, at the batches sent
 * and, once Settle has run, at the stored record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/player/RecordWorld.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using recordtest::ScriptedRandom;
using K = AchievementKind;

// The first draw picks a colour kind, which goes in front of BlockPop, ClearQuest, PlayMainGame
// and EditRoom; the second removes one of these five by index. So {2, 2} picks yellow and drops
// ClearQuest, while {1, 0} drops the colour itself and leaves a set without one.
TEST(DailyAchievementDrawTest, FourDistinctKindsWithAtMostOneColour) {
    struct Case {
        int colour, removed;
        std::vector<K> expected;
    };
    const Case cases[] = {
        {0, 1, {K::RedBlockSameTimePop, K::ClearQuest, K::PlayMainGame, K::EditRoom}},
        {1, 0, {K::BlockPop, K::ClearQuest, K::PlayMainGame, K::EditRoom}},
        {2, 2, {K::YellowBlockSameTimePop, K::BlockPop, K::PlayMainGame, K::EditRoom}},
        {3, 4, {K::GreemBlockSameTimePop, K::BlockPop, K::ClearQuest, K::PlayMainGame}},
        {4, 3, {K::PurpleBlockSameTimePop, K::BlockPop, K::ClearQuest, K::EditRoom}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour << ", " << c.removed);
        ScriptedRandom random({c.colour, c.removed});
        EXPECT_EQ(C_DailyAchievementData::GetDailyAchievementList(), c.expected);
        EXPECT_EQ(random.Asked(), (std::vector<std::pair<int, int>>{{0, 5}, {0, 5}}));
    }
}

TEST(DailyAchievementDrawTest, AStoredSetOfTodayKeepsItsOrderAndSkipsWhatTheTableLacks) {
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    C_DailyAchievementData daily;
    // Id 20 is not in the table and x repeats id 8, so neither adds an entry: five members give
    // three kinds. Nothing is drawn to fill the set up to four.
    const Json stored = {{"list",
                          {{"d8", {{"achievementId", 8}}},
                           {"d1", {{"achievementId", 1}}},
                           {"x", {{"achievementId", 8}}},
                           {"d20", {{"achievementId", 20}}},
                           {"d6", {{"achievementId", 6}}}}},
                         {"isRefresh", true},
                         {"updateTime", "03/05/2025 09:00:00"}};
    daily.SetDailyAchievementData(&stored);
    EXPECT_TRUE(world.batches.empty());
    // nlohmann::json yields members by name: d1, d20, d6, d8, x.
    EXPECT_EQ(daily.dailyAchievementList,
              (std::vector<K>{K::YellowBlockSameTimePop, K::ClearQuest, K::EditRoom}));
    EXPECT_TRUE(daily.IsRefreshToday());

    // No stored set: the drawn one stays and nothing is written.
    const auto drawn = daily.dailyAchievementList;
    daily.SetDailyAchievementData(nullptr);
    EXPECT_EQ(daily.dailyAchievementList, drawn);
    EXPECT_TRUE(world.batches.empty());
}

TEST(InventoryLoadTest, NotPlacedCountsSubtractTheFurnitureInTheTower) {
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    C_DBUser& user = world.user();
    Json record = recordtest::StoredRecord(At(2025, 3, 5, 9, 0, 0));
    // Available is owned minus placed: item 1 gives 1 - 1 = 0, item 2 gives 3 - 1 = 2.
    record["inventory"] = {{"i1", {{"itemId", 1}, {"itemCount", 1}}},
                           {"i2", {{"itemId", 2}, {"itemCount", 3}}}};
    record["building"] = {{"f0",
                           {{"floorNumber", 0},
                            {"roomInfo",
                             {{"r0",
                               {{"gridX", 0},
                                {"gridY", 0},
                                {"wallType", 7},
                                {"itemInfo",
                                 {{{"item_id", 1}, {"coordinates", {0, 0, 0, 0}}},
                                  {{"item_id", 2}, {"coordinates", {3, 0, 3, 0}}}}}}}}}}}};
    user.LoadUser(record);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.inventory->GetHaveItemCount(1), 1);
    // A count of zero shows as a missing entry, not as a 0; the update below has to create it.
    EXPECT_EQ(user.inventory->availableItemCount.count(SecureInt(1)), 0u) << "every copy placed";
    EXPECT_EQ(user.inventory->GetAvailableItemCount(2), 2);

    world.batches.clear();
    user.inventory->UpdateInventory(1, 1, nullptr, true);
    ASSERT_EQ(world.batches.size(), 1u);
    // The batch carries the whole entry with the new total, 1 + 1 = 2, not the amount added.
    EXPECT_EQ(world.batches[0][world.UserPath("inventory/i1")],
              (Json{{"itemId", 1}, {"itemCount", 2}}));
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.inventory->GetHaveItemCount(1), 2);
    EXPECT_EQ(user.inventory->GetAvailableItemCount(1), 1);

    // Item 9 is not in the loaded record, so the update has to create both counts and the stored
    // entry.
    user.inventory->UpdateInventory(9, 1, nullptr, true);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.inventory->GetHaveItemCount(9), 1);
    EXPECT_EQ(user.inventory->GetAvailableItemCount(9), 1);
    EXPECT_EQ(world.ReadUser()["inventory"]["i9"], (Json{{"itemId", 9}, {"itemCount", 1}}));
}

} // namespace
