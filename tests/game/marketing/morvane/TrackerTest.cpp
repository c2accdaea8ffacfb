/*
 * Sends one event of each kind through the tracker, the click tracker and the expose tracker and
 * compares the resulting addresses or log lines. An event needs a stored install id: with one each
 * event becomes a request, without one nothing is sent and the log says so. SetUp supplies the
 * promotion data directly, so no session has to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/Preferences.h"
#include "game/marketing/morvane/InHouseTracker.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/MorvaneTemplate.h"
#include "game/marketing/morvane/MorvaneTracker.h"
#include "game/marketing/morvane/PromotionData.h"
#include "game/marketing/morvane/SessionRequesters.h"

namespace {

using namespace Morvane;

class TrackerTest : public testsupport::MorvaneFixture {
public:
    MorvaneTemplateObjects sdk;
    ClickTracker* click = nullptr;
    ExposeTracker* expose = nullptr;

    void SetUp() override {
        MorvaneFixture::SetUp();
        sdk = BuildMorvaneTemplate();
        // The badge is made before the first step, so its two trackers start together with the
        // template.
        auto* badge = engine::GameObject::Create("Badge");
        click = badge->AddComponent<ClickTracker>();
        expose = badge->AddComponent<ExposeTracker>();
        driver.Step(1.0 / 60);
        // Game 101 gets rid 9 here, which is where the ?rid=9 in the expected addresses comes
        // from.
        PromotionData::setData({{"cp", {{"gameId", 101}, {"rid", 9}}}});
    }
    // Every kind of event once; the log sorted, since the requests go out side by side.
    std::vector<std::string> SendAll(std::size_t expected) {
        sdk.tracker->triggerSeeAdsReward();
        sdk.tracker->triggerSeeAdsInterstitial();
        sdk.tracker->triggerInAppPurchase("gem_100");
        click->trigger(PromotionType::BADGE, 201);
        click->trigger(PromotionType::IMAGE, 101);
        expose->trigger(PromotionType::SLIDE, 101);
        // The result of the wait is not checked, because the caller's list comparison shows what
        // is lacking. The ten frames after it let a surplus request arrive, which matters most
        // when `expected` is 0 and the wait ends at once.
        StepUntil([&] { return promo.Requests().size() >= expected; }, 5);
        driver.Run(10, 1.0 / 60);
        auto log = promo.Requests();
        std::sort(log.begin(), log.end());
        return log;
    }
};

TEST_F(TrackerTest, WithAnInstallIdEachEventGoesToItsAddress) {
    engine::Preferences::SetString(UUIDLoader::PREF_UUID, "u-1");
    const std::string p = Prefix() + "u-1/";
    // Listed in sorted order, as SendAll returns it. The badge click for game 201 carries no rid,
    // while the image and slide events for game 101 do.
    std::vector<std::string> expected = {p + "ad/i",          p + "ad/r",          p + "c/b/201",
                                         p + "c/i/101?rid=9", p + "e/s/101?rid=9", p + "p/gem_100"};
    EXPECT_EQ(SendAll(expected.size()), expected);
    EXPECT_TRUE(Debug::CapturedTexts(engine::LogLevel::Error).empty());
}

TEST_F(TrackerTest, WithoutAnInstallIdNothingIsSentAndEachPathSaysWhy) {
    EXPECT_TRUE(SendAll(0).empty());
    // The three tracker calls each give a warning; the two clicks and the one exposure give
    // errors.
    EXPECT_EQ(
        Debug::CapturedTexts(engine::LogLevel::Warning),
        std::vector<std::string>(3, "[MORVANE] W : Can NOT trigger Event. UUID is NOT exist"));
    EXPECT_EQ(
        Debug::CapturedTexts(engine::LogLevel::Error),
        (std::vector<std::string>{"[MORVANE] E : Can NOT send click event. UUID is NOT exist.",
                                  "[MORVANE] E : Can NOT send click event. UUID is NOT exist.",
                                  "[MORVANE] E : Can NOT send expose event. UUID is NOT exist."}));
    // The handlers themselves say which event could not go.
    auto handlers = TrackingEventBridge::handlers();
    // Called directly, past the tracker's own check of the id. Slot 0 handles purchases and slot 1
    // watched ads.
    ASSERT_NE(handlers[0], nullptr);
    handlers[0]->onTriggerTrackingEvent("gem_100");
    handlers[1]->onTriggerTrackingEvent("r");
    EXPECT_TRUE(Debug::CaptureContains(
        "[MORVANE] E : Can NOT send in-app purchase event. UUID is NOT exist."));
    EXPECT_TRUE(
        Debug::CaptureContains("[MORVANE] E : Can NOT send watchAds event. UUID is NOT exist."));
}

} // namespace
