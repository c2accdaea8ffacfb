// Ranking writes as the game sends them, and the ones the server refuses.
#include "ServerHarness.h"
#include "server/Database.h"

namespace {

using namespace servertest;

// The default name is ten ASCII letters and digits, so it passes the name rule and a case fails
// only for what it changes. Taking best as a 64-bit integer keeps -1 an integer, so the negative
// case fails on its sign and not on its type.
Json Entry(std::int64_t best, const std::string& name = "Tv00000001") {
    return Json{{"name", name}, {"best", best}, {"country", "KR"}};
}

// gtest builds a new fixture for each test, so each has its own harness and its own signed-in
// player. The member h must stay declared before me, because the initializer of me signs in
// through h.
class RankingApiTest : public ::testing::Test {
protected:
    // Fills a board straight in the store, as earlier players would have left it.
    void seed(const std::string& path, const Json& value) {
        // The server stops before the test opens the same ranking.db, and starts again only once
        // that Database is gone. The update below passes no rule check, which is what lets seed
        // write entries of many players at once; the same write sent through the API as one player
        // would be refused.
        h.server.Stop();
        {
            // The inner block exists to destroy this Database, and so let go of the store, before
            // h.start() runs.
            server::Database ranking("ranking");
            ranking.open(h.options.dataDir / "ranking.db");
            ASSERT_FALSE(ranking.update({{server::Path::Parse(path).value(), value}}));
        }
        h.start();
    }
    Json board(const std::string& path) { return h.read("ranking", path, me.token).body["value"]; }

    // The client's transaction: read with the tag, change, write back, retry on conflict.
    Reply transact(const std::string& path, const std::function<Json(Json)>& change) {
        Reply current = h.read("ranking", path, me.token);
        for (int attempt = 0; attempt < 20; ++attempt) {
            Json next = change(current.body["value"]);
            Reply written = h.post(
                "/db/ranking/set",
                Json{{"path", path}, {"value", next}, {"ifTag", current.body["tag"]}}, me.token);
            // Only a conflict is tried again. Every other answer, a 403 included, goes back to the
            // caller, so the tests of refused writes see the real status.
            if (written.status != 409) {
                return written;
            }
            // The body of a 409 serves as the next read: its value and tag feed the following
            // attempt without another request.
            current = written;
        }
        return {};
    }

    Harness h;
    Player me = h.signInAnonymously();
};

TEST_F(RankingApiTest, AFullBoardGivesUpItsLowestEntry) {
    Json full = Json::object();
    // Scores run from 500 for p0 to 599 for p99, so p0 is the one entry that may be pushed out.
    for (int i = 0; i < 100; ++i) {
        full["p" + std::to_string(i)] = Entry(500 + i, "Tv" + std::to_string(i));
    }
    seed("countryRanking/KR", full);

    // 499 is below the 500 of p0, so the swap is refused although the board would still hold 100
    // entries.
    Reply low = transact("countryRanking/KR", [&](Json b) {
        b.erase("p0");
        b[me.uid] = Entry(499);
        return b;
    });
    EXPECT_EQ(low.status, 403) << low.text;
    EXPECT_EQ(Unordered(board("countryRanking/KR")), Unordered(full));

    // An equal score is enough: 500 replaces 500, and 100 - 1 + 1 keeps the board at 100.
    Reply equal = transact("countryRanking/KR", [&](Json b) {
        b.erase("p0");
        b[me.uid] = Entry(500);
        return b;
    });
    ASSERT_EQ(equal.status, 200) << equal.text;
    Json now = board("countryRanking/KR");
    EXPECT_EQ(now.size(), 100u);
    EXPECT_FALSE(now.contains("p0"));
    EXPECT_EQ(now[me.uid]["best"], 500);

    // Already on the full board: the player replaces his own entry only.
    ASSERT_EQ(h.update("ranking", {{"countryRanking/KR/" + me.uid, Entry(900)}}, me.token).status,
              200);
    // The write replaced the value under an existing key, so nobody had to leave for it.
    EXPECT_EQ(board("countryRanking/KR").size(), 100u);
    EXPECT_EQ(board("countryRanking/KR")[me.uid]["best"], 900);
}

TEST_F(RankingApiTest, RefusedEntriesChangeNothing) {
    Player other = h.signInAnonymously();
    // The other player writes this entry with his own token, so the cases below have a foreign
    // entry to change, rename or remove.
    ASSERT_EQ(
        h.update("ranking", {{"ranking/" + other.uid, Entry(10, "Other")}}, other.token).status,
        200);
    // One snapshot of the whole tree serves every case, since each of them must leave the store as
    // it was.
    const Json before = h.read("ranking", "", me.token).body["value"];
    struct Case {
        const char* what;
        Json updates;
    };
    const Case cases[] = {
        {"a name with a space", {{"ranking/" + me.uid, Entry(1, "Tv 1")}}},
        {"a name of 19 bytes", {{"ranking/" + me.uid, Entry(1, std::string(19, 'a'))}}},
        {"an emoji name", {{"ranking/" + me.uid, Entry(1, "😀")}}},
        {"a negative best", {{"ranking/" + me.uid, Entry(-1)}}},
        {"a fractional best", {{"ranking/" + me.uid, Json{{"name", "Tv1"}, {"best", 1.5}}}}},
        {"a text best", {{"ranking/" + me.uid, Json{{"name", "Tv1"}, {"best", "7"}}}}},
        {"a lower-case country",
         {{"ranking/" + me.uid, Json{{"name", "T"}, {"best", 1}, {"country", "kr"}}}}},
        {"an extra field",
         {{"ranking/" + me.uid, Json{{"name", "T"}, {"best", 1}, {"vip", true}}}}},
        {"no name", {{"ranking/" + me.uid, Json{{"best", 1}}}}},
        {"a field of the entry alone", {{"ranking/" + me.uid + "/best", 5}}},
        {"another player's entry", {{"ranking/" + other.uid, Entry(99999)}}},
        {"removing another player", {{"ranking/" + other.uid, nullptr}}},
        {"another player's name", {{"ranking/" + other.uid + "/name", "Loser"}}},
        {"a board of a bad country", {{"countryRanking/kor/" + me.uid, Entry(1)}}},
        {"every country board", {{"countryRanking", Json{{"KR", Json{{me.uid, Entry(1)}}}}}}},
        {"the board as a scalar", {{"ranking", 5}}},
        {"two country scores",
         {{"countryScore", Json{{"KR", {{"score", "1"}}}, {"JP", {{"score", "1"}}}}}}},
        {"a numeric score", {{"countryScore/KR", Json{{"score", 5}}}}},
        {"a negative score", {{"countryScore/KR/score", "-5"}}},
        {"a good entry with a bad score",
         {{"ranking/" + me.uid, Entry(5)}, {"countryScore/KR", Json{{"score", "x"}}}}},
        {"a good entry beside an unknown path", {{"ranking/" + me.uid, Entry(5)}, {"other", 1}}},
    };
    for (const Case& c : cases) {
        Reply reply = h.update("ranking", c.updates, me.token);
        // Integer division makes any 4xx pass, so the table does not fix which refusal a case
        // gets; a 500 gives 5 and fails.
        EXPECT_EQ(reply.status / 100, 4) << c.what << ": " << reply.text;
        // Reading after each case pins a partial write on the case that caused it. This matters
        // for the last two, where a good entry travels with a bad path and must not be stored
        // alone.
        EXPECT_EQ(h.read("ranking", "", me.token).body["value"], before) << c.what;
    }
    Reply anonymous = h.update("ranking", {{"ranking/x", Entry(1)}}, "");
    EXPECT_EQ(anonymous.status, 401);
}

TEST_F(RankingApiTest, CountryScoreAddsBigIntegersOneCountryAtATime) {
    // The KR score has 40 digits, far beyond a 64-bit integer, which is why scores travel as text.
    seed("countryScore", Json::parse(R"({"JP": {"score": "7"},
                                         "KR": {"score": "1234567890123456789012345678901234567890"}})"));
    // The new KR score is 150 higher. The whole map is written back, so JP is part of the write
    // but unchanged, and only one country counts as changed.
    Reply raised = transact("countryScore", [](Json scores) {
        scores["KR"]["score"] = "1234567890123456789012345678901234568040";
        return scores;
    });
    ASSERT_EQ(raised.status, 200) << raised.text;
    // US has no score yet, so this write adds a country instead of raising one.
    Reply added = transact("countryScore", [](Json scores) {
        scores["US"] = Json{{"score", "250"}};
        return scores;
    });
    ASSERT_EQ(added.status, 200) << added.text;
    EXPECT_EQ(board("countryScore"), Json::parse(R"({"JP": {"score": "7"},
                              "KR": {"score": "1234567890123456789012345678901234568040"},
                              "US": {"score": "250"}})"));
}

TEST_F(RankingApiTest, OneUpdateMayCarryTheBoardsAndTheScore) {
    // Three paths with different rules go in one update, and each must pass for any to be stored.
    // The country score starts absent here, so 300 is its first value.
    Reply reply = h.update("ranking",
                           {{"ranking/" + me.uid, Entry(300)},
                            {"countryRanking/KR/" + me.uid, Entry(300)},
                            {"countryScore/KR", Json{{"score", "300"}}}},
                           me.token);
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(Unordered(board("ranking/" + me.uid)), Unordered(Entry(300)));
    EXPECT_EQ(Unordered(board("countryRanking/KR/" + me.uid)), Unordered(Entry(300)));
    EXPECT_EQ(board("countryScore/KR/score"), "300");
}

} // namespace
