/*
 * Runs the game with the cross-promotion SDK pointed at a local promotion service and reads that
 * service's request log to see what was sent. The first test follows a German player from the
 * privacy pop-up through agreement and login to a rewarded video. The second keeps the German
 * locale but leaves the marketing settings out, and expects no transfer and no stored agreement.
 * Settings and locale are set before the first step, because the game reads them as it starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiActions.h"
#include "game/login/LaunchWorld.h"
#include "game/marketing/M_AdsManager.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/HttpsClient.h"
#include "services/ads/RewardedVideoService.h"
#include "services/device/AndroidBridge.h"
#include "support/promo/PromoService.h"

namespace {

using launchtest::LaunchWorld;
using launchtest::State;
using Endpoint = testsupport::PromoService::Endpoint;

constexpr const char* kFrame = "CrossPromotion/Canvas/PrivacyPopup/Frame";

// The frame may exist while it is still small, so it counts as shown only when its scale has come
// within a hundredth of full size.
bool FrameShown() {
    engine::GameObject* frame = engine::GameObject::Find(kFrame);
    return frame && frame->transform()->localScale().x > 0.99f;
}

// The servers belong to the fixture, so they outlive the LaunchWorld local to a test. The
// promotion service listens only in a test that calls Start.
class MarketingSdkScene : public ::testing::Test {
public:
    testsupport::LoopbackBackend backend;
    testsupport::PromoService promo;
};

TEST_F(MarketingSdkScene, InGermanyThePolicyShowsAgreeingStartsTheSdkAndAVideoIsReported) {
    ASSERT_TRUE(promo.Start());
    LaunchWorld world(backend, "de");
    // The game's own start installs its settings as the services' (the world leaves them).
    auto settings = engine::Settings::FromJson(
        {{"backend", {{"url", backend.BaseUrl()}}},
         {"marketing", {{"host", promo.BaseUrl()}, {"gameId", 7}}},
         {"ads", {{"rewardedUnitId", "7c3e91a04f5b28d6e0a19c7b3f52d8e4"}}}},
        nullptr);
    ASSERT_TRUE(settings);
    engine::Services::Configure(*settings);
    engine::Services::UsePersistentDataFolder(backend.ClientFolder("de"));
    engine::Services::application().SetLocale("de_DE.UTF-8");
    ASSERT_TRUE(world.StepUntil(&FrameShown));
    // Showing the policy must not store an agreement by itself; the key may appear only after the
    // button.
    EXPECT_FALSE(engine::Preferences::HasKey(Morvane::CrossPromotion::PREF_AGREEMENT));

    auto& bridge = device::AndroidBridge::Current();
    bridge.SetOptOut(false); // tracking on
    engine::GameObject::Find(std::string(kFrame) + "/AgreeButton")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    // The access call is the last of the three start requests, so once it is logged the two before
    // it can be checked by position.
    ASSERT_TRUE(world.StepUntil([&] { return !promo.RequestsTo(Endpoint::Access).empty(); }));
    std::vector<std::string> log = promo.Requests();
    ASSERT_GE(log.size(), 3u);
    // Only the beginning is compared, so the query may go on after the version. The 7 is the
    // gameId from the settings and DE comes from the locale.
    EXPECT_EQ(log[0].rfind("/v3/privacyPolicy//?gameId=7&cc=DE&version=0", 0), 0u);
    EXPECT_EQ(log[1], "/v3/l/7/i/android/DE/" + bridge.AdvertisingId());
    // The service hands out this id in its answer, and the later requests have to carry it in
    // their path.
    const std::string uuid = promo.IssuedUuids().at(0);
    EXPECT_EQ(log[2], "/v3/l/7/" + uuid + "/a");
    EXPECT_TRUE(engine::Preferences::HasKey(Morvane::CrossPromotion::PREF_AGREEMENT));

    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    ASSERT_NE(engine::GameObject::Find("Canvas/Lobby/PrivacyButton"), nullptr)
        << "the privacy button shows in the EU";

    // A rewarded video, as the heart purchase asks for one, watched to the end and closed.
    auto& videos = ads::RewardedVideoService::Current();
    M_AdsManager* manager = M_AdsManager::Instance();
    // Asking for a video while one is loading or showing would upset the check that follows, so
    // both have to be over.
    ASSERT_TRUE(
        world.StepUntil([&] { return !manager->isRewardAdsLoading && !videos.IsShowing(); }));
    world.Advance(3); // the first video loads
    manager->ShowRewardAds(RewardAdsType::ChargeHeart);
    ASSERT_TRUE(videos.IsShowing());
    // The video has to run to its end before it is closed, or it would not count as watched.
    world.Advance(16);
    ASSERT_TRUE(engine::ui::TapButton("RewardedVideo/Close"));
    ASSERT_TRUE(world.StepUntil([&] { return !promo.RequestsTo(Endpoint::WatchedAd).empty(); }));
    EXPECT_EQ(promo.RequestsTo(Endpoint::WatchedAd).at(0), "/v3/l/7/" + uuid + "/ad/r");
}

TEST_F(MarketingSdkScene, WithDefaultSettingsTheSdkStartsNoTransfer) {
    LaunchWorld world(backend, "default");
    engine::Services::application().SetLocale("de_DE.UTF-8");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    // The transport may not exist at all without marketing settings; if it does, it must have sent
    // nothing.
    auto* transport = world.driver().FindService<Morvane::MorvaneTransport>();
    EXPECT_TRUE(!transport || transport->SentCount() == 0);
    EXPECT_FALSE(engine::Preferences::HasKey(Morvane::CrossPromotion::PREF_AGREEMENT))
        << "no policy was seen, so nothing was agreed";
}

} // namespace
