/*
 * Drives the rewarded video service through start-up, load, show and close on a simulated clock
 * and checks which events it raises and in what order. The fixture turns each event into one
 * colon-joined string in a shared list, which tests empty between steps. Time moves only when the
 * driver is stepped, and events arrive on a later frame than the call that causes them, so a test
 * steps at least once before it looks. A table-driven suite reuses the same fixture to force load
 * and show outcomes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "services/ads/RewardedVideoPanel.h"
#include "services/ads/RewardedVideoService.h"

namespace {

// The delays set in SetUp are whole numbers of these frames: 0.5 s is 30, 2 s is 120 and 3 s is
// 180.
constexpr double kFrame = 1.0 / 60;
const std::string kUnit = "0123456789abcdef0123456789ABCDEF";
const std::string kOtherUnit = "ffffffffffffffffffffffffffffffff";

class RewardedVideoServiceTest : public ::testing::Test {
protected:
    engine::Driver driver;
    ads::RewardedVideoService* service = nullptr;
    // Filled in order of arrival, so comparing the whole vector checks the order and also that
    // nothing extra came.
    std::vector<std::string> events;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        driver.service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        service = &ads::RewardedVideoService::Current();
        ads::RewardedVideoOptions options;
        options.initDelaySeconds = 0.5;
        options.loadDelaySeconds = 2;
        options.videoSeconds = 3;
        // Zero does not expire a video at once, since the tests still find it ready after its
        // load. The expiry cases set their own limit through a load script.
        options.expireAfterSeconds = 0;
        service->SetOptions(options);

        auto one = [this](const char* name) {
            // The inner parentheses build a std::string first; name + ":" alone would try to add
            // two pointers. The name is captured as a pointer, which holds because the arguments
            // are string literals.
            return [this, name](const std::string& id) { events.push_back(name + (":" + id)); };
        };
        auto two = [this](const char* name) {
            return [this, name](const std::string& id, const std::string& error) {
                events.push_back(std::string(name) + ":" + id + ":" + error);
            };
        };
        service->onSdkInitialized.Subscribe(one("init"));
        service->onRewardedVideoLoaded.Subscribe(one("loaded"));
        service->onRewardedVideoFailed.Subscribe(two("failed"));
        service->onRewardedVideoShown.Subscribe(one("shown"));
        service->onRewardedVideoClosed.Subscribe(one("closed"));
        service->onRewardedVideoExpired.Subscribe(one("expired"));
        service->onRewardedVideoFailedToPlay.Subscribe(two("failedToPlay"));
        service->onRewardedVideoReceivedReward.Subscribe(
            [this](const std::string& id, const std::string& label, float amount) {
                // The cast drops the fraction, so an amount of 1.0 is logged as "1" and not as
                // "1.000000".
                events.push_back("reward:" + id + ":" + label + ":" +
                                 std::to_string(static_cast<int>(amount)));
            });
    }

    // Adding 0.5 before the cast rounds to the nearest frame. Without it a quotient such as
    // 113.9999 for 1.9 s would lose a frame.
    void Wait(double seconds) { driver.Run(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

    // Started and holding a loaded video of kUnit; the events so far are cleared.
    void StartWithReadyVideo() {
        service->Initialize(kUnit);
        Wait(0.5);
        service->RequestRewardedVideo(kUnit);
        Wait(2);
        // A failed ASSERT leaves only this helper, so the calling test still runs on after it.
        ASSERT_TRUE(service->HasRewardedVideo(kUnit));
        events.clear();
    }

    // Swapping empties the shared list, so the next check sees only what arrived since this call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

using Events = std::vector<std::string>;

TEST_F(RewardedVideoServiceTest, PlaysAVideoFromStartUpToTheReward) {
    service->Initialize(kUnit);
    driver.Step(kFrame);
    EXPECT_FALSE(service->IsInitialized()) << "start-up takes its delay";
    // With the single step above this makes 31 frames, one past the 30 of the start-up delay.
    Wait(0.5);
    EXPECT_EQ(Take(), Events{"init:" + kUnit});

    service->RequestRewardedVideo(kUnit);
    // 114 of the 120 load frames pass here and the video is not ready yet; the 6 frames of the
    // next wait complete the load.
    Wait(1.9);
    EXPECT_FALSE(service->HasRewardedVideo(kUnit));
    Wait(0.1);
    EXPECT_TRUE(service->HasRewardedVideo(kUnit));
    EXPECT_EQ(Take(), Events{"loaded:" + kUnit});

    // The game's time scale does not hold the video back.
    engine::Time::SetTimeScale(0);
    service->ShowRewardedVideo(kUnit);
    EXPECT_TRUE(events.empty()) << "events never arrive inside the call";
    EXPECT_FALSE(service->HasRewardedVideo(kUnit)) << "a shown video is used up";
    ASSERT_NE(service->panel(), nullptr);
    // The panel exists and shows the full time as soon as the call returns, before a frame has
    // run.
    EXPECT_EQ(service->panel()->countdown(), "Reward in 3");
    driver.Step(kFrame);
    EXPECT_EQ(Take(), Events{"shown:" + kUnit});

    // With the step above, 61 frames have run, which leaves about 1.98 s. The panel says 2, so the
    // countdown rounds up.
    Wait(1);
    EXPECT_EQ(service->panel()->countdown(), "Reward in 2");
    // Brings the total to 181 frames, just past the 180 of the video.
    Wait(2);
    EXPECT_EQ(service->panel()->countdown(), "Reward earned");
    EXPECT_TRUE(events.empty()) << "no reward before the player closes the video";

    ASSERT_TRUE(engine::ui::TapButton("RewardedVideo/Close"));
    // The showing state ends with the tap itself, while the events still wait for the next frame.
    EXPECT_FALSE(service->IsShowing());
    driver.Step(kFrame);
    // The reward comes before the close. The extra parentheses keep the comma inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(Take(), (Events{"reward:" + kUnit + ":Reward:1", "closed:" + kUnit}));
    EXPECT_EQ(engine::GameObject::Find(ads::RewardedVideoPanel::kObjectName), nullptr);
}

TEST_F(RewardedVideoServiceTest, ClosingBeforeTheCountdownEndsEarnsNothing) {
    StartWithReadyVideo();
    service->ShowRewardedVideo(kUnit);
    // 2.9 s is 174 frames, 6 short of the full video, so the close event comes without a reward.
    Wait(2.9);
    ASSERT_TRUE(engine::ui::TapButton("RewardedVideo/Close"));
    driver.Step(kFrame);
    EXPECT_EQ(Take(), (Events{"shown:" + kUnit, "closed:" + kUnit}));
}

TEST_F(RewardedVideoServiceTest, ThePanelCoversTheGameWhileItPlays) {
    auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Game");
    // The game's canvas gets a high sorting order, so the panel has to block taps even over a
    // canvas like this one.
    canvasGo->AddComponent<engine::Canvas>()->sortingOrder = 100;
    auto* buttonGo =
        engine::GameObject::CreateWith<engine::RectTransform>("Play", canvasGo->transform());
    static_cast<engine::RectTransform*>(buttonGo->transform())->SetSizeDelta({300, 300});
    buttonGo->AddComponent<engine::Image>();
    int clicks = 0;
    buttonGo->AddComponent<engine::Button>()->onClick.AddListener([&clicks] { ++clicks; });
    StartWithReadyVideo();

    service->ShowRewardedVideo(kUnit);
    EXPECT_FALSE(engine::ui::TapButton("Game/Play"));
    service->CloseVideo();
    // The panel's object is gone after this frame, so the button can be reached again.
    driver.Step(kFrame);
    EXPECT_TRUE(engine::ui::TapButton("Game/Play"));
    // One click in total shows that the blocked tap never reached the listener.
    EXPECT_EQ(clicks, 1);
}

// An empty optional leaves that step unscripted. Without a show script the test does not show the
// video at all.
struct ScriptCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::optional<ads::LoadScript> load;
    std::optional<ads::ShowScript> show;
    double waitAfterLoad; // seconds after the load's 2 s before the show (if any)
    Events expected;
    bool readyAtEnd;
};

class RewardedVideoScriptTest : public RewardedVideoServiceTest,
                                public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(RewardedVideoScriptTest, EndsAsScripted) {
    const ScriptCase& c = GetParam();
    service->Initialize(kUnit);
    Wait(0.5);
    events.clear();
    // Both scripts are handed over before the request and the show they are meant for.
    if (c.load)
        service->ScriptLoad(*c.load);
    if (c.show)
        service->ScriptShow(*c.show);
    service->RequestRewardedVideo(kUnit);
    // A wait of 4.9 ends 294 frames after the load, or 295 with the step below, still under the
    // 300 frames of a 5 s expiry. A wait of 5 ends at 301 and passes it.
    Wait(2 + c.waitAfterLoad);
    if (c.show)
        service->ShowRewardedVideo(kUnit);
    driver.Step(kFrame);
    EXPECT_EQ(Take(), c.expected);
    EXPECT_EQ(service->HasRewardedVideo(kUnit), c.readyAtEnd);
    EXPECT_FALSE(service->IsShowing());
}

ads::LoadScript Failing() {
    ads::LoadScript s;
    s.outcome = ads::LoadScript::Outcome::Failed;
    s.error = "Network error";
    return s;
}
ads::LoadScript Expiring() {
    ads::LoadScript s;
    s.expireAfterSeconds = 5;
    return s;
}
ads::ShowScript FailingToPlay() {
    ads::ShowScript s;
    s.outcome = ads::ShowScript::Outcome::FailToPlay;
    s.error = "Decoder error";
    return s;
}

// The two expiry rows sit on either side of the 5 s limit, so a change in how the time is counted
// makes one of them fail.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedVideoScriptTest,
    ::testing::Values(
        ScriptCase{"LoadFails", Failing(), std::nullopt, 0,
                   Events{"failed:" + kUnit + ":Network error"}, false},
        ScriptCase{"LoadedVideoExpires", Expiring(), std::nullopt, 5,
                   Events{"loaded:" + kUnit, "expired:" + kUnit}, false},
        ScriptCase{"LoadedVideoNotYetExpired", Expiring(), std::nullopt, 4.9,
                   Events{"loaded:" + kUnit}, true},
        ScriptCase{"VideoFailsToPlay", std::nullopt, FailingToPlay(), 0,
                   Events{"loaded:" + kUnit, "failedToPlay:" + kUnit + ":Decoder error"}, false}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

TEST_F(RewardedVideoServiceTest, LoadsOneVideoPerUnitAtATime) {
    service->Initialize(kUnit);
    // Makes the second unit known to the service; a request for a unit it does not know fails with
    // "Unknown ad unit", as the last test shows.
    service->LoadPlugins({kUnit, kOtherUnit});
    Wait(0.5);
    events.clear();
    for (int i = 0; i < 3; ++i)
        service->RequestRewardedVideo(kUnit);
    service->RequestRewardedVideo(kOtherUnit);
    Wait(2);
    service->RequestRewardedVideo(kUnit); // ready already
    driver.Step(kFrame);
    // Five requests lead to two loads, one for each unit. The repeats are dropped silently,
    // without an event of their own.
    EXPECT_EQ(service->loadsStarted(), 2);
    EXPECT_EQ(Take(), (Events{"loaded:" + kUnit, "loaded:" + kOtherUnit}));

    // Once the video is used, the next request loads again.
    service->ShowRewardedVideo(kUnit);
    // The count rises inside the call and while the first video is still open, so the next video
    // can load during play.
    service->RequestRewardedVideo(kUnit);
    EXPECT_EQ(service->loadsStarted(), 3);
}

TEST_F(RewardedVideoServiceTest, AnswersWhatItCannotServeWithAFailureEvent) {
    service->RequestRewardedVideo(kUnit);
    driver.Step(kFrame);
    EXPECT_EQ(Take(), Events{"failed:" + kUnit + ":SDK not initialized"});

    // A malformed id leaves the service uninitialized however long the test waits, and the reason
    // goes to the log.
    service->Initialize("not-an-ad-unit");
    Wait(1);
    EXPECT_FALSE(service->IsInitialized());
    EXPECT_TRUE(Debug::CaptureContains("32 hexadecimal characters"));

    service->Initialize(kUnit);
    Wait(0.5);
    events.clear();
    service->RequestRewardedVideo(kOtherUnit);
    service->ShowRewardedVideo(kUnit);
    driver.Step(kFrame);
    // The two refusals arrive in the order of the calls that caused them.
    EXPECT_EQ(Take(), (Events{"failed:" + kOtherUnit + ":Unknown ad unit",
                              "failedToPlay:" + kUnit + ":No video ready"}));

    service->RequestRewardedVideo(kUnit);
    Wait(2);
    service->ShowRewardedVideo(kUnit);
    // A second video loads while the first is still open, so the show below is refused for the
    // open panel and not for lack of a video.
    service->RequestRewardedVideo(kUnit);
    Wait(2);
    events.clear();
    service->ShowRewardedVideo(kUnit);
    driver.Step(kFrame);
    EXPECT_EQ(Take(), Events{"failedToPlay:" + kUnit + ":Another video is showing"});
    EXPECT_TRUE(service->HasRewardedVideo(kUnit)) << "the refused show keeps the ready video";
}

} // namespace
