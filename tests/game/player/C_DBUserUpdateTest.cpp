/*
 * Runs a player record through a simulated world and checks what is written to the database, when
 * memory changes and who is told. An update goes out as a batch, world.batches keeps what was
 * sent, and Settle runs the world until the answer is in. Checks placed before Settle therefore
 * see the unanswered state, checks after it the outcome, and FailNextBatch makes a save come back
 * refused. The last tests change the record in memory and look at the code that reads it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/Preferences.h"
#include "game/player/RecordWorld.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using recordtest::ScriptedRandom;
using Keys = std::vector<std::string>;

// A set makes the comparison independent of key order: a missing or an extra member fails, a
// different order does not.
std::set<std::string> KeySet(const Json& obj) {
    std::set<std::string> keys;
    for (const auto& [key, value] : obj.items())
        keys.insert(key);
    return keys;
}

// A world with a new player saved.
class NewPlayer : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running on a half-made player. The
    // creation's own batches are dropped so that batches[0] is the test's first write, and the log
    // is cleared so that message counts start at zero.
    void SetUp() override {
        bool made = false;
        world.user().NewUser([&] { made = true; });
        ASSERT_TRUE(world.Settle());
        ASSERT_TRUE(made);
        world.batches.clear();
        Debug::ClearCaptured();
    }
    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
};

// Creating a player sends two batches at once: the login time, then the rest of the record in one
// write. The scripted numbers fix each draw, which makes the result exact.
TEST(C_DBUserNewTest, ANewRecordIsWrittenWholeInTheBatchAfterLastLogin) {
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    // Package draw; sale: Coin, no gem piece, five pieces; daily set: two draws; the name.
    ScriptedRandom random({0, 0, 99, 0, 0, 0, 0, 0, 0, 0, 42});
    int made = 0;
    world.user().NewUser([&] { ++made; });
    // All eleven numbers are used up: one for the package, seven for the sale, two for the daily
    // set, one for the name. A changed number of draws in NewUser shows here.
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_EQ(random.Asked().back(), (std::pair<int, int>{0, 100000000}));
    EXPECT_EQ(world.user().userName, "Tv00000042");
    ASSERT_EQ(world.batches.size(), 2u);
    EXPECT_EQ(world.Keys(world.batches[0]), (Keys{"lastLogin"}));
    const std::set<std::string> written{"addInGameItems",
                                        "achievement",
                                        "alreadyCreatedGrid",
                                        "bestScore",
                                        "building",
                                        "coin",
                                        "createHeartCompleteTime",
                                        "creatingHeartNow",
                                        "dailyAchievement",
                                        "dailyProduct",
                                        "dailySale",
                                        "freeHeartLastUpdate",
                                        "freeHeartRemainCount",
                                        "gainedCountryRewardTime",
                                        "gainedRewardScore",
                                        "gem",
                                        "heart",
                                        "isActiveVip",
                                        "isCompletedFirstMission",
                                        "isCompletedTutorial",
                                        "key",
                                        "name"};
    const Keys batchKeys = world.Keys(world.batches[1]);
    EXPECT_EQ(std::set<std::string>(batchKeys.begin(), batchKeys.end()), written);
    EXPECT_EQ(made, 0) << "called back only once the write is confirmed";

    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(Debug::CaptureContains("Complete make new user."));
    const Json stored = world.ReadUser();
    std::set<std::string> expected = written;
    // lastLogin came with the first batch, so it is stored although the second batch lacks it.
    expected.insert("lastLogin");
    expected.erase("alreadyCreatedGrid"); // an empty object is no value in the database
    EXPECT_EQ(KeySet(stored), expected);
    EXPECT_EQ(stored["name"], "Tv00000042");
    EXPECT_EQ(stored["coin"], 100000);
    EXPECT_EQ(stored["gem"], 0);
    EXPECT_EQ(stored["heart"], 5);
    EXPECT_EQ(stored["key"], 0);
    EXPECT_EQ(stored["creatingHeartNow"], false);
    EXPECT_EQ(stored["freeHeartRemainCount"], 5);
    EXPECT_EQ(stored["bestScore"], 0);
    // Seven days before the world's 5 March, as February 2025 has 28 days. Starting the reward and
    // package times in the past lets a new player claim and buy on the first day, as the last two
    // checks confirm.
    EXPECT_EQ(stored["gainedCountryRewardTime"], "02/26/2025 12:00:00");
    EXPECT_EQ(stored["lastLogin"], "03/05/2025 12:00:00");
    EXPECT_EQ(stored["dailyProduct"]["lastBuy"], "02/26/2025 12:00:00");
    EXPECT_EQ(stored["addInGameItems"]["ai4"], (Json{{"itemType", 4}, {"count", 0}}));
    EXPECT_EQ(stored["building"], (Json{{"f0", {{"floorNumber", 0}}}}));
    EXPECT_EQ(stored["achievement"].size(), world.data->achievementList.size());
    EXPECT_EQ(stored["dailySale"]["list"].size(), 6u);
    EXPECT_FALSE(world.user().countryRewardData->IsGainedRewardToday());
    EXPECT_TRUE(world.user().dailyProductData->IsPossibleBuy());
}

// Every row runs twice on the same player, first with a refused save, then with an accepted one.
// Rows share that player and run in order, so a row's `changed` must still be false after all the
// rows before it.
TEST_F(NewPlayer, UpdatesChangeMemoryOnlyWhenTheirSaveSucceeds) {
    using CB = std::function<void()>;
    struct Case {
        const char* name;
        std::function<void(C_DBUser&, CB, CB)> update; // saves
        std::function<bool(C_DBUser&)> changed;
    };
    // Achievement progress is read from the data manager's list, not from C_DBUser, so that row
    // captures this pointer.
    const M_DataManager* data = world.data;
    const Case cases[] = {
        {"name", [](C_DBUser& u, CB ok, CB no) { u.UpdateUserName("Neo", ok, no); },
         [](C_DBUser& u) { return u.userName == "Neo" && u.isCompletedTutorial; }},
        {"VIP", [](C_DBUser& u, CB ok, CB no) { u.UpdateIsActiveVip(true, ok, true, no); },
         [](C_DBUser& u) { return u.isActiveVip.Value(); }},
        {"first mission",
         [](C_DBUser& u, CB ok, CB no) { u.UpdateIsCompletedFirstMission(ok, true, no); },
         [](C_DBUser& u) { return u.isCompletedFirstMission; }},
        {"reward score",
         [](C_DBUser& u, CB ok, CB no) { u.UpdateGainedRewardScore(3000, ok, true, no); },
         [](C_DBUser& u) { return u.gainedRewardScore.Value() == 3000; }},
        {"achievement",
         [](C_DBUser& u, CB ok, CB no) {
             u.UpdateAchievement(AchievementKind::UseCoin, 1, 70, ok, true, no);
         },
         [data](C_DBUser&) {
             return data->achievementList.Find(AchievementKind::UseCoin)->nowProcessValue == 70;
         }},
        {"best score", [](C_DBUser& u, CB ok, CB no) { u.UpdateTopScore(500, ok, true, no); },
         [](C_DBUser& u) { return u.topScore.Value() == 500; }},
        {"gems",
         [](C_DBUser& u, CB ok, CB no) {
             u.assetData->UpdateAssetAmount(AssetType::Gem, 30, true, ok, true, no);
         },
         [](C_DBUser& u) { return u.assetData->nowGem.Value() == 30; }},
        {"free hearts",
         [](C_DBUser& u, CB ok, CB no) {
             u.assetData->UpdateFreeHeartRemainCount(4, ok, true, no);
         },
         [](C_DBUser& u) { return u.assetData->freeHeartRemainCount.Value() == 4; }},
        {"heart completion time",
         [](C_DBUser& u, CB ok, CB no) {
             // 60 counts in seconds from the world's clock: 12:00:00 becomes 12:01:00. The exact
             // match holds only while the rows before leave the clock at noon.
             u.assetData->UpdateCreateHeartCompleteTime(60, ok, true, no);
         },
         [](C_DBUser& u) {
             return u.assetData->createHeartCompleteTime.lastUpdateTime == "03/05/2025 12:01:00";
         }},
        {"inventory",
         [](C_DBUser& u, CB ok, CB no) { u.inventory->UpdateInventory(1, 1, ok, true, no); },
         [](C_DBUser& u) {
             return u.inventory->GetHaveItemCount(1) == 1 &&
                    u.inventory->GetAvailableItemCount(1) == 1;
         }},
        {"extra items",
         [](C_DBUser& u, CB ok, CB no) {
             u.addItemCount->UpdateAddictionalCount(ItemType::Refill, ok, true, no);
         },
         [](C_DBUser& u) { return u.addItemCount->GetCount(ItemType::Refill) == 1; }},
        {"country reward",
         [](C_DBUser& u, CB ok, CB no) {
             u.countryRewardData->UpdateGainedCountryRewardTime(ok, true, no);
         },
         [](C_DBUser& u) { return u.countryRewardData->IsGainedRewardToday(); }},
        {"sale bought",
         [](C_DBUser& u, CB ok, CB no) {
             u.dailySaleData->UpdateDailySaleBuyFlag(2, ok, true, no);
         },
         [](C_DBUser& u) { return u.dailySaleData->dailySaleList[2].isBought; }},
        {"package bought",
         [](C_DBUser& u, CB ok, CB no) {
             // Other rows with a flag here pass true; this one passes false and is still expected
             // to be sent and answered without a further call.
             u.dailyProductData->UpdateDailyProductBuyData(ok, false, no);
         },
         [](C_DBUser& u) { return !u.dailyProductData->IsPossibleBuy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int succeeded = 0, failed = 0;
        // Refuses one batch only, so the second call for this row is accepted without a reset.
        world.FailNextBatch();
        c.update(
            world.user(), [&] { ++succeeded; }, [&] { ++failed; });
        ASSERT_TRUE(world.Settle());
        EXPECT_FALSE(c.changed(world.user())) << "changed by a refused save";
        EXPECT_EQ(succeeded, 0);
        EXPECT_EQ(failed, 1);

        c.update(
            world.user(), [&] { ++succeeded; }, [&] { ++failed; });
        // Memory must wait for the answer: the update has been called, but Settle has not run yet.
        EXPECT_FALSE(c.changed(world.user())) << "changed before the answer";
        ASSERT_TRUE(world.Settle());
        EXPECT_TRUE(c.changed(world.user()));
        EXPECT_EQ(succeeded, 1);
        EXPECT_EQ(failed, 1);
    }
}

// The alarm is raised by the answer to a write, not by the call: the refused update leaves the
// count at 0, and the same update repeated raises it.
TEST_F(NewPlayer, TheLobbyAlarmFollowsConfirmedAchievementWrites) {
    int alarms = 0;
    // The hook is static and the lambda refers to a local variable, so the last line of the test
    // clears it before that variable is gone.
    C_DBUser::SetAchievementRewardAlarmHook([&] { ++alarms; });
    world.FailNextBatch();
    world.user().UpdateAchievement(AchievementKind::BlockPop, 0, 3, nullptr, true);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(alarms, 0);
    world.user().UpdateAchievement(AchievementKind::BlockPop, 0, 3, nullptr, true);
    world.user().dailyAchievementData->UpdateDailyAchievementData(true, nullptr, true);
    ASSERT_TRUE(world.Settle());
    // Once for the achievement, and for the refresh: once per reset kind and once for the set.
    EXPECT_EQ(alarms, 1 + VarList::dailyAchievementCount + 1);
    EXPECT_TRUE(world.user().dailyAchievementData->isRefreshToday);
    C_DBUser::SetAchievementRewardAlarmHook(nullptr);
}

// Confirmed bests feed three places: the player's ranking entry, the country ranking and the
// country total. The total grows by the gain over the former best: 1500, then 500 more for 2000,
// then 500 more for 2500.
TEST_F(NewPlayer, TheBestScoreReachesTheLeaderboardsOnlyOnceSaved) {
    world.facade->countryCodeSource = [] { return std::string("KR"); };
    world.facade->userNameSource = [] { return std::string("Neo"); };
    C_DBUser& user = world.user();
    int called = 0;
    const auto countryScore = [&] { return world.Read("countryScore/KR", FBDBType::Ranking); };
    // Each saved best adds to the country total; the leaderboards take one best at a time.
    const auto waitScores = [&](int count) {
        // The log grows over the whole test, so callers pass the running total: 2 after the first
        // two bests, 3 after the next one.
        return world.Pump([&] {
            return RecordWorld::CountLog("success country score") >= count &&
                   RecordWorld::CountLog("success ranking") >= count &&
                   RecordWorld::CountLog("success country ranking") >= count;
        });
    };

    // Staged bests build on each other: 1200 is no new best against a staged 1500.
    user.UpdateTopScore(
        1500, [&] { ++called; }, false);
    // Adds 100 so that a wrong call cannot be mistaken for one of the expected single steps.
    user.UpdateTopScore(
        1200, [&] { called += 100; }, false);
    user.UpdateTopScore(
        2000, [&] { ++called; }, true);
    ASSERT_EQ(world.batches.size(), 1u);
    // Three calls make one batch, and the path holds only the last staged best, 2000.
    EXPECT_EQ(world.batches[0][world.UserPath("bestScore")], 2000);
    ASSERT_TRUE(world.Settle());
    ASSERT_TRUE(waitScores(2));
    EXPECT_EQ(called, 2);
    EXPECT_EQ(user.topScore.Value(), 2000);
    // Stored as text, unlike the ranking's number. Adding whole scores would give 3500 here.
    EXPECT_EQ(countryScore(), (Json{{"score", "2000"}}));
    EXPECT_EQ(world.Read("ranking/" + world.uid, FBDBType::Ranking)["best"], 2000);

    // A refused save moves nothing: no score, no leaderboard, no country total.
    world.FailNextBatch();
    user.UpdateTopScore(
        3000, [&] { ++called; }, true);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.topScore.Value(), 2000);
    EXPECT_EQ(called, 2);

    // The next best counts from the confirmed one.
    user.UpdateTopScore(
        2500, [&] { ++called; }, true);
    // 2500 is a best only against the confirmed 2000; had the refused 3000 stayed staged, it would
    // be ignored.
    ASSERT_TRUE(world.Settle());
    ASSERT_TRUE(waitScores(3));
    EXPECT_EQ(countryScore(), (Json{{"score", "2500"}}));
    EXPECT_EQ(world.Read("ranking/" + world.uid, FBDBType::Ranking)["best"], 2500);
    EXPECT_EQ(world.Read("countryRanking/KR/" + world.uid, FBDBType::Ranking)["best"], 2500);
    EXPECT_EQ(world.Read(world.UserPath("bestScore")), 2500);

    // An equal score writes nothing and never calls back.
    world.batches.clear();
    user.UpdateTopScore(
        2500, [&] { called += 100; }, true);
    EXPECT_TRUE(world.batches.empty());
    ASSERT_TRUE(world.Settle());
    // 1500, 2000 and 2500 make three; the calls that add 100 never ran.
    EXPECT_EQ(called, 3);
}

TEST_F(NewPlayer, TheRecordsReadersFollowIt) {
    C_DBUser& user = world.user();
    user.assetData->SetAssetAmount(AssetType::Coin, 700);
    std::vector<bool> answers;
    GlobalFunc::UpdateFollowNowAsset(AssetType::Coin, 700, [&](bool ok) { answers.push_back(ok); });
    GlobalFunc::UpdateFollowNowAsset(AssetType::Gem, 1, [&](bool ok) { answers.push_back(ok); });
    GlobalFunc::UpdateFollowNowAsset(AssetType::Heart, 1, [&](bool ok) { answers.push_back(ok); });
    // 700 coins are held, so Coin answers true; 1 gem against 0 answers false; Heart gives no
    // answer at all, so three calls leave two entries.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));

    EXPECT_EQ(MarketingContext::GetUid(), world.uid);
    EXPECT_FALSE(MarketingContext::IsVip());
    EXPECT_EQ(VarList::maxHeartCount(), 5);
    user.SetIsActiveVip(true);
    EXPECT_TRUE(MarketingContext::IsVip());
    // The limit follows the VIP flag at once, from 5 to 7, so a cached value would fail here.
    EXPECT_EQ(VarList::maxHeartCount(), 7);
    user.topScore = 4321;
    EXPECT_EQ(MarketingContext::TopScore(), 4321);
}

// With no progress stored, the tutorial step is derived from the record: no score means
// MainGamePlay, a score without furniture CreateRoom, owned furniture or the completed flag
// Complete.
TEST_F(NewPlayer, TheTutorialProgressIsCorrectedFromTheRecord) {
    using TP = TutorialProgress;
    C_DBUser& user = world.user();
    engine::ProtectedPreferences::DeleteKey(M_DataManager::tutorialProgressKey);
    EXPECT_EQ(world.data->GetTutorialProgress(), TP::MainGamePlay);
    user.topScore = 10;
    EXPECT_EQ(world.data->GetTutorialProgress(), TP::CreateRoom);
    user.inventory->haveItemCount[SecureInt(105)] = 1;
    EXPECT_EQ(world.data->GetTutorialProgress(), TP::Complete);
    // Removed again so that the Complete just reached cannot stand in for the last check, where
    // score and furniture are empty and the flag alone has to decide.
    engine::ProtectedPreferences::DeleteKey(M_DataManager::tutorialProgressKey);
    user.inventory->haveItemCount.clear();
    user.topScore = 0;
    user.isCompletedTutorial = true;
    EXPECT_EQ(world.data->GetTutorialProgress(), TP::Complete);
}

} // namespace
