// Who may read and write where.
#include "ServerHarness.h"

namespace {

using namespace servertest;

// Each test gets its own harness and two anonymous players, and SetUp writes a record for the
// owner with the owner's token. The harness must stay declared before the players, because members
// are initialised in that order and both sign in through it.
class AccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT, so the test body does not run against a record that was never written.
        ASSERT_EQ(h.update("user",
                           {{"users/" + owner.uid,
                             Json{{"coin", 10}, {"building", Json{{"f0", Json{{"r0", 1}}}}}}}},
                           owner.token)
                      .status,
                  200);
    }
    Harness h;
    Player owner = h.signInAnonymously();
    Player visitor = h.signInAnonymously();
};

TEST_F(AccessTest, ReadRules) {
    const std::string own = "users/" + owner.uid;
    struct Case {
        const char* what;
        std::string db;
        std::string path;
        std::string token;
        int status;
    };
    // Another player's record gives 403 except from building downward, while a missing or made-up
    // token gives 401. The path with "//coin/" checks that extra slashes do not open the coin.
    // Common can be read by all, even with a token that means nothing.
    const Case cases[] = {
        {"own record", "user", own, owner.token, 200},
        {"own coin", "user", own + "/coin", owner.token, 200},
        {"another's record", "user", own, visitor.token, 403},
        {"another's coin", "user", own + "//coin/", visitor.token, 403},
        {"another's building", "user", own + "/building", visitor.token, 200},
        {"below another's building", "user", own + "/building/f0", visitor.token, 200},
        {"every record", "user", "users", owner.token, 403},
        {"the user root", "user", "", owner.token, 403},
        {"a record without signing in", "user", own, "", 401},
        {"a building without signing in", "user", own + "/building", "", 401},
        {"a record with a made-up token", "user", own, "not-a-token", 401},
        {"ranking signed in", "ranking", "ranking", visitor.token, 200},
        {"ranking without signing in", "ranking", "ranking", "", 401},
        {"common without signing in", "common", "", "", 200},
        {"common with a made-up token", "common", "aosVer", "not-a-token", 200},
    };
    for (const Case& c : cases) {
        Reply reply = h.read(c.db, c.path, c.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
    }
    // The status does not show what was sent, so the body is compared too: the building as the
    // owner wrote it and nothing else.
    EXPECT_EQ(h.read("user", own + "/building", visitor.token).body["value"],
              Json::parse(R"({"f0": {"r0": 1}})"));
}

TEST_F(AccessTest, WriteRulesLeaveOtherRecordsAlone) {
    const std::string own = "users/" + owner.uid;
    const Json before = h.read("user", own, owner.token).body["value"];
    struct Case {
        const char* what;
        std::string db;
        std::string path;
        std::string token;
        int status;
    };
    // The databases answer differently: without a token, a write to user gives 401, but a write to
    // common gives 403 with or without one.
    const Case cases[] = {
        {"another's coin", "user", own + "/coin", visitor.token, 403},
        {"another's building", "user", own + "/building", visitor.token, 403},
        {"another's whole record", "user", own, visitor.token, 403},
        {"every record", "user", "users", visitor.token, 403},
        {"the user root", "user", "", visitor.token, 403},
        {"without signing in", "user", own + "/coin", "", 401},
        {"common", "common", "aosVer", owner.token, 403},
        {"common without signing in", "common", "aosVer", "", 403},
        {"the ranking root", "ranking", "", owner.token, 403},
        {"a stranger's path in ranking", "ranking", "cheats", owner.token, 403},
    };
    for (const Case& c : cases) {
        // Both ways of writing are tried, the update with its map of paths and the set with one
        // path and value, so a rule cannot hold for one and be absent from the other.
        Reply viaUpdate = h.update(c.db, {{c.path, 0}}, c.token);
        EXPECT_EQ(viaUpdate.status, c.status) << c.what << ": " << viaUpdate.text;
        Reply viaSet =
            h.post("/db/" + c.db + "/set", Json{{"path", c.path}, {"value", 0}}, c.token);
        EXPECT_EQ(viaSet.status, c.status) << c.what << " (set): " << viaSet.text;
    }
    // A refusal might still come after part of the write, so the stored data is compared with what
    // was there before. The owner's coin, 10 in SetUp, would read 0 if a write had got through.
    EXPECT_EQ(h.read("user", own, owner.token).body["value"], before);
    EXPECT_EQ(h.read("common", "", "").body["value"], (Json{{"aosVer", POPTOWER_VERSION}}));

    // The visitor's own record is his to write.
    EXPECT_EQ(h.update("user", {{"users/" + visitor.uid + "/coin", 3}}, visitor.token).status, 200);
}

TEST_F(AccessTest, AnExpiredTokenIsRefusedWithItsOwnCode) {
    // Moves the harness's clock on by an hour and a second, enough for the sign-in token to run
    // out without real waiting.
    h.clock.advance(std::chrono::seconds(3601));
    Reply reply = h.read("user", "users/" + owner.uid, owner.token);
    EXPECT_EQ(reply.status, 401);
    // A made-up token gives 401 as well, so the error code is what shows that this one has
    // expired.
    EXPECT_EQ(reply.error(), "token_expired");
    Reply write = h.update("user", {{"users/" + owner.uid + "/coin", 0}}, owner.token);
    EXPECT_EQ(write.error(), "token_expired");
    // Reading common needs no valid token, so an expired one does not get in the way.
    EXPECT_EQ(h.read("common", "", owner.token).status, 200);
}

} // namespace
