/*
 * Signs in anonymously, links the account from the lobby and follows the game back through login
 * into the lobby. The user id must survive while the sign-in type changes to Google Play.
 */
#include <gtest/gtest.h>

#include "../login/LaunchWorld.h"
#include "engine/ui/UiActions.h"
#include "game/core/M_GameManager.h"
#include "game/lobby/S_LobbyUIController.h"

namespace launchtest {
namespace {

TEST(AccountLink, AnAnonymousPlayerLinksAndComesBackAsTheSameUser) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "link");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LobbyStarted));
    const std::string uid = VarList::GetUid();

    S_LobbyUIController::Instance()->ClickLinkAuth();
    world.Advance(0.5);
    ASSERT_TRUE(engine::ui::TapButton("Canvas/Lobby/PopUps/ButtonNotice/Panel/ConfirmButton"));
    // Waits for the login to appear before waiting for the lobby again, so the lobby being left is
    // not taken for the new one.
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::Login() != nullptr; }));
    // Drops the log of the first start, so the CheckFailed check covers the second one.
    Debug::ClearCaptured();
    ASSERT_TRUE(world.StepUntil(&LobbyStarted));

    EXPECT_EQ(VarList::GetUid(), uid);
    EXPECT_EQ(LaunchWorld::Auth()->SignedInType(), FirebaseAuthManager::eSignInType::GooglePlay);
    EXPECT_FALSE(Debug::CaptureContains("CheckFailed"));
    // Only the database part restarted: the flag stays for this run.
    EXPECT_TRUE(M_GameManager::Instance()->isLinkingNow);
}

} // namespace
} // namespace launchtest
