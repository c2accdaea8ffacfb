/*
 * Checks which analytics events the game sends, in what order and with which attributes, by
 * reading back the log file that the attribution service writes. The log and the preferences live
 * in the fixture's temporary folder, so Restart can replace the engine driver and still find the
 * same data, as a relaunch on one device would. The user id, top score and clock come from hooks
 * on MarketingContext, which the tests set before the events that need them. Counters and the
 * first-session flag are static functions over protected preferences. The later tests put an
 * M_SingularManager component in the scene and check what it passes on to the service.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "game/marketing/M_SingularManager.h"
#include "game/marketing/MarketingContext.h"
#include "game/marketing/SingularEventData.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "services/attribution/AttributionService.h"
#include "support/TempDir.h"

namespace {

using nlohmann::ordered_json;

// Gives the attribute names in the order they were added, since ordered_json keeps insertion
// order. Comparing the result therefore also pins the order in which an event writes its
// attributes.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Only records of kind "event" are kept, so a purchase has no entry here. Positions in the result
// match positions in the log only while the log holds nothing but events.
std::vector<std::string> Names(const std::vector<attribution::LoggedRecord>& records) {
    std::vector<std::string> names;
    for (const auto& r : records)
        if (r.kind == "event")
            names.push_back(r.name);
    return names;
}

// Static state in MarketingContext and Debug outlives a single test, so it is cleared around each
// one. The driver is made last in SetUp, when the fixed clock is already in place.
class SingularEventDataTest : public ::testing::Test {
protected:
    // Declared before the driver, so it is destroyed after it and the folder outlasts the engine
    // that writes into it.
    testsupport::TempDir temp;
    std::unique_ptr<engine::Driver> driver;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        MarketingContext::Reset();
        // A fixed clock lets the tests compare DateTime with an exact text.
        MarketingContext::SetNowTimeText([] { return std::string("01/02/2025 03:04:05"); });
        Restart();
    }
    void TearDown() override {
        driver.reset();
        MarketingContext::Reset();
    }

    // A new run of the game on the same device.
    void Restart() {
        // The old driver has to be gone before the new one is built. Assigning make_unique
        // directly would construct the second while the first was still alive.
        driver.reset();
        driver = std::make_unique<engine::Driver>();
        engine::Services::UsePersistentDataFolder(temp.path());
    }
    // Reads the file again on each call, so a result is a snapshot and does not grow with events
    // sent later.
    std::vector<attribution::LoggedRecord> Log() {
        return attribution::AttributionService::ReadLog(
            temp.path() / attribution::AttributionService::kLogFileName);
    }
};

TEST_F(SingularEventDataTest, SessionFirstIsSentOncePerInstallAcrossRestarts) {
    // Each pass is one launch: Create sends the session events, then the restart ends the run. The
    // first launch gives two events and the other two give one each, four in all.
    for (int run = 0; run < 3; ++run) {
        SingularEventData::Create();
        Restart();
    }
    auto records = Log();
    EXPECT_EQ(Names(records), (std::vector<std::string>{"Session_First", "Session_Start",
                                                        "Session_Start", "Session_Start"}));
    for (const auto& r : records) {
        EXPECT_EQ(Keys(r.attributes), (std::vector<std::string>{"UID", "DateTime"}));
        EXPECT_TRUE(r.attributes["UID"].is_null()) << "nobody is signed in at start-up";
        EXPECT_EQ(r.attributes["DateTime"], "01/02/2025 03:04:05");
    }

    // Cleared preferences count as a new install.
    engine::ProtectedPreferences::DeleteAll();
    // Create runs here without another restart, so it has to notice the cleared flag within the
    // same run.
    SingularEventData::Create();
    // The first four events fill indexes 0 to 3, so index 4 is the first one sent after the
    // preferences were cleared. at() throws if it is absent instead of reading past the end.
    EXPECT_EQ(Names(Log()).at(4), "Session_First");
}

TEST_F(SingularEventDataTest, PlaysReachTheirMilestonesExactlyOnce) {
    // The plays after which an extra "Play_N" event follows the ordinary Play_Count event.
    const std::vector<int> milestones{1, 5, 10, 20, 40, 60, 80, 100, 150, 200};
    MarketingContext::SetGetUid([] { return std::string("uid-7"); });
    MarketingContext::SetTopScore([] { return 12345; });
    // The three counts differ from one another, so attributes filled from the wrong counter would
    // not compare equal. The main play count is left absent, which makes the first play number 1.
    SingularEventData::SetMissionPlayCount(3);
    SingularEventData::SetAdRewardCount(2);
    SingularEventData::SetIapCount(1);
    auto data = SingularEventData::Create();
    // Create has already logged its session events. Their number is kept so that they can be cut
    // off the front before the plays are checked.
    const std::size_t startEvents = Log().size();

    // 201 plays go one past the last milestone, which shows that nothing extra follows play 200's
    // own event.
    for (int i = 0; i < 201; ++i)
        data->SendEvent_Play();

    auto records = Log();
    records.erase(records.begin(), records.begin() + static_cast<long>(startEvents));
    // Walks the records while count walks the plays. An ordinary play takes one record and a
    // milestone two: play 1 uses records 0 and 1, plays 2 to 4 use 2 to 4, and play 5 uses 5 and
    // 6. In all, 201 plays and 10 milestones make 211 records.
    std::size_t at = 0;
    for (int count = 1; count <= 201; ++count) {
        // Stops the test before records is indexed past its end when an event is absent.
        ASSERT_LT(at, records.size());
        EXPECT_EQ(records[at].name, "Play_Count");
        EXPECT_EQ(records[at].attributes, (ordered_json{{"UID", "uid-7"}, {"Play_Count", count}}));
        ++at;
        bool isMilestone =
            std::find(milestones.begin(), milestones.end(), count) != milestones.end();
        if (!isMilestone)
            continue;
        ASSERT_LT(at, records.size());
        EXPECT_EQ(records[at].name, "Play_" + std::to_string(count));
        EXPECT_EQ(Keys(records[at].attributes),
                  (std::vector<std::string>{"UID", "HighScore", "Mission_Play_Num", "Ad_Reward_Num",
                                            "IAP_Num"}));
        EXPECT_EQ(records[at].attributes, (ordered_json{{"UID", "uid-7"},
                                                        {"HighScore", 12345},
                                                        {"Mission_Play_Num", 3},
                                                        {"Ad_Reward_Num", 2},
                                                        {"IAP_Num", 1}}));
        ++at;
    }
    EXPECT_EQ(at, records.size()) << "nothing after Play_Count 201";
    EXPECT_EQ(engine::ProtectedPreferences::GetInt("mainPlayCount"), 201);
}

TEST_F(SingularEventDataTest, TutorialStepsAndSignInCarryTheUid) {
    // The numbers are written out and cast, so a change in the order of the enum's steps fails
    // here even if the names stay right.
    const std::vector<std::pair<int, std::string>> steps{
        {0, "Tutorial_Start"}, {1, "Tutorial_GameEnd"},    {2, "Tutorial_Home"},
        {3, "Tutorial_Build"}, {4, "Tutorial_EditRoom"},   {5, "Tutorial_PurchaseFurniture"},
        {6, "Tutorial_End"},   {7, "Tutorial_NameSetting"}};
    // Created before the user id hook is set, so the two session events are out of the way as
    // records 0 and 1 and the id appears from the login on.
    auto data = SingularEventData::Create();
    MarketingContext::SetGetUid([] { return std::string("uid-9"); });
    data->SendEvent_Login();
    for (const auto& [value, name] : steps)
        data->SendEvent_Tutorial(static_cast<SingularEventTutorialType>(value));
    // A value outside the steps gives the empty name, which the service refuses.
    data->SendEvent_Tutorial(static_cast<SingularEventTutorialType>(8));

    auto records = Log();
    // Two session events, one login and eight steps make 11. The refused event for value 8 must
    // not add a twelfth.
    ASSERT_EQ(records.size(), 2u + 1u + steps.size());
    EXPECT_EQ(records[2].name, "Session_Login");
    // Index 0 is the login and index i is step i - 1, so i = 8 compares record 10 with steps[7],
    // the name setting.
    for (std::size_t i = 0; i < steps.size() + 1; ++i) {
        const auto& r = records[2 + i];
        EXPECT_EQ(r.attributes, (ordered_json{{"UID", "uid-9"}})) << r.name;
        if (i > 0) {
            EXPECT_EQ(r.name, steps[i - 1].second);
        }
    }
    EXPECT_TRUE(Debug::CaptureContains("refused an event without a name"));
}

TEST_F(SingularEventDataTest, CountersLiveUnderTheirProtectedKeys) {
    // Pairs a preference key with the static getter and setter that should use it, so one loop can
    // check all four.
    struct Counter {
        const char* key;
        int (*get)();
        void (*set)(int);
    };
    const std::vector<Counter> counters{
        {"mainPlayCount", &SingularEventData::MainPlayCount, &SingularEventData::SetMainPlayCount},
        {"missionPlayCount", &SingularEventData::MissionPlayCount,
         &SingularEventData::SetMissionPlayCount},
        {"adRewardCount", &SingularEventData::AdRewardCount, &SingularEventData::SetAdRewardCount},
        {"iapCount", &SingularEventData::IapCount, &SingularEventData::SetIapCount}};
    for (const auto& c : counters) {
        EXPECT_EQ(c.get(), 0) << c.key << " reads 0 while absent";
        c.set(4);
    }
    Restart();
    for (const auto& c : counters) {
        // The default of -1 tells an absent key from a stored value. Reading by key as well as
        // through the getter shows that both mean the same entry, and the restart shows that it
        // was written to the folder.
        EXPECT_EQ(engine::ProtectedPreferences::GetInt(c.key, -1), 4) << c.key;
        EXPECT_EQ(c.get(), 4) << c.key;
        EXPECT_FALSE(engine::Preferences::HasKey(c.key)) << c.key << " is not a plain key";
    }
    // Setting the counters must not mark the first session as sent. Only the Create below does
    // that.
    EXPECT_FALSE(SingularEventData::IsSessionFirstCounting());
    SingularEventData::Create();
    EXPECT_TRUE(engine::ProtectedPreferences::GetBool("isSessionFirstCounting"));
}

class M_SingularManagerTest : public SingularEventDataTest {
protected:
    // The deep link flag is set after AddComponent but before the step, because Start runs inside
    // the step and a later change would come after it.
    M_SingularManager* Make(bool useDeepLink) {
        auto* go = engine::GameObject::Create("Singular");
        auto* manager = go->AddComponent<M_SingularManager>();
        manager->isUseDeepLink = useDeepLink;
        driver->Step(1.0 / 60); // Start
        return manager;
    }
};

TEST_F(M_SingularManagerTest, PassesEventsTheUserIdAndPurchasesToTheService) {
    M_SingularManager* manager = Make(false);
    EXPECT_FALSE(attribution::AttributionService::Current().HasLinkHandler());
    auto data = SingularEventData::Create();
    // The id applies to records written from here on. Record 0 was logged earlier and keeps an
    // empty one.
    manager->SetCustomUserId("uid-3");
    data->SendEvent_Login();
    manager->SendEvent("Custom");
    manager->SendInAppPurchase({"vip_package", "T-9", "", 9.99, "USD"}, false);

    auto records = Log();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].customUserId, "") << "start events come before the sign-in";
    // The login is at index 3, not 2 as in the tutorial test, because with the manager in use one
    // more record comes before it.
    EXPECT_EQ(records[3].name, "Session_Login");
    EXPECT_EQ(records[3].customUserId, "uid-3");
    EXPECT_EQ(records[4].name, "Custom");
    EXPECT_EQ(records[5].kind, "purchase");
    EXPECT_EQ(records[5].name, "vip_package");
    EXPECT_EQ(records[5].raw["restored"], false);
    EXPECT_TRUE(records[5].attributes.empty());
}

TEST_F(M_SingularManagerTest, HoldsTheDeepLinkHandlerWhileItLives) {
    M_SingularManager* manager = Make(true);
    auto& service = attribution::AttributionService::Current();
    EXPECT_TRUE(service.HasLinkHandler());
    service.ResolveLink("poptower://open?deeplink=x");
    driver->Step(1.0 / 60); // handled and dropped without effect
    // Destroyed at once and not at a later step, so the next line can already expect the handler
    // to be released.
    engine::DestroyImmediate(manager->gameObject());
    EXPECT_FALSE(service.HasLinkHandler());
}

TEST_F(SingularEventDataTest, WithoutTheMarketingSdkTheLoginCallsOnlyLog) {
    // The two calls below take the path without an instance only if no earlier test left a root
    // behind.
    ASSERT_EQ(Morvane::CrossPromotion::Instance(), nullptr);
    Morvane::CrossPromotion::addShowAdsToQueue();
    Morvane::CrossPromotion::showPrivacyWindow(true);
    // The boot scene builds the SDK; a world without it is a broken set-up, said as an error.
    EXPECT_EQ(Debug::CapturedTexts(engine::LogLevel::Error),
              (std::vector<std::string>{
                  "[MORVANE] E : Null Instance. addShowAdsToQueue() will NOT be executed.",
                  "[MORVANE] E : Null Instance. showPrivacyWindow() will NOT be executed."}));
}

} // namespace
