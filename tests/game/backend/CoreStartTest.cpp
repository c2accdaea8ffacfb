/*
 * Starts the core against a loopback backend and checks which callback reports the outcome, and
 * what is usable at that moment. Init and InitDB answer later, so the tests pump frames until a
 * counter or outcome changes. The last test compares a database restart with a full start by the
 * user id each leaves behind.
 */
#include "BackendWorld.h"

namespace backendtest {
namespace {

TEST(CoreStartTest, ManagersAreStartedInTheStepThatReportsSuccessOnce) {
    testsupport::LoopbackBackend backend;
    GameInstall game(backend, "player");
    EXPECT_EQ(game.db->GetDatabase(FBDBType::User), nullptr);
    int success = 0, failed = 0;
    // Sampled inside the success callback, since a check after the pump would also pass if the
    // managers became ready later.
    bool readyAtSuccess = false;
    game.core->Init(
        [&] {
            ++success;
            readyAtSuccess = game.db->GetDatabase(FBDBType::User) != nullptr &&
                             game.functions->Functions() != nullptr && game.auth->IsUseable();
        },
        [&] { ++failed; });
    ASSERT_TRUE(game.Pump([&] { return success + failed > 0; }));
    // Extra frames give a repeated or contradicting report the chance to show.
    game.driver().Run(3, 0);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(readyAtSuccess);
    EXPECT_TRUE(game.core->IsUseable());
}

TEST(CoreStartTest, FailedDependencyCheckRunsOnlyTheFailedCallback) {
    // The inner backend lives just long enough to give its address, so nothing of it is listening
    // there once the scope ends.
    std::string closedUrl;
    {
        testsupport::LoopbackBackend gone;
        closedUrl = gone.BaseUrl();
    }
    testsupport::LoopbackBackend backend;
    struct Case {
        const char* name;
        bool configure;
        const char* logLine;
    };
    for (const Case& c :
         {Case{"unreachable", true, "Could not resolve all Firebase dependencies: Unreachable"},
          Case{"no address", false, "No backend address is set."}}) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the expected log line cannot come from the row before.
        Debug::ClearCaptured();
        GameInstall game(backend, c.name, closedUrl);
        if (!c.configure)
            game.core->Configure("", backend.ClientFolder(c.name));
        int success = 0, failed = 0;
        game.core->Init([&] { ++success; }, [&] { ++failed; });
        ASSERT_TRUE(game.Pump([&] { return success + failed > 0; }));
        game.driver().Run(3, 0);
        EXPECT_EQ(success, 0);
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(game.core->IsUseable());
        EXPECT_TRUE(Debug::CaptureContains(c.logLine));
        EXPECT_EQ(game.db->GetDatabase(FBDBType::User), nullptr);
    }
}

TEST(CoreStartTest, DatabaseRestartKeepsTheSignedInUserAndAFullStartDropsIt) {
    testsupport::LoopbackBackend backend;
    GameInstall game(backend, "player");
    ASSERT_TRUE(game.Start());
    std::string uid = game.SignInAnonymously();
    ASSERT_FALSE(uid.empty());

    // 0 means no answer yet, 1 success and -1 failure.
    int outcome = 0;
    game.core->InitDB([&] { outcome = 1; }, [&] { outcome = -1; });
    ASSERT_TRUE(game.Pump([&] { return outcome != 0; }));
    EXPECT_EQ(outcome, 1);
    EXPECT_EQ(VarList::GetUid(), uid);
    EXPECT_NE(game.db->GetDatabase(FBDBType::User), nullptr);

    ASSERT_TRUE(game.Start());
    EXPECT_EQ(VarList::GetUid(), "");
    // The stored anonymous session is kept: signing in again gives the same player.
    EXPECT_EQ(game.SignInAnonymously(), uid);
}

} // namespace
} // namespace backendtest
