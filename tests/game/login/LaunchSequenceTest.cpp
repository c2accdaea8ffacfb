/*
 * Plays whole launches from the boot scene and checks which state the login reaches, what it shows
 * and what ends up in the database. Each LaunchWorld is one run of the game on a named install
 * folder, so two worlds with the same name, one after the other, act as a player coming back.
 * Progress is made by stepping frames until a state or the lobby is reached. The captured log
 * serves as evidence of the path taken, so it has to be cleared between runs that are judged
 * separately.
 */
#include <gtest/gtest.h>

#include "LaunchWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/UiActions.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

namespace launchtest {
namespace {

// Reads one path of the User database through the game's own facade.
nlohmann::json ReadUser(LaunchWorld& world, const std::string& path) {
    nlohmann::json value;
    // 0 means still pending; the success callback sets 1 and the failure callback sets -1. The
    // callbacks write to these locals by reference, so the function steps frames until one of them
    // has run.
    int outcome = 0;
    M_FirebaseManager::Instance()->LoadData(
        FBDBType::User, path, [&](const cloud::DataSnapshot& s) { value = s.Value(); },
        [&] { outcome = 1; }, [&] { outcome = -1; });
    EXPECT_TRUE(world.StepUntil([&] { return outcome != 0; }));
    EXPECT_EQ(outcome, 1);
    return value;
}

class LaunchSequence : public ::testing::Test {
protected:
    // The captured log outlives a single test, so lines of an earlier one would otherwise satisfy
    // or spoil the CaptureContains checks.
    void SetUp() override { Debug::ClearCaptured(); }
    testsupport::LoopbackBackend backend;
};

TEST_F(LaunchSequence, NewPlayerGetsTheButtonsThenARecordAndTheLobby) {
    LaunchWorld world(backend, "new");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }))
        << ToString(LaunchWorld::Login() ? LaunchWorld::Login()->state() : State::RetryNotice);
    auto* login = LaunchWorld::Login();
    EXPECT_TRUE(login->anonymouslyLogInButton->gameObject()->activeSelf());
    EXPECT_TRUE(login->aosLogInButton->gameObject()->activeSelf());
    EXPECT_FALSE(login->iosLogInButton->gameObject()->activeSelf());
    EXPECT_TRUE(engine::ui::TapButton("Canvas/LogIn/AnonymousLogInButton"));
    // One press starts one sign-in: the buttons are gone.
    EXPECT_FALSE(login->anonymouslyLogInButton->gameObject()->activeSelf());

    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    const std::string uid = VarList::GetUid();
    ASSERT_FALSE(uid.empty());
    EXPECT_TRUE(Debug::CaptureContains("SuccessSignIn"));
    // The record is read back through a database request, which shows that it was stored and not
    // just built on the client.
    nlohmann::json record = ReadUser(world, "users/" + uid);
    ASSERT_TRUE(record.is_object());
    EXPECT_TRUE(record.contains("lastLogin"));
    EXPECT_EQ(LaunchWorld::Auth()->SignedInType(), FirebaseAuthManager::eSignInType::Anonymous);
}

TEST_F(LaunchSequence, ReturningAnonymousPlayerKeepsTheUidAndLoadsTheRecord) {
    // The embedded backend takes another port at every launch; the session must survive that.
    for (bool anotherPort : {false, true}) {
        SCOPED_TRACE(anotherPort ? "backend on another port" : "same backend");
        // Each pass has its own install folder, so the second pass also begins as a new player,
        // without the session of the first.
        const std::string install = anotherPort ? "moved" : "again";
        std::string uid;
        {
            // This world lives in an inner block so that the first run has ended before the second
            // one starts on the same folder.
            LaunchWorld world(backend, install);
            ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
            LaunchWorld::Login()->ClickSignInAnonymously();
            ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
            uid = VarList::GetUid();
            // Something only a loaded record can know.
            int outcome = 0;
            // The score is written as bestScore under the user's path and later checked as
            // topScore on the loaded object, so the test covers the mapping as well as the save.
            M_FirebaseManager::Instance()->UpdateSaveData(
                {{"users/" + uid + "/bestScore", 4321}}, [&] { outcome = 1; },
                [&] { outcome = -1; });
            // The update is pushed out at once, and the test waits for its callback, because the
            // world is destroyed at the end of this block.
            M_FirebaseManager::Instance()->SaveDataAtOnce(FBDBType::User);
            ASSERT_TRUE(world.StepUntil([&] { return outcome != 0; }));
            ASSERT_EQ(outcome, 1);
        }
        // The first run did show the buttons and make a new user, so its lines must go before the
        // checks below that expect none of that.
        Debug::ClearCaptured();
        if (anotherPort) {
            const std::string before = backend.BaseUrl();
            // A restarted backend may be given the same port again, so it is restarted until its
            // address really differs.
            do {
                backend.Stop();
                ASSERT_TRUE(backend.Start());
            } while (backend.BaseUrl() == before);
        }
        LaunchWorld world(backend, install);
        ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
        EXPECT_FALSE(Debug::CaptureContains("CheckFailed")); // no buttons: the stored type signs in
        EXPECT_EQ(VarList::GetUid(), uid);
        EXPECT_FALSE(Debug::CaptureContains("Complete make new user."));
        ASSERT_NE(M_DataManager::Instance()->DBUser(), nullptr);
        EXPECT_EQ(static_cast<int>(M_DataManager::Instance()->DBUser()->topScore), 4321);
    }
}

TEST_F(LaunchSequence, AnOldAppShowsOnlyTheUpdateNotice) {
    // The test brings its own backend, seeded with version 99.0.0, which makes the running app
    // count as too old.
    testsupport::LoopbackBackend old([](server::Server::Options& o) { o.seedVersion = "99.0.0"; });
    LaunchWorld world(old, "old");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::UpdateNotice); }));
    EXPECT_TRUE(LaunchWorld::Login()->buttonNoticePopUp->isNowOpen);
    world.Advance(3);
    EXPECT_EQ(LaunchWorld::Login()->state(), State::UpdateNotice);
    EXPECT_FALSE(LaunchWorld::Login()->anonymouslyLogInButton->gameObject()->activeSelf());
    // The back key does nothing in the login; the notice keeps its close button.
    engine::Input::KeyPress(engine::KeyCode::Escape);
    // One frame runs with the key down; after the release, half a second gives a close the time to
    // show if the key had caused one.
    world.driver().Step(kFrame);
    engine::Input::KeyRelease(engine::KeyCode::Escape);
    world.Advance(0.5);
    EXPECT_TRUE(LaunchWorld::Login()->buttonNoticePopUp->isNowOpen);
    EXPECT_FALSE(engine::Application::isQuitRequested());
    EXPECT_NE(engine::ui::FindButton("Canvas/LogIn/PopUps/ButtonNotice/Panel/CloseButton"),
              nullptr);
    // Confirming asks the application to quit, so it comes last: the check above that the back key
    // requested no quit would fail after it.
    EXPECT_TRUE(engine::ui::TapButton("Canvas/LogIn/PopUps/ButtonNotice/Panel/ConfirmButton"));
    EXPECT_TRUE(engine::Application::isQuitRequested());
}

TEST_F(LaunchSequence, AFailedSignInBringsTheButtonsBack) {
    LaunchWorld world(backend, "declined");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    // No Play Games account on this device: authentication is refused.
    M_PlatformLoginManager::Instance()->Configure(playgames::PlatformSettings{"", {}, {}});
    LaunchWorld::Login()->ClickSignInGooglePlay();
    // StepUntil tests its predicate before running a frame, so reaching this state proves little
    // alone. The FailedSignIn line below is what shows that an attempt was made and ended.
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    EXPECT_TRUE(Debug::CaptureContains("FailedSignIn"));
    EXPECT_TRUE(LaunchWorld::Login()->anonymouslyLogInButton->gameObject()->activeSelf());
    EXPECT_FALSE(LaunchWorld::InLobby());
}

} // namespace
} // namespace launchtest
