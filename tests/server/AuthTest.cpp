// Sign-in, linking, refresh and token expiry.
#include "ServerHarness.h"
#include "server/Admin.h"
#include "server/AuthService.h"
#include "services/playgames/AuthCode.h"

#include <fstream>
#include <sys/stat.h>

namespace {

using namespace servertest;

// Drives the sign-in endpoints over HTTP against a Harness server and checks how access tokens,
// refresh tokens and linked accounts behave as time passes. The fixture's helpers wrap one request
// each and hand back its Reply, while code() makes Play Games codes with the secret kept in the
// harness's own data directory. Expiry is reached by advancing h.clock, not by sleeping, so steps
// depend on their order: each advance adds to the ones before it. The rate-limit test builds its
// own Harness because it needs an option set at construction, and the digest test stops the server
// to read its database files.
class AuthTest : public ::testing::Test {
protected:
    // Backdates the code by the harness clock: with ageSeconds 30 it is stamped 30 seconds before
    // the server's present. The age also serves to get several different codes for one account
    // while the clock stands still, which tests need because a code is accepted once.
    std::string code(const std::string& account, std::int64_t ageSeconds = 0) {
        auto secret = playgames::LoadOrCreateSecret(h.options.dataDir / "playgames.secret");
        EXPECT_TRUE(secret);
        return playgames::MakeAuthCode(*secret, account, h.clock.unixSeconds() - ageSeconds);
    }
    Reply playGames(const std::string& authCode) {
        return h.post("/auth/playgames", Json{{"authCode", authCode}});
    }
    Reply link(const std::string& token, const std::string& authCode) {
        return h.post("/auth/link/playgames", Json{{"authCode", authCode}}, token);
    }
    // Leaves a mark: on success the player's coin is 1 afterwards, and later reads in the tests
    // count on that value.
    bool canWriteOwn(const std::string& uid, const std::string& token) {
        return h.update("user", {{"users/" + uid + "/coin", 1}}, token).status == 200;
    }

    Harness h;
};

TEST_F(AuthTest, AnonymousSignInMakesANewPlayerEachTime) {
    Reply first = h.post("/auth/anonymous", Json::object());
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(first.body["provider"], "anonymous");
    EXPECT_EQ(first.body["expiresIn"], 3600);
    EXPECT_TRUE(first.body["isNewUser"].get<bool>());
    EXPECT_EQ(first.body["providers"], Json::parse(R"(["anonymous"])"));
    Player a = h.signInAnonymously();
    // Nothing ties one anonymous sign-in to the next, so a second request from the same client
    // must give another uid and another token.
    EXPECT_NE(a.uid, first.body["uid"].get<std::string>());
    EXPECT_NE(a.token, first.body["accessToken"].get<std::string>());
    EXPECT_TRUE(server::Path::IsValidKey(a.uid)); // the uid keys records and leaderboards
    EXPECT_TRUE(canWriteOwn(a.uid, a.token));
    Reply me = h.get("/auth/me", a.token);
    EXPECT_EQ(me.body["uid"], a.uid);
}

TEST_F(AuthTest, PlayGamesSignInKeepsOneUidPerAccount) {
    Reply first = playGames(code("gamer_1"));
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_TRUE(first.body["isNewUser"].get<bool>());
    EXPECT_EQ(first.body["provider"], "playgames");
    // A second code for the same account, 30 seconds old. Sending the first string again would be
    // refused as used, so the different age is what lets this test reach the account lookup.
    Reply again = playGames(code("gamer_1", 30));
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_FALSE(again.body["isNewUser"].get<bool>());
    EXPECT_EQ(again.body["uid"], first.body["uid"]);
    EXPECT_NE(playGames(code("gamer_2")).body["uid"], first.body["uid"]);
}

TEST_F(AuthTest, PlayGamesCodesAreCheckedAndUsedOnce) {
    auto otherSecret = playgames::Secret{};
    // The forged code is well formed, names a real account and carries the current time, so the
    // secret is the one thing that can get it refused.
    otherSecret.fill(3);
    const std::string forged =
        playgames::MakeAuthCode(otherSecret, "gamer_1", h.clock.unixSeconds());
    // Made once and kept, because the last two rows must send the very same string: the first use
    // succeeds and spends it, the second gets auth_code_used.
    const std::string valid = code("gamer_1");
    struct Case {
        const char* what;
        std::string code;
        int status;
        const char* error;
    };
    // The rows run in order and the last depends on the one before it. The expired code is just
    // one second past the lifetime. An empty code counts as a bad request (400), while a code that
    // is present but wrong is a failed sign-in (401).
    const Case cases[] = {
        {"expired", code("gamer_1", playgames::kAuthCodeLifetimeSeconds + 1), 401,
         "auth_code_expired"},
        {"forged", forged, 401, "invalid_auth_code"},
        {"malformed", "gamer_1.123", 401, "invalid_auth_code"},
        {"missing", "", 400, "bad_request"},
        {"valid", valid, 200, ""},
        {"valid, again", valid, 401, "auth_code_used"},
    };
    for (const Case& c : cases) {
        Reply reply = playGames(c.code);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
        // The successful row expects an empty error, so this line also checks that a 200 carries
        // no error code.
        EXPECT_EQ(reply.error(), c.error) << c.what;
    }
}

TEST_F(AuthTest, LinkingKeepsTheUidAndIsRefusedWhenTheAccountIsTaken) {
    Player anonymous = h.signInAnonymously();
    // Stores coin 1 before the link, so that the read further down can show the record stayed with
    // the player.
    ASSERT_TRUE(canWriteOwn(anonymous.uid, anonymous.token));

    // The calls for "linker" use ages 0, 1, 2 and 3. The clock is not advanced in this test, so
    // the ages keep the codes apart and no refusal comes from a spent code.
    Reply linked = link(anonymous.token, code("linker"));
    ASSERT_EQ(linked.status, 200) << linked.text;
    EXPECT_EQ(linked.body["uid"], anonymous.uid);
    // JSON arrays compare in order, so anonymous must come before playgames.
    EXPECT_EQ(linked.body["providers"], Json::parse(R"(["anonymous", "playgames"])"));
    // Signing in with that account now gives the same player and his record.
    Reply signIn = playGames(code("linker", 1));
    EXPECT_EQ(signIn.body["uid"], anonymous.uid);
    EXPECT_FALSE(signIn.body["isNewUser"].get<bool>());
    EXPECT_EQ(h.read("user", "users/" + anonymous.uid + "/coin",
                     signIn.body["accessToken"].get<std::string>())
                  .body["value"],
              1);
    // Linking the same account again is harmless.
    EXPECT_EQ(link(anonymous.token, code("linker", 2)).status, 200);

    Player second = h.signInAnonymously();
    // Two different conflicts share status 409 and are told apart by the error code: here the Play
    // Games account already belongs to another player, below the player already has a different
    // Play Games account.
    Reply taken = link(second.token, code("linker", 3));
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.error(), "credential_already_in_use");
    Reply another = link(anonymous.token, code("someone_else"));
    EXPECT_EQ(another.status, 409);
    EXPECT_EQ(another.error(), "provider_already_linked");
    // The refused link must leave the second player's providers as they were.
    EXPECT_EQ(h.get("/auth/me", second.token).body["providers"], Json::parse(R"(["anonymous"])"));
    // Linking needs a signed-in player; an unused code does not stand in for the token.
    EXPECT_EQ(link("", code("fresh")).status, 401);
}

TEST_F(AuthTest, EmailAccountsSignInWithTheirPassword) {
    // The account is added directly in the data directory while the harness server is up, and the
    // sign-in below shows that the server sees it without a restart.
    auto uid =
        server::Admin::AddEmailAccount(h.options.dataDir, "Tester@Example.com", "correct horse");
    ASSERT_TRUE(uid) << uid.error().message;
    // Differs from the first address only in case, so it must count as a duplicate, whatever the
    // password.
    EXPECT_FALSE(
        server::Admin::AddEmailAccount(h.options.dataDir, "tester@example.com", "another1"));
    EXPECT_FALSE(server::Admin::AddEmailAccount(h.options.dataDir, "short@example.com", "short"));
    EXPECT_FALSE(server::Admin::AddEmailAccount(h.options.dataDir, "no-at-sign", "long enough"));

    // The leading space and the odd capitals must be ignored when the address is looked up.
    Reply ok = h.post("/auth/email",
                      Json{{"email", " tester@EXAMPLE.com"}, {"password", "correct horse"}});
    ASSERT_EQ(ok.status, 200) << ok.text;
    EXPECT_EQ(ok.body["uid"], uid.value());
    EXPECT_EQ(ok.body["provider"], "password");
    // A wrong password and an unknown address get the same status and code, so the answer does not
    // tell a caller which addresses have accounts.
    for (const Json& body :
         {Json{{"email", "tester@example.com"}, {"password", "wrong horse"}},
          Json{{"email", "nobody@example.com"}, {"password", "correct horse"}}}) {
        Reply refused = h.post("/auth/email", body);
        EXPECT_EQ(refused.status, 401) << body.dump();
        EXPECT_EQ(refused.error(), "invalid_credentials");
    }
    EXPECT_EQ(h.post("/auth/email", Json{{"email", "tester@example.com"}}).status, 400);
}

TEST_F(AuthTest, TokensExpireAndRefresh) {
    Player p = h.signInAnonymously();
    // Access tokens last 3600 seconds: at 3599 the token still works, and two more seconds bring
    // it to 3601, past its end.
    h.clock.advance(std::chrono::seconds(3599));
    EXPECT_TRUE(canWriteOwn(p.uid, p.token));
    h.clock.advance(std::chrono::seconds(2));
    Reply expired = h.update("user", {{"users/" + p.uid + "/coin", 2}}, p.token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.error(), "token_expired");

    // Sent without an access token, since the refresh token alone has to be enough once the other
    // has expired.
    Reply refreshed = h.post("/auth/refresh", Json{{"refreshToken", p.refreshToken}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.text;
    EXPECT_EQ(refreshed.body["uid"], p.uid);
    EXPECT_EQ(refreshed.body["provider"], "anonymous");
    const std::string token = refreshed.body["accessToken"];
    EXPECT_TRUE(canWriteOwn(p.uid, token));
    EXPECT_EQ(h.read("user", "users/" + p.uid + "/coin", token).body["value"], 1);

    // The refresh token is replaced: the old one still serves a refresh racing this one, then
    // it is spent.
    Reply racing = h.post("/auth/refresh", Json{{"refreshToken", p.refreshToken}});
    EXPECT_EQ(racing.status, 200) << racing.text;
    // The clock has not moved between the first refresh and the racing one, so that one fell
    // inside the grace period. One second beyond the period the same token is refused.
    h.clock.advance(std::chrono::seconds(server::AuthService::kRefreshGraceSeconds + 1));
    Reply reused = h.post("/auth/refresh", Json{{"refreshToken", p.refreshToken}});
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(reused.error(), "invalid_refresh_token");
    EXPECT_EQ(h.post("/auth/refresh", Json{{"refreshToken", "made-up"}}).status, 401);

    // Refresh tokens last long but not for ever.
    const std::string next = refreshed.body["refreshToken"];
    // This token came from the first refresh and has not been presented until now; after 91 days
    // it must be refused all the same.
    h.clock.advance(std::chrono::hours(24 * 91));
    EXPECT_EQ(h.post("/auth/refresh", Json{{"refreshToken", next}}).status, 401);
}

TEST_F(AuthTest, SignOutEndsTheSession) {
    Player p = h.signInAnonymously();
    // A bystander: ending one player's session must leave the other's token working.
    Player other = h.signInAnonymously();
    ASSERT_EQ(h.post("/auth/signout", Json::object(), p.token).status, 200);
    EXPECT_EQ(h.read("user", "users/" + p.uid, p.token).status, 401);
    EXPECT_EQ(h.post("/auth/refresh", Json{{"refreshToken", p.refreshToken}}).status, 401);
    EXPECT_TRUE(canWriteOwn(other.uid, other.token));
}

TEST_F(AuthTest, SignOutTakesTheRefreshTokenWhenTheAccessTokenExpired) {
    Player p = h.signInAnonymously();
    h.clock.advance(std::chrono::hours(2));
    // Without a refresh token in the body an expired access token ends nothing. The session is
    // still there, which is why the next request can close it.
    Reply tokenOnly = h.post("/auth/signout", Json::object(), p.token);
    EXPECT_EQ(tokenOnly.error(), "token_expired");
    Reply signedOut = h.post("/auth/signout", Json{{"refreshToken", p.refreshToken}}, p.token);
    ASSERT_EQ(signedOut.status, 200) << signedOut.text;
    EXPECT_EQ(h.post("/auth/refresh", Json{{"refreshToken", p.refreshToken}}).error(),
              "invalid_refresh_token");
    // A spent or made-up refresh token ends nothing.
    EXPECT_EQ(h.post("/auth/signout", Json{{"refreshToken", p.refreshToken}}).status, 401);
    EXPECT_EQ(h.post("/auth/signout", Json{{"refreshToken", "made-up"}}).status, 401);
}

TEST(AuthRateTest, SignUpsAndPasswordGuessesPerAddressAreLimited) {
    // The budget of three is shared by both routes. Two sign-ups and one failed guess use it up,
    // so the fourth request is refused whichever route it takes.
    Harness h([](server::Server::Options& o) { o.signInsPerMinute = 3; });
    const Json guess{{"email", "nobody@example.com"}, {"password", "guess guess"}};
    EXPECT_EQ(h.post("/auth/anonymous", Json::object()).status, 200);
    EXPECT_EQ(h.post("/auth/anonymous", Json::object()).status, 200);
    EXPECT_EQ(h.post("/auth/email", guess).error(), "invalid_credentials");
    for (const char* route : {"/auth/anonymous", "/auth/email"}) {
        // The conversion to std::string makes this compare text; two const char pointers would
        // compare addresses.
        Reply limited = h.post(route, route == std::string("/auth/email") ? guess : Json::object());
        EXPECT_EQ(limited.status, 429) << route << ": " << limited.text;
        EXPECT_EQ(limited.error(), "too_many_requests");
    }
    // Signed-in players are not held up, and the budget comes back with time.
    Reply health = h.get("/health");
    EXPECT_EQ(health.status, 200);
    // At three a minute one place comes back every 20 seconds, so exactly one sign-up passes and
    // the next is limited again.
    h.clock.advance(std::chrono::seconds(20));
    EXPECT_EQ(h.post("/auth/anonymous", Json::object()).status, 200);
    EXPECT_EQ(h.post("/auth/anonymous", Json::object()).status, 429);
}

TEST_F(AuthTest, TokensAreStoredOnlyAsDigests) {
    Player p = h.signInAnonymously();
    // Stopping first means the files are not being written while they are read. SQLite can hold
    // recent changes in the -wal file, so both are searched; if there is no such file, the append
    // adds nothing.
    h.server.Stop();
    std::ifstream file(h.options.dataDir / "auth.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::ifstream wal(h.options.dataDir / "auth.db-wal", std::ios::binary);
    bytes.append((std::istreambuf_iterator<char>(wal)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(p.token), std::string::npos);
    EXPECT_EQ(bytes.find(p.refreshToken), std::string::npos);
    // Finding the uid proves that the player's data is in the bytes searched. Without it the two
    // checks above would also pass on an empty or unreadable file.
    EXPECT_NE(bytes.find(p.uid), std::string::npos);
    // The word struct is needed because stat is also the name of a function.
    struct stat info {};
    ASSERT_EQ(::stat((h.options.dataDir / "auth.db").c_str(), &info), 0);
    // The mask keeps the permission bits: the owner may read and write, nobody else may do either.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

} // namespace
