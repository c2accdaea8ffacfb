/*
 * Checks C_RankingChagne, which keeps a snapshot of ranks for a personal and a country list and
 * compares later ranks with it to choose an up or down arrow. The first argument of its methods
 * picks the list: true for personal, false for country. A snapshot is loaded from
 * ProtectedPreferences on construction, and a save replaces it when it is old enough by server
 * time. The clock must therefore be running, and stored text be in place, before a cache is
 * constructed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "game/backend/clock/ClockTestSupport.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/backend/rank/C_RankingChagne.h"
#include "support/TempDir.h"

namespace {

using devsvc::At;
using Prefs = engine::ProtectedPreferences;

std::vector<RankingData> Rows(std::initializer_list<std::pair<const char*, int>> ranks) {
    std::vector<RankingData> rows;
    for (const auto& [uid, rank] : ranks) {
        RankingData row(uid, std::string("name of ") + uid, 1000 - rank, "KR");
        // The rank goes in through its own call, as the constructor is given just the uid, a name,
        // a number and a country.
        row.SetRanking(rank);
        rows.push_back(row);
    }
    return rows;
}

class C_RankingChagneTest : public devsvc::DeviceServicesTest {
protected:
    void SetUp() override {
        DeviceServicesTest::SetUp();
        // Preferences go to a temporary folder, so a test begins without a stored snapshot and
        // leaves nothing behind.
        engine::Services::UsePersistentDataFolder(folder.path());
        clock = engine::GameObject::Create("TimeManager")->AddComponent<M_TimeManager>();
        SetServerTime("03/05/2021 10:00:00");
    }
    void SetServerTime(const char* text) { ASSERT_TRUE(clock->ResultCallback(text)); }
    // Steps real time in seconds, which moves the server time on from the value set above; 60
    // minutes become 3600 seconds.
    void PassMinutes(double minutes) { StepReal(minutes * 60); }

    testsupport::TempDir folder;
    M_TimeManager* clock = nullptr;
};

TEST_F(C_RankingChagneTest, AFreshInstallShowsNoArrowsAndTakesItsFirstSnapshotAtOnce) {
    C_RankingChagne cache;
    EXPECT_TRUE(cache.personalRankingList.empty());
    // The starting date lies further back than the refresh period, which is what lets the first
    // save through without waiting.
    EXPECT_EQ(cache.personalRankingLastUpdateTime, At(2021, 2, 26, 10, 0, 0)); // a week back
    EXPECT_FALSE(cache.IsUpRanking(true, "a", 1));
    EXPECT_FALSE(cache.IsDownRanking(true, "a", 1));

    cache.SaveRankingList(true, Rows({{"a", 1}, {"b", 2}, {"a", 3}}));
    EXPECT_EQ(cache.personalRankingList.at("a"), 1) << "the first row of a user wins";
    EXPECT_TRUE(cache.countryRankingList.empty()) << "each list on its own";
    // The stored text keeps all three rows in order, duplicate included, while the map in memory
    // keeps one per user. ordered_json preserves the key order, so the dump can be compared as
    // text.
    const auto stored = nlohmann::ordered_json::parse(Prefs::GetString("personalRankingList"));
    EXPECT_EQ(stored.dump(), R"({"rankingList":[{"uid":"a","ranking":1},{"uid":"b","ranking":2},)"
                             R"({"uid":"a","ranking":3}],"lastUpdate":"03/05/2021 10:00:00"})");
    EXPECT_FALSE(Prefs::HasKey("countryRankingList"));
}

TEST_F(C_RankingChagneTest, ArrowsCompareWithTheSnapshot) {
    C_RankingChagne cache;
    cache.SaveRankingList(false, Rows({{"a", 5}, {"b", 3}, {"c", 4}}));
    struct Case {
        const char* uid;
        int now;
        bool up, down;
    };
    // A smaller number is a better rank: "a" going from 5 to 3 is up, "b" from 3 to 5 is down. An
    // equal rank or a user not in the snapshot shows neither arrow.
    for (const Case& c : {Case{"a", 3, true, false}, Case{"b", 5, false, true},
                          Case{"c", 4, false, false}, Case{"stranger", 1, false, false}}) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(cache.IsUpRanking(false, c.uid, c.now), c.up);
        EXPECT_EQ(cache.IsDownRanking(false, c.uid, c.now), c.down);
        EXPECT_FALSE(cache.IsUpRanking(true, c.uid, c.now)) << "not in the world list";
    }
}

TEST_F(C_RankingChagneTest, ASnapshotHoldsForTheRefreshPeriodOfServerTime) {
    C_RankingChagne cache;
    cache.SaveRankingList(true, Rows({{"a", 1}}));
    PassMinutes(60);
    cache.SaveRankingList(true, Rows({{"a", 9}}));
    EXPECT_EQ(cache.personalRankingList.at("a"), 1) << "an hour later nothing changes";
    EXPECT_TRUE(cache.IsDownRanking(true, "a", 9));
    // With a period of N minutes, 60 + (N - 61) leaves the snapshot at N - 1. The next minute
    // reaches N exactly, and that already counts as due. The refused saves must not move the date,
    // or the last one would be refused too.
    PassMinutes(VarList::rankingChangeListRefreshMinutes - 61);
    cache.SaveRankingList(true, Rows({{"a", 9}}));
    EXPECT_EQ(cache.personalRankingList.at("a"), 1) << "a minute short of the period";
    PassMinutes(1);
    cache.SaveRankingList(true, Rows({{"a", 9}}));
    EXPECT_EQ(cache.personalRankingList.at("a"), 9);
    // A day after the first save, so the period is 1440 minutes.
    EXPECT_EQ(cache.personalRankingLastUpdateTime, At(2021, 3, 6, 10, 0, 0));

    // The snapshot outlives the run.
    C_RankingChagne next;
    EXPECT_EQ(next.personalRankingList.at("a"), 9);
    EXPECT_EQ(next.personalRankingLastUpdateTime, At(2021, 3, 6, 10, 0, 0));
}

TEST_F(C_RankingChagneTest, ASnapshotDatedInTheFutureIsStale) {
    Prefs::SetString(
        "countryRankingList",
        R"({"rankingList":[{"uid":"a","ranking":2}],"lastUpdate":"12/31/2030 00:00:00"})");
    C_RankingChagne cache;
    // The stored rank is still used for arrows; the future date matters when saving. Without that
    // rule the snapshot would hold until the clock caught up with 2030.
    EXPECT_TRUE(cache.IsUpRanking(false, "a", 1));
    cache.SaveRankingList(false, Rows({{"a", 7}}));
    EXPECT_EQ(cache.countryRankingList.at("a"), 7);
    EXPECT_EQ(cache.countryRankingLastUpdateTime, At(2021, 3, 5, 10, 0, 0));
}

TEST_F(C_RankingChagneTest, StoredValuesThatCannotBeReadStillLetTheRecordBeCreated) {
    struct Case {
        const char* name;
        const char* stored;
        std::size_t rows;
        DateTime time;
    };
    const DateTime weekBack = At(2021, 2, 26, 10, 0, 0);
    // Without lastUpdate the whole record is dropped and the date falls back a week. With an
    // unreadable one the rows stay and the date becomes the minimum. Of the odd rows one survives:
    // the others have a numeric uid, no ranking, no object at all, or a user already taken.
    const Case cases[] = {
        {"not JSON", "{{{", 0, weekBack},
        {"no lastUpdate", R"({"rankingList":[{"uid":"a","ranking":1}]})", 0, weekBack},
        {"lastUpdate not a time",
         R"({"rankingList":[{"uid":"a","ranking":1}],"lastUpdate":"soon"})", 1,
         DateTime::MinValue()},
        {"odd rows",
         R"({"rankingList":[{"uid":"a","ranking":2.9},{"uid":3,"ranking":1},)"
         R"({"uid":"b"},"c",{"uid":"a","ranking":1}],"lastUpdate":"03/05/2021 09:00:00"})",
         1, At(2021, 3, 5, 9, 0, 0)},
    };
    // The odd rows have to stay last, because the check after the loop reads the text this loop
    // leaves in the preferences.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetString("personalRankingList", c.stored);
        C_RankingChagne cache;
        EXPECT_EQ(cache.personalRankingList.size(), c.rows);
        EXPECT_EQ(cache.personalRankingLastUpdateTime, c.time);
    }
    // The odd rows: "a" keeps its first rank, cut to a whole number.
    C_RankingChagne cache;
    EXPECT_EQ(cache.personalRankingList.at("a"), 2);
}

} // namespace
