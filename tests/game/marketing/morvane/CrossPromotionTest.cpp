/*
 * Drives the cross promotion's root through its states: from INIT to LOAD_SUCCESS and SHOW, or
 * through LOAD_FAIL to HIDE. The fixture builds the SDK's objects, removes the views, and then
 * reports data and picture results itself, so each transition happens at a known call. Picture
 * results go to the texture life cycle, which counts them and passes the outcome to the root, and
 * the root runs the queued requests. The other tests cover the frame rate, the region list, a
 * second root, and the static calls made when no root exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Preferences.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/MorvaneTemplate.h"
#include "game/marketing/morvane/PromotionData.h"
#include "game/marketing/morvane/PromotionLifeCycle.h"
#include "game/marketing/morvane/SessionRequesters.h"

namespace {

using namespace Morvane;
using Status = CrossPromotion::Status;
using Endpoint = testsupport::PromoService::Endpoint;

// The root driven by hand: promotion data set directly, image loads reported directly (the
// views that load the images report the same way).
class CrossPromotionTest : public testsupport::MorvaneFixture {
public:
    MorvaneTemplateObjects sdk;
    // Holds state changes from the moment of subscribing, in order, so tests can compare whole
    // sequences and not just the final state.
    std::vector<Status> states;
    int shows = 0;
    int closes = 0;
    engine::SubscriptionId listener = 0;

    // The root outlives this fixture's members: it must not report into them as it goes.
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, in which case there may be no root to
        // detach from.
        if (CrossPromotion* root = CrossPromotion::Instance()) {
            root->UnsubscribeStateChange(listener);
            root->onShow = root->onClose = nullptr;
        }
    }

    void SetUp() override {
        MorvaneFixture::SetUp();
        engine::Preferences::SetString(UUIDLoader::PREF_UUID, "u1");
        // The last argument is the scene's level number. A show remembers the level it was asked
        // for in, and LogIn is 1.
        engine::SceneManager::RegisterScene(
            "LogIn", [](engine::Scene) {}, 1);
        engine::SceneManager::RegisterScene(
            "Lobby", [](engine::Scene) {}, 2);
        sdk = BuildMorvaneTemplate();
        // A failure here skips the test body, which would otherwise use the null root.
        ASSERT_NE(sdk.root, nullptr);
        // The promotion's views would load and report the images themselves.
        engine::Destroy(sdk.promotion.canvas);
        driver.Step(1.0 / 60);
        engine::SceneManager::LoadScene("LogIn");
        driver.Step(1.0 / 60);
        // Subscribed after the start-up frames, so the list begins empty and holds only what a
        // test causes.
        listener = sdk.root->SubscribeStateChange([this](Status s) { states.push_back(s); });
        sdk.root->onShow = [this] { ++shows; };
        sdk.root->onClose = [this] { ++closes; };
        sdk.uuidLoader->setUUID();
    }
    // Sets data with the given number of picture addresses and then reports the data as loaded.
    // The order matters, as the report makes the root work on the data just set. Zero images gives
    // an empty list, which the root treats as a failed load.
    void Load(int images, const char* type = "image") {
        nlohmann::json urls = nlohmann::json::array();
        for (int i = 0; i < images; ++i)
            urls.push_back("https://cdn/cp_" + std::to_string(i) + ".png");
        PromotionData::setData(
            {{"cp", {{"gameId", 101}, {"type", type}, {"resourceUrls", urls}, {"rid", 3}}}});
        sdk.root->onPromotionDataLoad(true);
    }
};

TEST_F(CrossPromotionTest, TwoQueuedShowsGiveOneShowAndOneExpose) {
    // Both shows are asked for before there is any data, so they have to wait in the queue until
    // loading ends.
    CrossPromotion::addShowAdsToQueue();
    CrossPromotion::addShowAdsToQueue();
    Load(2, "slide");
    EXPECT_EQ(sdk.textureLifeCycle->state(), TextureLifeCycle::Status::LOAD);
    sdk.textureLifeCycle->onEachTextureLoad(true);
    EXPECT_EQ(sdk.root->state(), Status::INIT) << "a slide row waits for every picture";
    sdk.textureLifeCycle->onEachTextureLoad(true);
    // The second queued show must not add another SHOW, since the root is already showing after
    // the first.
    EXPECT_EQ(states, (std::vector<Status>{Status::LOAD_SUCCESS, Status::SHOW}));
    EXPECT_EQ(shows, 1);
    ASSERT_TRUE(StepUntil([&] { return promo.Requests().size() == 1; }));
    // Ten more frames give a second expose request time to turn up before the log is compared.
    driver.Run(10, 1.0 / 60);
    EXPECT_EQ(promo.Requests(), (std::vector<std::string>{Prefix() + "u1/e/s/101?rid=3"}));
    ASSERT_NE(sdk.root->sceneChecker(), nullptr);
    EXPECT_EQ(sdk.root->sceneChecker()->levelOfCallShow, 1) << "the show was asked for in LogIn";
}

TEST_F(CrossPromotionTest, AnImagePromotionWaitsForItsFirstPictureOnly) {
    Load(2);
    // Two addresses were given, but for the type "image" only one picture is waited for.
    EXPECT_EQ(sdk.textureLifeCycle->restJob(), 1);
    sdk.textureLifeCycle->onEachTextureLoad(true);
    EXPECT_EQ(sdk.root->state(), Status::LOAD_SUCCESS) << "its view shows one picture";
}

TEST_F(CrossPromotionTest, ALoadedPromotionWaitsForAShowAndHideBeforeItIsFinal) {
    Load(1);
    sdk.textureLifeCycle->onEachTextureLoad(true);
    EXPECT_EQ(sdk.root->state(), Status::LOAD_SUCCESS) << "nobody asked for a show";
    sdk.root->hide();
    EXPECT_EQ(sdk.root->state(), Status::HIDE);
    EXPECT_EQ(closes, 0) << "nothing was shown";
    // Once hidden, this promotion cannot be shown again, so neither the state nor the show count
    // changes.
    sdk.root->show();
    EXPECT_EQ(sdk.root->state(), Status::HIDE);
    EXPECT_EQ(shows, 0);
}

TEST_F(CrossPromotionTest, FailuresRunTheQueueWithFalseThenHide) {
    std::vector<bool> queued;
    // Added once, before the loop, yet expected to run in each of the three cases: entries stay in
    // the load queue after a load has ended.
    sdk.root->AddToLoadQueue([&](bool ok) { queued.push_back(ok); });
    struct Case {
        const char* name;
        int images; // -1: the access failed
    };
    for (Case c :
         {Case{"access failed", -1}, Case{"no resource URLs", 0}, Case{"an image failed", 2}}) {
        // The root is not rebuilt between cases. Each failing load has to report LOAD_FAIL and
        // HIDE again although the case before already ended hidden.
        states.clear();
        queued.clear();
        if (c.images < 0) {
            sdk.root->onPromotionDataLoad(false);
        } else {
            Load(c.images);
            if (c.images > 0) {
                sdk.textureLifeCycle->onEachTextureLoad(false);
                sdk.textureLifeCycle->onEachTextureLoad(false); // later failures stay silent
            }
        }
        EXPECT_EQ(states, (std::vector<Status>{Status::LOAD_FAIL, Status::HIDE})) << c.name;
        EXPECT_EQ(queued, std::vector<bool>{false}) << c.name;
    }
}

TEST_F(CrossPromotionTest, FrameRateGoesBackTwoSecondsAfterHide) {
    auto& app = engine::Services::application();
    EXPECT_EQ(app.TargetFrameRate(), 60);
    // The rate found at start was the front end's own pace.
    sdk.root->hide();
    // 119 frames of 1/60 s are about 1.98 s, just short of the two seconds. The two frames after
    // that make about 2.02 s, so the check does not hang on rounding at exactly 2.
    driver.Run(119, 1.0 / 60);
    EXPECT_EQ(app.TargetFrameRate(), 60);
    driver.Run(2, 1.0 / 60);
    EXPECT_EQ(app.TargetFrameRate(), -1);
}

TEST_F(CrossPromotionTest, RegionListAndTheSecondRoot) {
    struct Case {
        const char* locale;
        bool eu;
    };
    // The region decides, not the language, and it is found with or without an encoding after it.
    // "C" names no region and counts as outside.
    for (Case c : {Case{"de_DE.UTF-8", true},
                   {"en_GB.UTF-8", true},
                   {"sv_SE", true},
                   {"en_US.UTF-8", false},
                   {"ko_KR.UTF-8", false},
                   {"C", false}}) {
        engine::Services::application().SetLocale(c.locale);
        EXPECT_EQ(CrossPromotion::IsEURegion(), c.eu) << c.locale;
    }
    EXPECT_EQ(CrossPromotion::EU_CODES().size(), 28u);

    // A second template must not replace the first. It reports no root of its own, and after a
    // frame both Instance and a search by name still give the first one.
    auto copy = BuildMorvaneTemplate();
    EXPECT_EQ(copy.root, nullptr);
    driver.Step(1.0 / 60);
    EXPECT_EQ(CrossPromotion::Instance(), sdk.root);
    EXPECT_EQ(engine::GameObject::Find("CrossPromotion"), sdk.root->gameObject());
}

// Uses a bare driver without the fixture, so no root is ever built. Each call then logs an error
// and returns a harmless default; the interstitial counts as showable, so a game without the SDK's
// root is not held back from showing one.
TEST(CrossPromotionWithoutRoot, EveryEntryLogsAndTheInterstitialIsShowable) {
    engine::Driver driver;
    Debug::SetEchoToStderr(false);
    Debug::ClearCaptured();
    CrossPromotion::showAds(true);
    CrossPromotion::addCheckForceUpdateToQueue();
    EXPECT_TRUE(CrossPromotion::isInterstitialShowable());
    EXPECT_EQ(CrossPromotion::getCompany(), Company::Morvane);
    // Compares the complete list, so the messages must come in the order of the calls and nothing
    // else may be logged as an error.
    EXPECT_EQ(Debug::CapturedTexts(engine::LogLevel::Error),
              (std::vector<std::string>{
                  "[MORVANE] E : Null Instance. showAds() will NOT be executed.",
                  "[MORVANE] E : Null Instance. addCheckForceUpdateToQueue() will NOT be executed.",
                  "[MORVANE] E : CrossPromotion is null. isInterstitialShowable return true.",
                  "[MORVANE] E : Null Instance. getCompany() gives Morvane."}));
}

} // namespace
