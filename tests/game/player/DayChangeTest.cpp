/*
 * Checks what happens to a player's record when the server day turns, and how hearts regenerate
 * over time. The tests set the clock of a RecordWorld, trigger a change and inspect the write
 * batch that results. A batch is recorded in world.batches when it is sent, and Settle then lets
 * its answer arrive. Looking before and after Settle therefore separates values that change at
 * once from values that wait for the confirmed save. Clearing the batches before a step limits the
 * count to that step's writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/HeartRegeneration.h"
#include "game/player/RecordWorld.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using recordtest::ScriptedRandom;
using recordtest::StoredRecord;
using Keys = std::vector<std::string>;

// Runs three day changes on one user: a plain one, one with a subscribed screen handler and one
// whose save fails. Each starts a second after midnight, and the stamps in the record show which
// of them took effect.
TEST(DayChangeTest, TheDayChangeRenewsEveryDailyPartInOneBatch) {
    RecordWorld world(At(2025, 3, 5, 23, 0, 0));
    C_DBUser& user = world.user();
    user.NewUser(nullptr);
    ASSERT_TRUE(world.Settle());
    // A second initialisation (an account link reloads the login) must not double the
    // day-change handlers.
    user.LoadUser(world.ReadUser());
    ASSERT_TRUE(world.Settle());
    // Brings the count down to 1, so the 5 seen after the day change can only come from the
    // renewal.
    user.assetData->UpdateFreeHeartRemainCount(1, nullptr, true);
    ASSERT_TRUE(world.Settle());
    world.batches.clear();

    ScriptedRandom random;
    world.SetNow(At(2025, 3, 6, 0, 0, 1));
    world.clock->onChangeDay.Fire();
    // Handlers registered twice by the repeated load would send a second batch here.
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(world.Keys(world.batches[0]),
              (Keys{"achievement/a5", "achievement/a6", "achievement/a7", "achievement/a8",
                    "dailyAchievement/isRefresh", "dailyAchievement/list",
                    "dailyAchievement/updateTime", "dailyProduct/type", "dailyProduct/updateTime",
                    "dailySale/isRefresh", "dailySale/list", "dailySale/updateTime",
                    "freeHeartLastUpdate", "freeHeartRemainCount"}));
    const std::string now = "03/06/2025 00:00:01";
    // The stamps come from the world's clock, one second into the new day, and the free hearts and
    // the daily sale share the same one.
    EXPECT_EQ(world.batches[0][world.UserPath("freeHeartLastUpdate")], now);
    EXPECT_EQ(world.batches[0][world.UserPath("dailySale/updateTime")], now);
    EXPECT_EQ(user.assetData->freeHeartRemainCount.Value(), 1) << "not before the answer";
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.assetData->freeHeartRemainCount.Value(), 5);
    EXPECT_EQ(user.dailyProductData->lastUpdateTime.lastUpdateTime, now);
    EXPECT_EQ(user.dailyAchievementData->dailyAchievementList.size(), 4u);

    // With a screen's handler the refresh hook runs once the renewal is saved.
    int refreshed = 0;
    user.onChangeDayUpdateData.Subscribe([&] { ++refreshed; });
    world.batches.clear();
    world.SetNow(At(2025, 3, 7, 0, 0, 1));
    world.clock->onChangeDay.Fire();
    ASSERT_EQ(world.batches.size(), 1u);
    // The batch has been sent but not answered, so the hook must still be waiting.
    EXPECT_EQ(refreshed, 0);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(refreshed, 1);

    // A failed renewal leaves the day's parts and calls no screen.
    const auto product = user.dailyProductData->dailyProductType;
    const auto sale = user.dailySaleData->dailySaleList;
    // Has to be armed before the event fires, because firing sends the batch at once.
    world.FailNextBatch();
    world.SetNow(At(2025, 3, 8, 0, 0, 1));
    world.clock->onChangeDay.Fire();
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(user.dailyProductData->dailyProductType, product);
    EXPECT_EQ(user.dailySaleData->dailySaleList, sale);
    // Still the stamp of the 7th: the failed batch did not move the update time forward.
    EXPECT_EQ(user.dailyProductData->lastUpdateTime.lastUpdateTime, "03/07/2025 00:00:01");
}

TEST(DayChangeTest, FreeHeartsAndTheCountryRewardTurnAtTheStartOfTheServerDay) {
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    C_DBUser& user = world.user();
    user.NewUser(nullptr);
    ASSERT_TRUE(world.Settle());
    struct Case {
        const char* stamp;
        bool stale; // the free hearts renew; the country reward counts as not taken
    };
    // With the clock at noon on 5 March, the limit is midnight and not 24 hours back. 23:59:59 on
    // the 4th is stale though only about 12 hours old, while 00:00:00 on the 5th already counts as
    // today. 26 February at 12:00 has the same weekday and hour as now, so the full date has to be
    // compared. A stamp that cannot be read as a time counts as stale.
    const Case cases[] = {
        {"03/04/2025 23:59:59", true},  {"03/05/2025 00:00:00", false},
        {"03/05/2025 11:59:00", false}, {"02/26/2025 12:00:00", true},
        {"not a time", true},           {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        world.batches.clear();
        user.assetData->SetFreeHeartLastUpdate(c.stamp);
        // Setting a stale stamp is enough to send the renewal, with no day-change event. A stamp
        // from today sends nothing.
        EXPECT_EQ(world.batches.size(), c.stale ? 1u : 0u);
        if (c.stale) {
            EXPECT_EQ(world.Keys(world.batches[0]),
                      (Keys{"freeHeartLastUpdate", "freeHeartRemainCount"}));
        }
        // Lets a pending renewal finish, so its answer cannot run into the next case.
        ASSERT_TRUE(world.Settle());
        user.countryRewardData->SetGainedCountryRewardTime(c.stamp);
        EXPECT_EQ(user.countryRewardData->IsGainedRewardToday(), !c.stale);
    }

    // Taking the reward counts only once its save is confirmed.
    world.batches.clear();
    // Starts from yesterday's stamp, so the reward counts as not yet taken.
    user.countryRewardData->SetGainedCountryRewardTime("03/04/2025 23:59:00");
    // This call sends nothing by itself. Its stamp waits and leaves together with the coins in the
    // batch of the next call, so the reward and the mark that it was taken are saved as one.
    user.countryRewardData->UpdateGainedCountryRewardTime(nullptr, false);
    user.assetData->UpdateAssetAmount(AssetType::Coin, 1000, true, nullptr, true);
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(world.Keys(world.batches[0]), (Keys{"coin", "gainedCountryRewardTime"}));
    EXPECT_FALSE(user.countryRewardData->IsGainedRewardToday());
    ASSERT_TRUE(world.Settle());
    EXPECT_TRUE(user.countryRewardData->IsGainedRewardToday());
    EXPECT_EQ(user.countryRewardData->GetCountryRewardTimeString(), "03/05/2025 12:00:00");
}

TEST(HeartRegenerationTest, OverdueHeartsSettleByWholePeriods) {
    struct Case {
        int hearts, cap;
        // Seconds until the next heart is due. A negative value says how long it has been overdue.
        float remain;
        int expectHearts;
        bool full, changed;
        float nextIn;
    };
    // A period is 900 seconds. At 1000 s overdue, one heart was due 1000 s ago and another 100 s
    // ago, so 2 becomes 4 and the next is 800 s away. At 2000 s overdue three hearts are due: with
    // a cap of 5 that fills up and leaves no countdown, with a cap of 7 it gives 5 hearts and 700
    // s. A heart due exactly now is left to the timer, and hearts above the cap, as in 8 of 5, are
    // not taken away.
    const Case cases[] = {
        {2, 5, -100, 3, false, true, 800},  {2, 5, -2000, 5, true, true, 0},
        {2, 5, -900, 3, false, true, 0}, // the timer's first tick adds the next one
        {2, 5, -1000, 4, false, true, 800}, {2, 7, -2000, 5, false, true, 700},
        {2, 5, 300, 2, false, false, 300},  {2, 5, 0, 2, false, false, 0},
        {5, 5, -5000, 5, true, false, 0},   {8, 5, 100, 8, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hearts << "/" << c.cap << " due " << c.remain);
        const auto settled = HeartRegeneration::Settle(c.hearts, c.cap, c.remain);
        EXPECT_EQ(settled.hearts, c.expectHearts);
        EXPECT_EQ(settled.isFull, c.full);
        EXPECT_EQ(settled.isChanged, c.changed);
        EXPECT_FLOAT_EQ(settled.remainSeconds, c.nextIn);
    }
}

// Follows one player through an overdue settlement, the end of regeneration at the cap, a restart
// after the cap rises and the idle state at the new cap.
TEST(HeartRegenerationTest, CheckHeartWritesTheSettledHearts) {
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    C_DBUser& user = world.user();
    user.NewUser(nullptr);
    ASSERT_TRUE(world.Settle());
    C_AssetData& asset = *user.assetData;

    // 2 hearts, due 1000 s ago: 4 hearts at once, the next due 800 s ahead.
    asset.nowHeart = 2;
    // 11:43:20 is 16 minutes 40 seconds before the world's noon, which is 1000 s.
    asset.SetCreateHeartData("03/05/2025 11:43:20", true);
    world.batches.clear();
    auto settled = HeartRegeneration::CheckHeart(asset);
    EXPECT_EQ(settled.hearts, 4);
    EXPECT_EQ(asset.nowHeart.Value(), 4) << "hearts change at once";
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(world.batches[0][world.UserPath("heart")], 4);
    // Noon plus the remaining 800 s, or 13 minutes 20 seconds.
    EXPECT_EQ(world.batches[0][world.UserPath("createHeartCompleteTime")], "03/05/2025 12:13:20");
    ASSERT_TRUE(world.Settle());

    // The countdown's last period reaches the cap: regeneration ends.
    settled = HeartRegeneration::CompletePeriod(asset, 4);
    EXPECT_TRUE(settled.isFull);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(world.ReadUser()["heart"], 5);
    EXPECT_EQ(world.ReadUser()["creatingHeartNow"], false);

    // A VIP grant raises the cap: at 5 of 7 a full period starts.
    user.SetIsActiveVip(true);
    world.batches.clear();
    settled = HeartRegeneration::CheckHeart(asset);
    // No heart was added, so isChanged stays false although a new countdown is written: 900 s
    // after noon is 12:15:00.
    EXPECT_FALSE(settled.isChanged);
    EXPECT_FLOAT_EQ(settled.remainSeconds, 900);
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(world.batches[0][world.UserPath("creatingHeartNow")], true);
    EXPECT_EQ(world.batches[0][world.UserPath("createHeartCompleteTime")], "03/05/2025 12:15:00");
    ASSERT_TRUE(world.Settle());
    EXPECT_TRUE(asset.creatingHeartNow.Value());

    // At the cap nothing is read or written.
    asset.nowHeart = 7;
    world.batches.clear();
    EXPECT_TRUE(HeartRegeneration::CheckHeart(asset).isFull);
    EXPECT_TRUE(world.batches.empty());
}

} // namespace
