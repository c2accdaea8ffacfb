/*
 * Drives the headless game's login against a loopback backend whose answers are held back or
 * cannot come at all, and checks the state the login lands in. A HoldingProxy between game and
 * backend catches requests by path prefix. The tests wait until a request is caught, run game time
 * past VarList::timeoutSeconds, then release the answer and watch that it has no effect. That
 * order matters: the request must be out before time is advanced, or a different wait would be
 * measured.
 */
#include <gtest/gtest.h>

#include "LaunchWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/UiActions.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "support/HoldingProxy.h"

namespace launchtest {
namespace {

constexpr const char* kRetryButton = "Canvas/LogIn/PopUps/ButtonNotice/Panel/ConfirmButton";
constexpr const char* kCloseButton = "Canvas/LogIn/PopUps/ButtonNotice/Panel/CloseButton";

void PressBack(LaunchWorld& world) {
    engine::Input::KeyPress(engine::KeyCode::Escape);
    // Press and release each get a frame of their own, so the game sees the key go down and come
    // up as two separate changes.
    world.driver().Step(kFrame);
    engine::Input::KeyRelease(engine::KeyCode::Escape);
    world.driver().Step(kFrame);
}

struct HeldStep {
    const char* name;
    const char* prefix; // the requests whose answers never come in time
};

class LaunchDeadline : public ::testing::TestWithParam<HeldStep> {
protected:
    testsupport::LoopbackBackend backend;
};

// Each wait that an answer might never end runs out after the deadline: a notice offers a
// retry of that step alone, a late answer to the abandoned attempt changes nothing, the
// notice cannot be put away without retrying (no close, and the back key does nothing
// here), and the retry carries the launch on.
TEST_P(LaunchDeadline, ShowsARetryThatResumesTheStep) {
    testsupport::HoldingProxy proxy(backend.server().Port());
    // The hold is set before the world exists, so even the first matching request of the launch is
    // caught.
    proxy.Hold(GetParam().prefix);
    LaunchWorld world(backend, GetParam().name, proxy.BaseUrl());
    // The zero timeout turns WaitHeld into a poll. Blocking here would stop the frames that the
    // game needs to get as far as sending the request.
    ASSERT_TRUE(world.StepUntil([&] { return proxy.WaitHeld(1, std::chrono::milliseconds(0)); }));
    const State waiting = LaunchWorld::Login()->state();
    // A deadline of 20 seconds, for example, gives 21 here, which Advance runs as 84 frames of
    // 0.25 s with no real pause.
    world.Advance(VarList::timeoutSeconds + 1);
    ASSERT_EQ(LaunchWorld::Login()->state(), State::RetryNotice) << ToString(waiting);
    EXPECT_TRUE(LaunchWorld::Login()->buttonNoticePopUp->isNowOpen);

    proxy.Release();
    ASSERT_TRUE(proxy.WaitDelivered(1));
    // The predicate is never true, so this simply runs 50 frames with real pauses, giving the late
    // answer time to be handled; the result is of no interest.
    world.StepUntil([] { return false; }, 50);
    EXPECT_EQ(LaunchWorld::Login()->state(), State::RetryNotice) << "a stale answer went on";

    world.Advance(0.5); // the notice's opening
    UI_PopUp_ButtonNotice* notice = LaunchWorld::Login()->buttonNoticePopUp.get();
    EXPECT_FALSE(engine::ui::TapButton(kCloseButton)) << "the retry offers a close";
    notice->ClickClosePopUp();
    PressBack(world);
    world.Advance(0.5);
    EXPECT_TRUE(notice->isNowOpen);
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(LaunchWorld::Login()->state(), State::RetryNotice);

    ASSERT_TRUE(engine::ui::TapButton(kRetryButton));
    // The proxy no longer holds anything, so the retry gets its answer. With no earlier sign-in in
    // this install, the launch stops at the buttons.
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }))
        << ToString(LaunchWorld::Login()->state());
    EXPECT_FALSE(LaunchWorld::InLobby());
}

INSTANTIATE_TEST_SUITE_P(Waits, LaunchDeadline,
                         ::testing::Values(HeldStep{"time", "/time"}, HeldStep{"start", "/health"},
                                           HeldStep{"common", "/db/common"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchServerTime, AFailedFetchNeverEntersOnTheDeviceClock) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "broken-time", "http://127.0.0.1:1"); // nothing listens there
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::RetryNotice); }));
    EXPECT_EQ(M_TimeManager::Instance()->clockKind(), M_TimeManager::ClockKind::Fallback);
    // A second full deadline passes, to show that no later timer moves the login on from the
    // notice.
    world.Advance(VarList::timeoutSeconds * 2);
    EXPECT_EQ(LaunchWorld::Login()->state(), State::RetryNotice);
    EXPECT_FALSE(LaunchWorld::InLobby());
}

TEST(LaunchNewRecord, AnUnansweredSaveReturnsToTheButtons) {
    testsupport::LoopbackBackend backend;
    testsupport::HoldingProxy proxy(backend.server().Port());
    LaunchWorld world(backend, "slow-save", proxy.BaseUrl());
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    // Holding starts once the buttons are up, so the launch itself runs undisturbed and the save
    // is what gets stuck.
    proxy.Hold("/db/user/update");
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::CreatingRecord); }));
    ASSERT_TRUE(proxy.WaitHeld(1));
    world.Advance(VarList::timeoutSeconds + 1);
    EXPECT_EQ(LaunchWorld::Login()->state(), State::LoginButtons);
    EXPECT_TRUE(LaunchWorld::Login()->anonymouslyLogInButton->gameObject()->activeSelf());
    proxy.Release();
    world.StepUntil([] { return false; }, 50);
    EXPECT_FALSE(LaunchWorld::InLobby()) << "the abandoned save still led to the lobby";
}

} // namespace
} // namespace launchtest
