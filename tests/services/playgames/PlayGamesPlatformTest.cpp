/*
 * Signs in through a platform object whose secret file lies in a temporary folder, then verifies
 * its codes with the secret read back from that file. The first test follows one session from
 * signed out to signed in and out again. The second feeds in settings that must make signing in
 * fail, and expects a message and no code.
 */
#include "services/playgames/PlayGamesPlatform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/TempDir.h"

namespace {

TEST(PlayGamesPlatformTest, CodesVerifyWithTheSharedSecretAndNeverRepeat) {
    testsupport::TempDir dir;
    playgames::PlatformSettings settings;
    settings.secretFile = dir.path() / "playgames.secret";
    // With the time fixed, the five codes below cannot owe their difference to the clock.
    settings.nowSeconds = [] { return std::int64_t{1700000000}; }; // a clock that stands still
    playgames::PlayGamesPlatform platform(settings);

    EXPECT_EQ(platform.RequestServerAuthCode(), "") << "a code before signing in";
    bool answered = false;
    platform.Authenticate([&](bool ok, const std::string& error) {
        answered = true;
        EXPECT_TRUE(ok) << error;
    });
    EXPECT_TRUE(answered) << "Authenticate answers before it returns";
    EXPECT_TRUE(platform.IsAuthenticated());
    EXPECT_EQ(platform.AccountId(), "local-player");

    auto secret = playgames::LoadOrCreateSecret(settings.secretFile);
    // Stops the test here, since the loop dereferences the secret.
    ASSERT_TRUE(secret);
    std::set<std::string> codes;
    for (int i = 0; i < 5; ++i) {
        std::string code = platform.RequestServerAuthCode();
        // Verified as if at 1700000005, so a code must still hold five seconds after it was
        // minted.
        auto check = playgames::VerifyAuthCode(*secret, code, 1700000000 + 5);
        EXPECT_TRUE(check.ok()) << playgames::ToString(check.status);
        EXPECT_EQ(check.accountId, "local-player");
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 5u) << "codes minted in one second must differ";

    platform.SignOut();
    EXPECT_FALSE(platform.IsAuthenticated());
    EXPECT_EQ(platform.AccountId(), "");
    EXPECT_EQ(platform.RequestServerAuthCode(), "");
}

TEST(PlayGamesPlatformTest, AuthenticateFailsCleanly) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string account;
        std::filesystem::path secret;
    };
    // Gets nine bytes; the stream closes with its block, so they are written out before
    // Authenticate runs.
    std::filesystem::path bad = dir.path() / "short.secret";
    { std::ofstream(bad) << "too short"; }
    const std::vector<Case> cases = {
        {"bad account id", "no spaces allowed", dir.path() / "s"},
        {"no secret file set", "local-player", {}},
        {"secret file of the wrong size", "local-player", bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playgames::PlayGamesPlatform p({c.account, c.secret, nullptr});
        std::string message;
        // Starts as true so that a callback that never runs fails the check too.
        bool ok = true;
        p.Authenticate([&](bool success, const std::string& error) {
            ok = success;
            message = error;
        });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(message.empty());
        EXPECT_FALSE(p.IsAuthenticated());
        EXPECT_EQ(p.RequestServerAuthCode(), "");
    }
}

} // namespace
