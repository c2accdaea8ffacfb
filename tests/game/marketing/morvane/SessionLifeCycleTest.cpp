#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/Preferences.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/MorvaneTemplate.h"
#include "game/marketing/morvane/PromotionData.h"
#include "game/marketing/morvane/SessionLifeCycle.h"
#include "game/marketing/morvane/SessionRequesters.h"

namespace {

using namespace Morvane;
using Status = SessionLifeCycle::Status;
using Endpoint = testsupport::PromoService::Endpoint;

// Has the 8-4-4-4-12 form of a UUID, which getUrl demands before it puts an advertising id into
// the install address.
constexpr const char* kAdId = "38400000-8cf0-11bd-b23e-10b96e40000d";

class SessionLifeCycleTest : public testsupport::MorvaneFixture {
public:
    MorvaneTemplateObjects sdk;
    std::vector<Status> states;

    // The order matters: the canvas is destroyed before the first step, so its views never get a
    // frame in which to load pictures. The subscription must stand before a test starts the
    // session, or INIT would be absent from `states`.
    void SetUp() override {
        MorvaneFixture::SetUp();
        sdk = BuildMorvaneTemplate();
        ASSERT_NE(sdk.root, nullptr);
        // Only the start-up's own requests: the promotion's views would fetch its pictures.
        engine::Destroy(sdk.promotion.canvas);
        driver.Step(1.0 / 60); // started
        sdk.session->SubscribeStateChange([this](Status s) { states.push_back(s); });
    }
    // Runs the start-up and waits until it settled (or the log holds `requests`).
    void Run(std::size_t requests) {
        SessionLifeCycle::initializeCrossPromotionSession();
        ASSERT_TRUE(StepUntil([&] { return Settled() && promo.Requests().size() >= requests; }));
        // A few more frames after the end state, so that a surplus request or state change still
        // shows up in the lists.
        driver.Run(5, 1.0 / 60);
    }
    // UUID_SUCCESS is no end state, because the access request follows it. An empty list means
    // that the session has not reported anything yet.
    bool Settled() const {
        return !states.empty() &&
               (states.back() == Status::ACCESS_SUCCESS || states.back() == Status::ACCESS_FAIL ||
                states.back() == Status::UUID_FAIL);
    }
    // The path as the log shows it, without the base URL. The country part DE goes with the German
    // locale of the tests.
    std::string Install(const std::string& adId) const { return Prefix() + "i/android/DE/" + adId; }
};

TEST_F(SessionLifeCycleTest, FirstLaunchInstallsThenAccessesAndStoresTheId) {
    UUIDLoader::SetAdvertisingResult(kAdId, true);
    Run(2);
    ASSERT_EQ(promo.IssuedUuids().size(), 1u);
    const std::string uuid = promo.IssuedUuids()[0];
    EXPECT_EQ(promo.Requests(), (std::vector<std::string>{Install(kAdId), Prefix() + uuid + "/a"}));
    EXPECT_EQ(states,
              (std::vector<Status>{Status::INIT, Status::UUID_SUCCESS, Status::ACCESS_SUCCESS}));
    EXPECT_EQ(engine::Preferences::GetString(UUIDLoader::PREF_UUID), uuid);
    EXPECT_EQ(PromotionData::crossPromotionData().gameId, 101);
}

TEST_F(SessionLifeCycleTest, TrackingOffOrAnIdNotInUuidFormSendsTheZeroId) {
    struct Case {
        const char* id;
        bool tracking;
    };
    // The cases are a well-formed id with tracking off, a text that would change the path if it
    // were sent, and an empty id. All three must give the same address with the default id.
    for (Case c : {Case{kAdId, false}, Case{"../../x", true}, Case{"", true}}) {
        UUIDLoader::SetAdvertisingResult(c.id, c.tracking);
        EXPECT_EQ(sdk.uuidLoader->getUrl(),
                  promo.BaseUrl() + Install(UUIDLoader::VALUE_DEFAULT_ADVERTISING_ID))
            << c.id;
    }
}

TEST_F(SessionLifeCycleTest, StoredIdGoesStraightToAccessAndNeverSendsTheReferrer) {
    engine::Preferences::SetString(UUIDLoader::PREF_UUID, "stored_id-1");
    sdk.referrerRequester->onNativeMessageReceive("utm_source=x");
    Run(1);
    // Half a second of further frames gives a wrongly sent referrer the time to reach the log
    // before the exact comparison.
    driver.Run(30, 1.0 / 60);
    EXPECT_EQ(promo.Requests(), (std::vector<std::string>{Prefix() + "stored_id-1/a"}));
    EXPECT_EQ(states, (std::vector<Status>{Status::INIT, Status::ACCESS_SUCCESS}));
}

TEST_F(SessionLifeCycleTest, ReferrerGoesAfterTheInstallWhicheverArrivesFirst) {
    // Before the install answer: held until it comes, then sent after the access request.
    promo.Hold(Endpoint::Install, true);
    SessionLifeCycle::initializeCrossPromotionSession();
    ASSERT_TRUE(StepUntil([&] { return promo.Requests().size() == 1; }));
    // The text covers each escaping case: the space becomes %20, # becomes %23, and the % before
    // zz becomes %25 because no hex digits follow. %41 is already an escape and stays as it is,
    // the two bytes of the accented letter become %C3%A9, and & and = pass unchanged.
    sdk.referrerRequester->onNativeMessageReceive("utm_source=ads&x=a b#c%zz%41\xc3\xa9");
    driver.Run(10, 1.0 / 60);
    EXPECT_EQ(promo.Requests().size(), 1u) << "nothing goes before the install id";
    promo.Hold(Endpoint::Install, false);
    ASSERT_TRUE(StepUntil([&] { return promo.Requests().size() == 3; }));
    const std::string uuid = promo.IssuedUuids().at(0);
    // Both go out in one frame on their own connections, so the stand-in may see them in
    // either order.
    auto log = promo.Requests();
    // The install request is first in the log for certain, since it was there alone while held, so
    // only the two requests after it are sorted.
    std::vector<std::string> afterInstall(log.begin() + 1, log.end());
    std::sort(afterInstall.begin(), afterInstall.end());
    EXPECT_EQ(afterInstall,
              (std::vector<std::string>{
                  Prefix() + uuid + "/a",
                  Prefix() + uuid + "/r?referrer=utm_source=ads&x=a%20b%23c%25zz%41%C3%A9"}));
}

TEST_F(SessionLifeCycleTest, ReferrerArrivingAfterTheInstallGoesAtOnce) {
    Run(2);
    sdk.referrerRequester->onNativeMessageReceive("utm_source=late");
    ASSERT_TRUE(StepUntil([&] { return promo.Requests().size() == 3; }));
    EXPECT_EQ(promo.Requests()[2],
              Prefix() + promo.IssuedUuids().at(0) + "/r?referrer=utm_source=late");
}

TEST_F(SessionLifeCycleTest, UnusableInstallAnswersStoreNothingAndEndTheRun) {
    int run = 0;
    // In turn: no id, an id with a slash, an empty id, a number instead of a string, and an id of
    // dots, which has a meaning of its own in a path.
    for (const char* body :
         {"{}", R"({"uuid": "a/b"})", R"({"uuid": ""})", R"({"uuid": 5})", R"({"uuid": "..."})"}) {
        SCOPED_TRACE(body);
        // The start-up runs once per launch, so each case gets its own driver with the settings
        // applied again. Its own data folder, case1 to case5, keeps the stored values of the cases
        // apart.
        engine::Driver fresh;
        Configure(promo.BaseUrl(), testsupport::kPromoGameId);
        engine::Services::UsePersistentDataFolder(temp.path() / ("case" + std::to_string(++run)));
        engine::Services::application().SetLocale("de_DE.UTF-8");
        promo.ClearLog();
        promo.SetBody(Endpoint::Install, body);
        states.clear();
        MorvaneTemplateObjects parts = BuildMorvaneTemplate();
        fresh.Step(1.0 / 60);
        parts.session->SubscribeStateChange([this](Status s) { states.push_back(s); });
        SessionLifeCycle::initializeCrossPromotionSession();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Settled() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            fresh.Step(1.0 / 60);
        }
        EXPECT_EQ(states, (std::vector<Status>{Status::INIT, Status::UUID_FAIL}));
        EXPECT_FALSE(engine::Preferences::HasKey(UUIDLoader::PREF_UUID));
        EXPECT_EQ(promo.Requests().size(), 1u) << "no access without an id";
    }
}

TEST_F(SessionLifeCycleTest, AccessWithoutAPromotionFailsButKeepsItsOtherKeys) {
    // The answer has no "cp" key, so there is no promotion to show, but its badge list must still
    // be taken over.
    promo.SetBody(Endpoint::Access, R"({"interstitialInterval": 5, "badgePool": [{"gameId": 3}]})");
    Run(2);
    EXPECT_EQ(states.back(), Status::ACCESS_FAIL);
    EXPECT_EQ(PromotionData::badgePool().size(), 1u);
    EXPECT_EQ(sdk.root->state(), CrossPromotion::Status::HIDE);
    EXPECT_TRUE(Debug::CaptureContains("[MORVANE] E : Could NOT Load Promotion Data."));
}

TEST_F(SessionLifeCycleTest, ASecondRunInOneLaunchOnlyLogs) {
    Run(2);
    // A copy of the log after the first run; the second call must leave it unchanged for 30
    // frames.
    auto before = promo.Requests();
    SessionLifeCycle::initializeCrossPromotionSession();
    driver.Run(30, 1.0 / 60);
    EXPECT_EQ(promo.Requests(), before);
    EXPECT_TRUE(Debug::CaptureContains("[MORVANE] I : The start-up already ran in this launch."));
}

TEST_F(SessionLifeCycleTest, WithoutAGameIdNothingStartsAndNothingIsSent) {
    // The id is set to -1 after SetUp has built the template, so the start-up must look at it when
    // it is called. Not even INIT may be reported.
    Configure(promo.BaseUrl(), -1);
    SessionLifeCycle::initializeCrossPromotionSession();
    driver.Run(30, 1.0 / 60);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(promo.Requests().empty());
}

} // namespace
