/*
 * Checks how LoadUser takes a stored record into memory and which parts it renews. Each load
 * writes the last login first; a part that is stale or unreadable is then renewed in a batch of
 * its own, and its new values reach memory only when the write is confirmed. The world supplies a
 * fixed clock, collects the batches for comparison and, through Settle, lets the writes finish.
 * The tests cover a record from yesterday, one from today and a series of damaged ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/RecordWorld.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using recordtest::ScriptedRandom;
using recordtest::StoredRecord;
using Keys = std::vector<std::string>;

// rfind with position 0 tries the match at the start alone, so it works as a starts-with test and
// does not search the rest of the key.
bool AnyKeyStartsWith(const Keys& keys, const std::string& prefix) {
    for (const auto& key : keys)
        if (key.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(C_DBUserLoadTest, StalePartsAreRenewedEachInItsOwnBatchRightAfterLastLogin) {
    // The clock stands at noon on March 5, and the record was stamped one second before that day
    // began. It is only about twelve hours old: the change of the calendar day makes it stale, not
    // its age.
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    ScriptedRandom random; // every draw answers the minimum of its range
    C_DBUser& user = world.user();
    user.LoadUser(StoredRecord(At(2025, 3, 4, 23, 59, 59)));

    // Until the renewal is confirmed memory holds the stored values.
    EXPECT_EQ(user.assetData->freeHeartRemainCount.Value(), 2);
    // One batch for the login and one for each of the four daily parts, in this fixed order.
    // Separate batches mean that each part is written as a whole, independent of the others.
    ASSERT_EQ(world.batches.size(), 5u);
    EXPECT_EQ(world.Keys(world.batches[0]), (Keys{"lastLogin"}));
    EXPECT_EQ(world.Keys(world.batches[1]), (Keys{"freeHeartLastUpdate", "freeHeartRemainCount"}));
    EXPECT_EQ(world.Keys(world.batches[2]), (Keys{"dailyProduct/type", "dailyProduct/updateTime"}));
    EXPECT_EQ(world.Keys(world.batches[3]),
              (Keys{"dailySale/isRefresh", "dailySale/list", "dailySale/updateTime"}));
    // Draw 0 keeps Red of the colours and then removes it: BlockPop, ClearQuest,
    // PlayMainGame, EditRoom, each back at step 0, value 0.
    EXPECT_EQ(world.Keys(world.batches[4]),
              (Keys{"achievement/a5", "achievement/a6", "achievement/a7", "achievement/a8",
                    "dailyAchievement/isRefresh", "dailyAchievement/list",
                    "dailyAchievement/updateTime"}));
    const std::string now = "03/05/2025 12:00:00";
    EXPECT_EQ(world.batches[0][world.UserPath("lastLogin")], now);
    EXPECT_EQ(world.batches[1][world.UserPath("freeHeartRemainCount")], 5);
    EXPECT_EQ(world.batches[3][world.UserPath("dailySale/isRefresh")], false);
    // The chosen achievements start again from zero in the same batch that stores the new daily
    // list, so list and progress cannot drift apart.
    EXPECT_EQ(world.batches[4][world.UserPath("achievement/a5")],
              (Json{{"achievementId", 5}, {"nowProcessValue", 0}, {"nowProcessIndex", 0}}));
    EXPECT_EQ(world.batches[4][world.UserPath("dailyAchievement/list")],
              (Json{{"d5", {{"achievementId", 5}}},
                    {"d6", {{"achievementId", 6}}},
                    {"d7", {{"achievementId", 7}}},
                    {"d8", {{"achievementId", 8}}}}));

    // From here on the writes are confirmed, and memory must show the renewed values: the free
    // hearts go from 2 to 5.
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.assetData->freeHeartRemainCount.Value(), 5);
    EXPECT_EQ(user.assetData->freeHeartLastUpdateTime.lastUpdateTime, now);
    EXPECT_FALSE(user.dailySaleData->isForceUpdateToday);
    EXPECT_EQ(user.dailySaleData->lastUpdateTime.lastUpdateTime, now);
    EXPECT_EQ(user.dailyAchievementData->dailyAchievementLastUpdateTime.lastUpdateTime, now);
    EXPECT_EQ(world.data->achievementList.Find(AchievementKind::BlockPop)->nowProcessValue.Value(),
              0);

    // Read back from the store, to show that it agrees with memory after the renewal.
    const Json stored = world.ReadUser();
    EXPECT_EQ(stored["freeHeartRemainCount"], 5);
    // Package and offers are drawn, so they are compared with what memory holds and not with fixed
    // values.
    EXPECT_EQ(stored["dailyProduct"]["type"],
              static_cast<int>(user.dailyProductData->dailyProductType));
    EXPECT_EQ(stored["dailyProduct"]["updateTime"], now);
    ASSERT_EQ(stored["dailySale"]["list"].size(), user.dailySaleData->dailySaleList.size());
    // Each offer is stored under "ds" and its own index, so the offer with index 1 is found at
    // ds1.
    for (const auto& offer : user.dailySaleData->dailySaleList)
        EXPECT_EQ(stored["dailySale"]["list"]["ds" + std::to_string(offer.index)],
                  Json(offer.ToJson()));
}

TEST(C_DBUserLoadTest, PartsOfTodayLoadAsStoredAndOnlyLastLoginIsWritten) {
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    C_DBUser& user = world.user();
    // Midnight itself belongs to the new day; the record of the test above is one second older and
    // is renewed.
    user.LoadUser(StoredRecord(At(2025, 3, 5, 0, 0, 0))); // exactly today's start
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(world.Keys(world.batches[0]), (Keys{"lastLogin"}));

    EXPECT_EQ(user.userName, "Stored");
    EXPECT_TRUE(user.isCompletedTutorial);
    EXPECT_EQ(user.assetData->nowCoin.Value(), 5000);
    EXPECT_EQ(user.assetData->nowGem.Value(), 40);
    EXPECT_EQ(user.assetData->nowHeart.Value(), 3);
    EXPECT_EQ(user.assetData->nowKey.Value(), 7);
    EXPECT_TRUE(user.assetData->creatingHeartNow.Value());
    EXPECT_EQ(user.assetData->freeHeartRemainCount.Value(), 2);
    EXPECT_EQ(user.topScore.Value(), 1000);
    EXPECT_EQ(user.dailyProductData->dailyProductType, DailyProductType::Package3);
    ASSERT_EQ(user.dailySaleData->dailySaleList.size(), 2u);
    EXPECT_EQ(user.dailySaleData->dailySaleList[1].index, 1);
    EXPECT_EQ(user.dailySaleData->dailySaleList[1].price, 400);
    EXPECT_TRUE(user.dailySaleData->dailySaleList[0].isBought);
    // The flag is set, yet only one batch was written: it does not by itself cause a renewal.
    EXPECT_TRUE(user.dailySaleData->isForceUpdateToday);
    EXPECT_EQ(
        user.dailyAchievementData->dailyAchievementList,
        (std::vector<AchievementKind>{AchievementKind::BlockPop, AchievementKind::ClearQuest,
                                      AchievementKind::PlayMainGame, AchievementKind::EditRoom}));
    // Progress is kept as stored, step 1 with value 40, where a renewal would have put both back
    // to 0.
    const C_AchievementData* blockPop = world.data->achievementList.Find(AchievementKind::BlockPop);
    EXPECT_EQ(blockPop->nowProcessIndex.Value(), 1);
    EXPECT_EQ(blockPop->nowProcessValue.Value(), 40);
    EXPECT_TRUE(user.countryRewardData->IsGainedRewardToday());
    // Optional keys the record lacks: not VIP, nothing owned, nothing built, no extra items.
    EXPECT_FALSE(user.isActiveVip.Value());
    // Absent optional keys must give empty containers and zero counts, not a failed load.
    EXPECT_TRUE(user.inventory->haveItemCount.empty());
    EXPECT_TRUE(user.alreadyCreatedGridData->alreadyCreatedGrids.empty());
    EXPECT_EQ(user.addItemCount->GetCount(ItemType::Refill), 0);
}

TEST(C_DBUserLoadTest, ARecordWithMissingOrUnreadablePartsStillLoads) {
    // `damage` spoils one thing in a fresh record, and `renewed` is the start of the key that must
    // then be written. With nullptr the field merely falls back and nothing is written for it.
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        const char* renewed; // the key whose part is renewed, or nullptr
    };
    // The free hearts lie at the top level of the record, so their entry is a whole key without a
    // slash; the others name the object whose parts are rewritten.
    const Case cases[] = {
        {"no daily sale", [](Json& r) { r.erase("dailySale"); }, "dailySale/"},
        {"daily sale not an object", [](Json& r) { r["dailySale"] = "broken"; }, "dailySale/"},
        {"daily sale without a list", [](Json& r) { r["dailySale"].erase("list"); }, "dailySale/"},
        {"no daily package", [](Json& r) { r.erase("dailyProduct"); }, "dailyProduct/"},
        {"unknown package", [](Json& r) { r["dailyProduct"]["type"] = 12; }, "dailyProduct/"},
        {"unreadable package time",
         [](Json& r) { r["dailyProduct"]["updateTime"] = "yesterday-ish"; }, "dailyProduct/"},
        {"no free-heart stamp", [](Json& r) { r.erase("freeHeartLastUpdate"); },
         "freeHeartRemainCount"},
        {"daily set time a number", [](Json& r) { r["dailyAchievement"]["updateTime"] = 17; },
         "dailyAchievement/"},
        {"daily set without a list", [](Json& r) { r["dailyAchievement"].erase("list"); },
         "dailyAchievement/"},
        {"coins not a number", [](Json& r) { r["coin"] = "lots"; }, nullptr},
        {"no name and no best score",
         [](Json& r) {
             r.erase("name");
             r.erase("bestScore");
         },
         nullptr},
    };
    // One world serves all cases, so each load must also replace what the load before it left in
    // memory.
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stamped at eight on the same day, so nothing is stale and a renewal can come only from
        // the damage.
        Json record = StoredRecord(At(2025, 3, 5, 8, 0, 0));
        c.damage(record);
        // Emptied before each load, so that batch 0 is again the last login of this case.
        world.batches.clear();
        world.user().LoadUser(record);
        ASSERT_GE(world.batches.size(), 1u);
        Keys renewed;
        // Starts at 1 to leave out the last login, which is written in each case.
        for (std::size_t i = 1; i < world.batches.size(); ++i)
            for (const auto& key : world.Keys(world.batches[i]))
                renewed.push_back(key);
        if (c.renewed) {
            EXPECT_TRUE(AnyKeyStartsWith(renewed, c.renewed)) << testing::PrintToString(renewed);
            EXPECT_EQ(world.batches.size(), 2u) << "only the broken part is renewed";
        } else {
            EXPECT_TRUE(renewed.empty()) << testing::PrintToString(renewed);
        }
        // Lets the writes of this case finish, so that no late confirmation changes memory during
        // the next one.
        ASSERT_TRUE(world.Settle());
    }
    // The last case has neither name nor best score. Intact records give 1000 and "Stored", so 0
    // and the empty name show that the load resets absent fields and does not keep the values of
    // earlier cases.
    EXPECT_EQ(world.user().topScore.Value(), 0);
    EXPECT_EQ(world.user().userName, "");
    EXPECT_GT(RecordWorld::CountLog("\"bestScore\" is missing"), 0);
}

} // namespace
