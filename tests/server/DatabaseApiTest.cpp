// Reads, queries, updates and conditional writes over HTTP.
#include "ServerHarness.h"

#include <thread>
#include <vector>

namespace {

using namespace servertest;

// Exercises the database endpoints over HTTP as one signed-in player: reads, ordered queries,
// updates of several paths and writes that depend on a tag. Each test gets its own Harness and
// player, and mine() turns a relative path into one under that player's record. Refusals are
// checked by reading the record before and after, since a refused request must leave it unchanged.
// The tag ties reading and writing together: a read returns it, and a set that sends it back
// succeeds only while it still matches.
class DatabaseApiTest : public ::testing::Test {
protected:
    Harness h;
    // Declared after h because members are initialised in order of declaration, and signing in
    // needs the server.
    Player me = h.signInAnonymously();
    // Joins the text as it stands, so extra slashes in rest reach the server. With nothing given
    // it names the whole record.
    std::string mine(const std::string& rest = "") const {
        return "users/" + me.uid + (rest.empty() ? "" : "/" + rest);
    }
};

TEST_F(DatabaseApiTest, UpdateAndReadRoundTrip) {
    // The stray slashes are deliberate: "coin/" and "dailySale//0" must be stored under the same
    // paths as their clean forms.
    Reply reply = h.update("user",
                           {{mine("coin/"), 100000},
                            {mine("name/"), "Tv00000042"},
                            {mine("dailySale/") + "/0", Json{{"id", 3}, {"sold", false}}},
                            {mine("inventory"), Json{{"12", 2}, {"3", 1}}}},
                           me.token);
    ASSERT_EQ(reply.status, 200) << reply.text;

    Reply record = h.read("user", mine(), me.token);
    ASSERT_EQ(record.status, 200) << record.text;
    EXPECT_TRUE(record.body["exists"].get<bool>());
    // The child "0" must come back as an object key; the server may not turn dailySale into an
    // array.
    EXPECT_EQ(record.body["value"],
              Json::parse(R"({"coin": 100000, "dailySale": {"0": {"id": 3, "sold": false}},
                              "inventory": {"3": 1, "12": 2}, "name": "Tv00000042"})"));
    EXPECT_FALSE(record.body["tag"].get<std::string>().empty());

    // Asks for users/<uid>///coin/, which must find the same value as users/<uid>/coin.
    Reply coin = h.read("user", mine("//coin/"), me.token);
    EXPECT_EQ(coin.body["value"], 100000);
    // An absent path is not an error: the answer is 200 with exists false and a null value.
    Reply missing = h.read("user", mine("gem"), me.token);
    EXPECT_EQ(missing.status, 200);
    EXPECT_FALSE(missing.body["exists"].get<bool>());
    EXPECT_TRUE(missing.body["value"].is_null());

    // Other paths stay; null removes.
    ASSERT_EQ(h.update("user", {{mine("coin"), nullptr}, {mine("gem"), 5}}, me.token).status, 200);
    EXPECT_EQ(h.read("user", mine(), me.token).body["value"],
              Json::parse(R"({"dailySale": {"0": {"id": 3, "sold": false}}, "gem": 5,
                              "inventory": {"3": 1, "12": 2}, "name": "Tv00000042"})"));
}

TEST_F(DatabaseApiTest, QueryOrdersAndLimitsChildren) {
    // In ascending order the scores belong to players 1, 3, 2, 0 and 4 (10, 20, 30, 40, 50). The
    // last three are therefore 2, 0, 4 and the first two are 1, 3, still in ascending order.
    const int bests[] = {40, 10, 30, 20, 50};
    std::vector<std::string> uids;
    for (int i = 0; i < 5; ++i) {
        Player p = h.signInAnonymously();
        uids.push_back(p.uid);
        Json entry{{"name", "Tv" + std::to_string(i)}, {"best", bests[i]}};
        // Each entry is written with its own player's token, under that player's uid.
        ASSERT_EQ(h.update("ranking", {{"ranking/" + p.uid, entry}}, p.token).status, 200);
    }
    Reply top = h.get("/db/ranking/query", me.token,
                      {{"path", "ranking"}, {"orderBy", "best"}, {"limitToLast", "3"}});
    ASSERT_EQ(top.status, 200) << top.text;
    EXPECT_EQ(top.body["keys"], (Json{uids[2], uids[0], uids[4]}));
    // The children inside value must also appear in query order, so their keys are collected as
    // they come and compared with the same list.
    std::vector<std::string> valueOrder;
    for (const auto& [key, value] : top.body["value"].items()) {
        valueOrder.push_back(key);
    }
    EXPECT_EQ(valueOrder, (std::vector<std::string>{uids[2], uids[0], uids[4]}));
    EXPECT_EQ(top.body["value"][uids[4]]["best"], 50);

    Reply bottom = h.get("/db/ranking/query", me.token,
                         {{"path", "ranking"}, {"orderBy", "best"}, {"limitToFirst", "2"}});
    EXPECT_EQ(bottom.body["keys"], (Json{uids[1], uids[3]}));
    Reply bad = h.get("/db/ranking/query", me.token,
                      {{"path", "ranking"}, {"orderBy", "best"}, {"limitToFirst", "0"}});
    EXPECT_EQ(bad.status, 400);
}

TEST_F(DatabaseApiTest, ConditionalWriteAnswersConflictWithTheCurrentValue) {
    const std::string path = mine("counter");
    Reply first = h.read("user", path, me.token);
    // A path with nothing stored has a tag too. Sending it back means "write only if this is still
    // absent".
    const std::string absentTag = first.body["tag"];

    Reply created =
        h.post("/db/user/set", Json{{"path", path}, {"value", 1}, {"ifTag", absentTag}}, me.token);
    ASSERT_EQ(created.status, 200) << created.text;
    const std::string tag1 = created.body["tag"];
    // The tag returned by a write is the one a read gives afterwards, so a writer can go on to its
    // next conditional write without reading again.
    EXPECT_EQ(h.read("user", path, me.token).body["tag"], tag1);

    // A second writer with the stale tag loses and learns the stored value.
    Reply stale =
        h.post("/db/user/set", Json{{"path", path}, {"value", 1}, {"ifTag", absentTag}}, me.token);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.error(), "conflict");
    EXPECT_EQ(stale.body["value"], 1);
    EXPECT_EQ(stale.body["tag"], tag1);
    EXPECT_TRUE(stale.body["exists"].get<bool>());

    Reply second =
        h.post("/db/user/set", Json{{"path", path}, {"value", 2}, {"ifTag", tag1}}, me.token);
    EXPECT_EQ(second.status, 200) << second.text;
    EXPECT_EQ(h.read("user", path, me.token).body["value"], 2);

    // Without a tag a set writes whatever is stored; a null value removes.
    EXPECT_EQ(h.post("/db/user/set", Json{{"path", path}, {"value", nullptr}}, me.token).status,
              200);
    EXPECT_FALSE(h.read("user", path, me.token).body["exists"].get<bool>());
}

TEST_F(DatabaseApiTest, ConcurrentTransactionsLoseNoIncrement) {
    const std::string path = mine("counter");
    constexpr int kThreads = 16;
    constexpr int kIncrements = 100;
    std::atomic<int> failures{0};
    std::atomic<int> conflicts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // One client per thread, kept alive so that the many requests need not each open a
            // connection.
            httplib::Client client = h.client();
            client.set_keep_alive(true);
            const auto headers = AuthHeaders(me.token);
            for (int i = 0; i < kIncrements; ++i) {
                // The client's transaction loop: read, apply, write with the tag, retry.
                Reply current = ToReply(client.Get("/db/user", {{"path", path}}, headers));
                // Bounded so that a fault cannot hang the test. A thread that used up its attempts
                // would miss an increment, and the total at the end would be too low.
                for (int attempt = 0; attempt < 10000; ++attempt) {
                    if (current.status != 200) {
                        ++failures;
                        return;
                    }
                    // The counter does not exist at first and reads as null, which counts as 0.
                    int value =
                        current.body["value"].is_number() ? current.body["value"].get<int>() : 0;
                    Json body{{"path", path}, {"value", value + 1}, {"ifTag", current.body["tag"]}};
                    Reply written = ToReply(
                        client.Post("/db/user/set", headers, body.dump(), "application/json"));
                    if (written.status == 200) {
                        break;
                    }
                    if (written.status != 409) {
                        ++failures;
                        return;
                    }
                    ++conflicts;
                    current = written; // a conflict carries the value to retry on
                    // A conflict has the same value and tag fields as a read, but status 409.
                    // Setting 200 lets it pass the check at the top of the loop.
                    current.status = 200;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // 16 threads with 100 increments each must give 1600; two writers accepted on the same tag
    // would leave it lower.
    EXPECT_EQ(h.read("user", path, me.token).body["value"], kThreads * kIncrements);
    // Only recorded, not checked, because the number of conflicts depends on how the threads
    // happen to run.
    RecordProperty("conflicts", conflicts.load());
}

TEST_F(DatabaseApiTest, AFailedMultiPathUpdateAppliesNothing) {
    ASSERT_EQ(h.update("user", {{mine("coin"), 1}, {mine("gem"), 1}}, me.token).status, 200);
    const Json before = h.read("user", mine(), me.token).body["value"];
    Player other = h.signInAnonymously();
    struct Case {
        const char* what;
        Json updates;
        int status;
    };
    // Each row pairs a valid change of coin to 2 with something that must be refused, so an update
    // applied in part would show up as a changed coin. In the overlap row the second path is the
    // parent of the first, and in the last row "coin" and "/coin/" are different JSON keys for one
    // path.
    const Case cases[] = {
        {"one path is another player's",
         {{mine("coin"), 2}, {"users/" + other.uid + "/coin", 2}},
         403},
        {"one key is forbidden", {{mine("coin"), 2}, {mine("a.b"), 2}}, 400},
        {"one value holds a forbidden key",
         {{mine("coin"), 2}, {mine("gem"), Json{{"$x", 1}}}},
         400},
        {"paths overlap", {{mine("coin"), 2}, {mine(), Json{{"gem", 9}}}}, 400},
        {"paths equal after normalising", {{mine("coin"), 2}, {mine("/coin/"), 3}}, 400},
    };
    for (const Case& c : cases) {
        Reply reply = h.update("user", c.updates, me.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
        EXPECT_EQ(h.read("user", mine(), me.token).body["value"], before) << c.what;
    }
}

TEST_F(DatabaseApiTest, RefusedRequestsChangeNothing) {
    ASSERT_EQ(h.update("user", {{mine("coin"), 1}}, me.token).status, 200);
    const Json before = h.read("user", mine(), me.token).body["value"];
    // users/<uid> and 31 more segments make 33; the row that uses it adds "/x" for 34.
    std::string deep = mine();
    for (int i = 0; i < 31; ++i) {
        deep += "/d";
    }
    // Each round wraps the value in one more object, which gives 40 levels.
    Json deepValue = 1;
    for (int i = 0; i < 40; ++i) {
        deepValue = Json{{"n", deepValue}};
    }
    // The string alone is 1 MiB, so the JSON around it takes the body over that size.
    Json bigValue = std::string(1024 * 1024, 'x');
    struct Case {
        const char* what;
        std::string target;
        std::string body;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"not JSON", "/db/user/update", "{\"updates\": ", 400, "bad_request"},
        {"not an object", "/db/user/update", "[1, 2]", 400, "bad_request"},
        {"updates missing", "/db/user/update", R"({"changes": {}})", 400, "bad_request"},
        {"updates not an object", "/db/user/update", R"({"updates": [1]})", 400, "bad_request"},
        {"key with #", "/db/user/update", Json{{"updates", {{mine("a#"), 1}}}}.dump(), 400,
         "invalid_path"},
        {"key with [", "/db/user/update", Json{{"updates", {{mine("a[1]"), 1}}}}.dump(), 400,
         "invalid_path"},
        {"control character", "/db/user/update", Json{{"updates", {{mine("a\x02"), 1}}}}.dump(),
         400, "invalid_path"},
        {"key over 768 bytes", "/db/user/update",
         Json{{"updates", {{mine(std::string(769, 'k')), 1}}}}.dump(), 400, "invalid_path"},
        {"too deep a path", "/db/user/update", Json{{"updates", {{deep + "/x", 1}}}}.dump(), 400,
         "invalid_path"},
        {"too deep a value", "/db/user/update", Json{{"updates", {{mine("v"), deepValue}}}}.dump(),
         400, "invalid_value"},
        {"body over 1 MiB", "/db/user/update", Json{{"updates", {{mine("v"), bigValue}}}}.dump(),
         413, "payload_too_large"},
        {"unknown database", "/db/users/update", Json{{"updates", {{mine("v"), 1}}}}.dump(), 404,
         "not_found"},
        {"set without value", "/db/user/set", Json{{"path", mine("coin")}}.dump(), 400,
         "bad_request"},
        {"set with a numeric tag", "/db/user/set",
         Json{{"path", mine("coin")}, {"value", 2}, {"ifTag", 5}}.dump(), 400, "bad_request"},
        {"set at a forbidden key", "/db/user/set", Json{{"path", mine("x$")}, {"value", 2}}.dump(),
         400, "invalid_path"},
    };
    for (const Case& c : cases) {
        Reply reply = h.post(c.target, c.body, me.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
        EXPECT_EQ(reply.error(), c.code) << c.what;
        EXPECT_FALSE(reply.error("message").empty()) << c.what;
    }
    // Read once after all the rows: had any of them changed the record, it would show here.
    EXPECT_EQ(h.read("user", mine(), me.token).body["value"], before);

    // Reads check their path by the same rule as writes and answer with the same error code.
    Reply badRead = h.read("user", mine("a]b"), me.token);
    EXPECT_EQ(badRead.status, 400);
    EXPECT_EQ(badRead.error(), "invalid_path");
    Reply unknown = h.get("/nothing/here");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.error(), "not_found");
}

TEST_F(DatabaseApiTest, CommonIsSeededWithTheGameVersion) {
    // An empty path asks for the whole database, and no token is needed to read common.
    Reply common = h.read("common", "", "");
    ASSERT_EQ(common.status, 200) << common.text;
    // Compares the whole value, so a new server must hold this key and no other. The macro keeps
    // the expected version in step with the build.
    EXPECT_EQ(common.body["value"], (Json{{"aosVer", POPTOWER_VERSION}}));
    EXPECT_EQ(h.get("/health").body["protocol"], 1);
}

} // namespace
