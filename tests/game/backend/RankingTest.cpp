/*
 * Checks the leader boards and the country scores at two levels. The first tests call the
 * transaction functions directly: each takes the stored JSON and returns the new value, or nothing
 * to abort. The later ones run the same rules through the game's facade against a test server,
 * where the outcome comes back as a committed flag in a callback. In those, seeding comes before
 * Begin, which starts the server and signs a player in, and Await then steps frames until the
 * callback has run.
 */
#include <thread>

#include "BackendWorld.h"
#include "game/backend/RankingTransactions.h"

namespace backendtest {
namespace {

namespace rt = RankingTransactions;

// A board of `count` entries "p000", "p001"... with best = base + index, and `extra` on top.
Json Board(int count, std::int64_t base, Json extra = Json::object()) {
    Json board = Json::object();
    for (int i = 0; i < count; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "p%03d", i);
        board[key] = {{"name", std::string("n") + key}, {"best", base + i}};
    }
    // An extra entry with a new key adds to the size, while one with an existing key replaces that
    // entry.
    for (auto& [key, value] : extra.items())
        board[key] = value;
    return board;
}

TEST(LeaderBoardTransactionTest, PutsTheEntryOrAbortsAsTheBoardRequires) {
    // A template: the loop below sets `best` to the score of each case.
    const Json me = rt::MakeEntry("Mina", 0, "KR");
    struct Case {
        const char* name;
        Json board;
        std::int64_t score;
        bool commits;
        std::size_t size;
        std::vector<std::string> gone; // entries the commit removed
    };
    // Full boards: 100 entries; the lowest best is 500, held by "p000" and "a-low" (listed
    // first, as keys that are not numbers sort by bytes).
    Json full = Board(99, 600, {{"a-low", {{"name", "x"}, {"best", 500}}}});
    // "p000" drops from 600 to 500 and ties with "a-low", so the cases show which of two equal
    // entries has to go.
    full["p000"]["best"] = 500;
    // Compared as bytes "10" would come before "9"; compared as numbers 9 is first, so "9" is the
    // one removed.
    Json numericKeys = Board(
        98, 600, {{"9", {{"name", "x"}, {"best", 500}}}, {"10", {{"name", "y"}, {"best", 500}}}});
    // The others hold 600 to 698 and the player 800. A score of 700 would beat the lowest entry
    // but still aborts, because a player with an entry is measured against their own best.
    Json withMe = Board(99, 600, {{"me", {{"name", "Mina"}, {"best", 800}}}});
    const Case cases[] = {
        {"nothing stored yet", nullptr, 1, true, 1, {}},
        {"a value that is not a board", "text", 1, true, 1, {}},
        {"99 entries: any score enters", Board(99, 1000), 1, true, 100, {}},
        {"full board, 499 is below the lowest", full, 499, false, 100, {}},
        {"full board, 500 replaces the first listed lowest", full, 500, true, 100, {"a-low"}},
        {"full board, 501 replaces it too", full, 501, true, 100, {"a-low"}},
        {"numeric keys are listed by number", numericKeys, 500, true, 100, {"9"}},
        {"own entry on a full board: 900 replaces it", withMe, 900, true, 100, {}},
        {"own entry on a full board: 700 is below it", withMe, 700, false, 100, {}},
        {"entries that are not maps are skipped",
         Board(98, 600, {{"junk", 5}, {"low", {{"name", "z"}, {"best", 550}}}}),
         560,
         true,
         100,
         {"low"}},
        {"a board of nothing but foreign values aborts",
         [] {
             // A hundred plain numbers fill the board but none can be the lowest entry, so there
             // is nothing to replace and the put aborts.
             Json b = Json::object();
             for (int i = 0; i < 100; ++i)
                 b["k" + std::to_string(i)] = i;
             return b;
         }(),
         1,
         false,
         100,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json entry = me;
        entry["best"] = c.score;
        // The last argument is the capacity: below 100 entries a new one is simply added, at 100
        // it has to push another out.
        auto result = rt::PutLeaderBoardEntry(c.board, "me", entry, c.score, 100);
        ASSERT_EQ(result.has_value(), c.commits);
        if (!result)
            continue;
        EXPECT_EQ(result->size(), c.size);
        EXPECT_EQ((*result)["me"], entry);
        for (const std::string& key : c.gone)
            EXPECT_FALSE(result->contains(key)) << key;
        // Nothing else changed.
        if (c.board.is_object())
            for (auto& [key, value] : c.board.items())
                if (key != "me" && std::find(c.gone.begin(), c.gone.end(), key) == c.gone.end()) {
                    // Indexing a missing key yields null, so an entry that was wrongly removed
                    // fails here as well. This also covers the foreign value "junk", which is
                    // skipped in the search but stays on the board.
                    EXPECT_EQ((*result)[key], value) << key;
                }
    }
}

TEST(LeaderBoardTransactionTest, EntriesCarryOnlyValidCountryCodes) {
    struct Case {
        std::string code;
        bool valid;
    };
    // A code is valid only as two capital ASCII letters. The last case is a single accented
    // capital that takes two bytes in UTF-8, so a check of length alone would let it through.
    for (const Case& c : {Case{"KR", true}, Case{"US", true}, Case{"kr", false}, Case{"K", false},
                          Case{"KOR", false}, Case{"", false}, Case{"K1", false}, Case{"K/", false},
                          Case{"\xC3\x89", false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rt::IsCountryCode(c.code), c.valid);
        Json entry = rt::MakeEntry("Mina", 10, c.code);
        // An invalid code does not spoil the entry; it is only made without the "country" field.
        EXPECT_EQ(entry.contains("country"), c.valid);
        EXPECT_EQ(entry["best"], 10);
    }
}

TEST(CountryScoreTransactionTest, AddsTheGainExactlyOnDecimalText) {
    const std::string forty = "1234567890123456789012345678901234567890";
    struct Case {
        const char* name;
        Json scores;
        std::int64_t before, now;
        std::optional<std::string> expected; // none: abort
    };
    // The new total is the stored score minus `before` plus `now`. Scores are decimal text because
    // the sum may pass 64 bits: 9223372036854775807 is the largest signed 64-bit value, and adding
    // 1 must still be exact.
    const Case cases[] = {
        {"750 - 100 + 250", {{"KR", {{"score", "750"}}}}, 100, 250, "900"},
        {"forty digits",
         {{"KR", {{"score", forty}}}},
         100,
         250,
         "1234567890123456789012345678901234568040"},
        {"past the 64-bit range",
         {{"KR", {{"score", "9223372036854775807"}}}},
         0,
         1,
         "9223372036854775808"},
        {"a country without an entry starts from 0", {{"JP", {{"score", "5"}}}}, 0, 1200, "1200"},
        {"nothing stored yet", nullptr, 0, 70, "70"},
        {"a foreign score that is not a number aborts",
         {{"KR", {{"score", "12a"}}}},
         0,
         1,
         std::nullopt},
        {"a foreign score of another type aborts", {{"KR", {{"score", true}}}}, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = rt::AddCountryScore(c.scores, "KR", c.before, c.now);
        // A foreign score aborts instead of counting as 0, which would overwrite what is stored;
        // only a missing entry starts from 0.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (!result)
            continue;
        EXPECT_EQ((*result)["KR"], (Json{{"score", *c.expected}}));
        if (c.scores.is_object() && c.scores.contains("JP")) {
            EXPECT_EQ((*result)["JP"], c.scores["JP"]) << "other countries stay";
        }
    }
}

// ---- through the backend ---------------------------------------------------------------

class RankingTest : public ::testing::Test {
protected:
    RankingTest() : backend({}, false) {}
    // Starting here and not in SetUp lets a test seed the database first.
    void Begin() {
        ASSERT_TRUE(backend.Start());
        Debug::ClearCaptured();
        install = std::make_unique<GameInstall>(backend, "player");
        ASSERT_TRUE(install->Start());
        uid = install->SignInAnonymously();
        install->facade->userNameSource = [] { return std::string("Mina"); };
        // Reads the member on each call, so a test can change `country` between two updates
        // without a new install.
        install->facade->countryCodeSource = [this] { return country; };
    }
    // The game goes before the backend it is connected to.
    void TearDown() override { install.reset(); }
    // Runs a transaction call and waits for its one callback.
    bool Await(const std::function<void(M_FirebaseManager::TransactionCallBack)>& start) {
        calls = 0;
        std::optional<bool> result;
        start([&](bool committed) {
            ++calls;
            // The callback has to run on the thread that steps the frames, not on a network
            // thread.
            onMainThread = std::this_thread::get_id() == mainThread;
            result = committed;
        });
        EXPECT_TRUE(install->Pump([&] { return result.has_value(); }));
        // Extra frames give a second callback the chance to show up; `calls` would then be 2.
        install->driver().Run(3, 0);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMainThread);
        // Without an answer in time this returns false, but the expectation above has already
        // failed the test.
        return result.value_or(false);
    }
    Json Ranking(const std::string& path) { return install->Read(FBDBType::Ranking, path); }

    testsupport::LoopbackBackend backend;
    std::unique_ptr<GameInstall> install;
    std::string uid;
    std::string country = "KR";
    int calls = 0;
    bool onMainThread = false;
    // Taken while the fixture is built, which happens on the thread that runs the test.
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(RankingTest, FullWorldBoardGivesUpItsLowestEntryToAHigherScore) {
    Json board = Board(100, 600);
    // "p042" sits in the middle of the key order, so removing it shows that the choice goes by
    // score and not by position.
    board["p042"]["best"] = 500;
    // The board is passed on as text and parsed into the server's own JSON type.
    backend.Seed(server::DatabaseKind::Ranking, "ranking", server::Json::parse(board.dump()));
    Begin();
    EXPECT_FALSE(Await([&](auto cb) { install->facade->UpdateLeaderBoard(499, false, cb); }))
        << "a score below the lowest aborts";
    EXPECT_EQ(Ranking("ranking").size(), 100u);
    EXPECT_TRUE(Await([&](auto cb) { install->facade->UpdateLeaderBoard(501, false, cb); }));
    Json stored = Ranking("ranking");
    EXPECT_EQ(stored.size(), 100u);
    EXPECT_FALSE(stored.contains("p042"));
    // The world board keeps the country in the entry too when the code is valid.
    EXPECT_EQ(stored[uid], (Json{{"name", "Mina"}, {"best", 501}, {"country", "KR"}}));
}

TEST_F(RankingTest, CountryBoardNeedsAValidCountryCode) {
    Begin();
    // "../x" is here because the code becomes part of a database path, as in "countryRanking/KR".
    for (std::string code : {"", "kr", "KOR", "../x"}) {
        SCOPED_TRACE(code);
        country = code;
        // Cleared in each pass, so the message found below comes from this code and not from an
        // earlier one.
        Debug::ClearCaptured();
        EXPECT_FALSE(Await([&](auto cb) { install->facade->UpdateLeaderBoard(10, true, cb); }));
        EXPECT_TRUE(Debug::CaptureContains("No valid country code"));
        EXPECT_FALSE(Await([&](auto cb) { install->facade->UpdateCountryScore(0, 10, code, cb); }));
        // The world board still takes the entry, without a country.
        EXPECT_TRUE(Await([&](auto cb) { install->facade->UpdateLeaderBoard(10, false, cb); }));
        // From the second pass on the player already has 10 on the board; putting the same score
        // again still commits.
        EXPECT_EQ(Ranking("ranking")[uid], (Json{{"name", "Mina"}, {"best", 10}}));
    }
    // After all four codes nothing may have been written below either country node.
    EXPECT_EQ(Ranking("countryRanking"), nullptr);
    EXPECT_EQ(Ranking("countryScore"), nullptr);

    country = "KR";
    EXPECT_TRUE(Await([&](auto cb) { install->facade->UpdateLeaderBoard(20, true, cb); }));
    EXPECT_EQ(Ranking("countryRanking/KR")[uid],
              (Json{{"name", "Mina"}, {"best", 20}, {"country", "KR"}}));
}

TEST_F(RankingTest, CountryScoreOfFortyDigitsIsAddedToExactly) {
    const std::string forty = "9999999999999999999999999999999999999999";
    backend.Seed(server::DatabaseKind::Ranking, "countryScore",
                 {{"KR", {{"score", forty}}}, {"JP", {{"score", "3"}}}});
    Begin();
    // The gain is 250 - 100 = 150, and forty nines plus 150 carry into a 41st digit, ending in
    // 149.
    EXPECT_TRUE(Await([&](auto cb) { install->facade->UpdateCountryScore(100, 250, "KR", cb); }));
    EXPECT_EQ(Ranking("countryScore"),
              (Json{{"JP", {{"score", "3"}}},
                    {"KR", {{"score", "10000000000000000000000000000000000000149"}}}}));
    // "US" has no entry yet, so it starts from 0 and ends at 7, stored as text.
    EXPECT_TRUE(Await([&](auto cb) { install->facade->UpdateCountryScore(0, 7, "US", cb); }));
    EXPECT_EQ(Ranking("countryScore/US"), (Json{{"score", "7"}}));
}

TEST_F(RankingTest, RankingReadsAndQueriesGoThroughTheFacadeAndTheDatabase) {
    backend.Seed(server::DatabaseKind::Ranking, "ranking",
                 {{"a", {{"name", "A"}, {"best", 30}}},
                  {"b", {{"name", "B"}, {"best", 10}}},
                  {"c", {{"name", "C"}, {"best", 20}}}});
    Begin();
    std::vector<std::string> order;
    int done = 0;
    // Ordered by "best" and limited to two, this leaves out "b" with 10 and keeps "c" with 20 and
    // "a" with 30.
    DBQuery query{FBDBType::Ranking, "ranking", cloud::Query{"best", std::nullopt, 2}};
    install->db->LoadDataQuery(
        query,
        [&](const cloud::DataSnapshot& s) {
            for (const auto& child : s.Children())
                order.push_back(child.Key());
        },
        [&] { ++done; }, nullptr);
    bool read = false;
    install->facade->LoadData(
        FBDBType::Ranking, "ranking/a",
        [&](const cloud::DataSnapshot& s) {
            read = s.Value() == Json{{"name", "A"}, {"best", 30}};
        },
        [&] { ++done; }, nullptr);
    // Both requests are in flight together, so the test counts completions and does not rely on
    // which ends first.
    ASSERT_TRUE(install->Pump([&] { return done == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"})) << "the two highest, ascending";
    EXPECT_TRUE(read);
}

TEST_F(RankingTest, NobodySignedInLeavesTheBoardsAlone) {
    Begin();
    install->auth->SignOut();
    // Even without a player the callback has to come, exactly once, with false; Await checks that.
    EXPECT_FALSE(Await([&](auto cb) { install->facade->UpdateLeaderBoard(10, false, cb); }));
    EXPECT_TRUE(Debug::CaptureContains("Nobody is signed in"));
}

} // namespace
} // namespace backendtest
