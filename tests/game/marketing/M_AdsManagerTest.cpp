/*
 * Checks how M_AdsManager turns a request for a rewarded video into a reward, and which endings
 * give none. The fixture builds a small scene with the managers, a notice pop-up and two
 * listeners, on top of a simulated video service with fixed delays. A test asks through
 * ShowRewardAds, lets game time pass, and closes, expires or fails the video through the service.
 * The outcome is read from the listeners, the loading hooks, the service's load count and the
 * captured log. Time moves only when a test steps the driver, so the waits must match the delays
 * set in SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/marketing/IRewardedAdTracker.h"
#include "game/marketing/M_AdsManager.h"
#include "game/marketing/MarketingContext.h"
#include "game/marketing/SingularEventData.h"
#include "services/ads/RewardedVideoService.h"
#include "services/attribution/AttributionService.h"
#include "support/TempDir.h"

namespace {

using VarnelLibrary::EventSystem::EventManager;

constexpr double kFrame = 1.0 / 60;
const std::string kUnit = "7c3e91a04f5b28d6e0a19c7b3f52d8e4";
// The manager logs this when a reward is given while no tracker is set, so the tests use it to
// tell whether the tracker was reached.
constexpr const char* kNoUuidWarning = "[MORVANE] W : Can NOT trigger Event. UUID is NOT exist";

// A screen that hears the reward while it is active, as the pop-ups do.
class RewardListener : public engine::Component {
public:
    std::vector<RewardAdsType> heard;
    void OnEvent(EVENT_TYPE, engine::Object*, const RewardAdsType& type) { heard.push_back(type); }

protected:
    // Subscribing on enable and leaving on disable ties the listener to its active time, so the
    // bus is not left with a call into a disabled or destroyed component.
    void OnEnable() override {
        EventManager::Instance()->AddListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(
            this, &RewardListener::OnEvent);
    }
    void OnDisable() override {
        // On shutdown the event manager may be gone before this listener is, so the instance is
        // checked before use.
        if (EventManager* bus = EventManager::Instance())
            bus->RemoveListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this, &RewardListener::OnEvent);
    }
};

class CountingTracker : public engine::Component, public IRewardedAdTracker {
public:
    int reports = 0;
    void triggerSeeAdsReward() override { ++reports; }
};

// Counts Info lines that equal the text as a whole; a line that merely contains it is not counted.
int CountLines(const std::string& text) {
    auto lines = Debug::CapturedTexts(engine::LogLevel::Info);
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

class M_AdsManagerTest : public ::testing::Test {
public: // the table cases below act on the fixture
    // Members are destroyed in reverse order, so the folder, declared before the driver, still
    // exists while the engine shuts down.
    testsupport::TempDir temp;
    engine::Driver driver;
    ads::RewardedVideoService* service = nullptr;
    M_AdsManager* manager = nullptr;
    std::vector<RewardListener*> listeners;
    int loadingOn = 0;
    int loadingOff = 0;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        // The marketing settings are static and shared by all tests, so they are reset here and
        // again in TearDown; a VIP flag left set would skip the videos of the next test.
        MarketingContext::Reset();
        engine::Services::UsePersistentDataFolder(temp.path());
        driver.service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        // Only the loading notice gets a text of its own, so NoticeOpenWith can tell that the
        // manager went through the translation key. Other keys come back unchanged.
        Translate::SetTranslator([](std::string_view key) {
            return key == M_AdsManager::kLoadingNoticeKey ? std::string("Loading a video")
                                                          : std::string(key);
        });
        service = &ads::RewardedVideoService::Current();
        ads::RewardedVideoOptions options;
        // These delays are the timetable of the tests: start-up is over at 0.5 s, a load started
        // then is ready at 1.5 s, and a shown video has played out after 2 s. Changing one means
        // changing the Wait calls that rely on it.
        options.initDelaySeconds = 0.5;
        options.loadDelaySeconds = 1;
        options.videoSeconds = 2;
        options.expireAfterSeconds = 0;
        service->SetOptions(options);

        engine::SceneManager::RegisterScene("Marketing", [this](engine::Scene) {
            auto* managers = engine::GameObject::Create("Managers");
            // The managers outlive the scene, which the scene unload test needs in order to look
            // at the same manager afterwards.
            engine::DontDestroyOnLoad(managers);
            managers->AddComponent<M_EventManager>();
            manager = managers->AddComponent<M_AdsManager>();
            // The unit and the hooks are set right after the component is added, before the frame
            // in which it starts and begins to use the ad service.
            manager->adUnitIds = {kUnit};
            manager->onLoadingOn = [this] { ++loadingOn; };
            manager->onLoadingOff = [this] { ++loadingOff; };

            // The manager's loading notice opens through the pop-up controller, so the scene needs
            // a canvas with a controller and that notice.
            auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<S_PopUpController>();
            UI_PopUp_SimpleNotice::Create(canvas->transform());
            // The order fixes the indexes used by Heard: 0 is Store and 1 is Hearts.
            for (const char* name : {"Store", "Hearts"})
                listeners.push_back(
                    engine::GameObject::Create(name)->AddComponent<RewardListener>());
        });
        // An empty scene whose loading unloads the first one.
        engine::SceneManager::RegisterScene("Other", [](engine::Scene) {});
        engine::SceneManager::LoadScene("Marketing");
        driver.Step(kFrame); // built
        driver.Step(kFrame); // started: the ad service starts up
    }

    void TearDown() override {
        // The translator is global too, and is removed so that it does not reach into other tests.
        Translate::SetTranslator(nullptr);
        MarketingContext::Reset();
    }

    // Adding 0.5 rounds to the nearest frame count. Half a second is 30 frames, but the division
    // may come out just under 30, and a plain cast would then lose a frame.
    void Wait(double seconds) { driver.Run(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

    // Start-up done and the first video loaded.
    void WaitForReadyVideo() {
        // A failed ASSERT below ends only this helper, not the calling test, which then goes on
        // and fails at its own checks.
        Wait(0.5 + 1);
        ASSERT_TRUE(service->HasRewardedVideo(kUnit));
        ASSERT_FALSE(manager->isRewardAdsLoading);
    }

    std::vector<RewardAdsType> Heard(int i) { return listeners[i]->heard; }
    bool NoticeOpenWith(const std::string& text) {
        auto* notice = dynamic_cast<UI_PopUp_SimpleNotice*>(
            S_PopUpController::Instance()->Find("SimpleNotice"));
        // The notice has to be open as well as hold the text, since a closed notice may still
        // carry the text of its last opening.
        return notice && notice->isNowOpen && notice->contentText->text == text;
    }
};

using Types = std::vector<RewardAdsType>;

TEST_F(M_AdsManagerTest, AsksWhileNothingIsReadyShowTheNoticeAndSendOneRequest) {
    Wait(0.5); // the service's start-up asks for the first video
    EXPECT_TRUE(manager->isRewardAdsLoading);
    EXPECT_EQ(CountLines("광고 로딩 시작..."), 1);

    // Both asks come while the first load is running. Each shows the notice and runs the on and
    // off hooks, giving 2 and 2, but neither starts another load.
    manager->ShowRewardAds(RewardAdsType::ChargeHeart);
    manager->ShowRewardAds(RewardAdsType::RefreshDailySale);
    EXPECT_TRUE(NoticeOpenWith("Loading a video"));
    EXPECT_EQ(CountLines("광고 로딩중..."), 2);
    EXPECT_EQ(service->loadsStarted(), 1);
    // A refused ask leaves no type behind, so the video that arrives later cannot be credited to
    // it.
    EXPECT_EQ(manager->nowRewardAdsType, RewardAdsType::Empty);
    EXPECT_FALSE(service->IsShowing());
    EXPECT_EQ(loadingOn, 2);
    EXPECT_EQ(loadingOff, 2) << "an ask that gets no video leaves no loading cover on";

    // The load finishes, yet nothing plays and no one is rewarded: the earlier asks were dropped,
    // not queued.
    Wait(1);
    EXPECT_TRUE(Debug::CaptureContains("OnRewardedVideoLoadedEvent"));
    EXPECT_FALSE(manager->isRewardAdsLoading);
    EXPECT_TRUE(Heard(0).empty());
    EXPECT_TRUE(Heard(1).empty());
}

TEST_F(M_AdsManagerTest, AWatchedVideoRewardsEveryListenerWithTheAskedType) {
    WaitForReadyVideo();
    manager->ShowRewardAds(RewardAdsType::AddictionalGameReward);
    EXPECT_EQ(manager->nowRewardAdsType, RewardAdsType::AddictionalGameReward);
    EXPECT_TRUE(service->IsShowing());
    // The video has now played to its end, but the reward is tied to its closing.
    Wait(2);
    EXPECT_TRUE(Heard(0).empty()) << "nothing before the player closes the video";

    ASSERT_TRUE(engine::ui::TapButton("RewardedVideo/Close"));
    // The close is given a frame to take effect before the reward is checked.
    driver.Step(kFrame);
    EXPECT_EQ(Heard(0), Types{RewardAdsType::AddictionalGameReward});
    EXPECT_EQ(Heard(1), Types{RewardAdsType::AddictionalGameReward});
    EXPECT_EQ(manager->nowRewardAdsType, RewardAdsType::Empty);
    EXPECT_EQ(SingularEventData::AdRewardCount(), 1);
    EXPECT_TRUE(Debug::CaptureContains(kNoUuidWarning));
    // The first load came from start-up, the second from closing the video.
    EXPECT_EQ(service->loadsStarted(), 2) << "the next video is asked for at once";

    // One second is the load delay, so the video requested by the close is ready again.
    Wait(1);
    ASSERT_TRUE(service->HasRewardedVideo(kUnit));
    manager->ShowRewardAds(RewardAdsType::ChargeHeart);
    Wait(2);
    service->CloseVideo();
    driver.Step(kFrame);
    // The extra parentheses keep the macro from reading the comma inside the braces as an argument
    // separator.
    EXPECT_EQ(Heard(0), (Types{RewardAdsType::AddictionalGameReward, RewardAdsType::ChargeHeart}));
    EXPECT_EQ(SingularEventData::AdRewardCount(), 2);
}

TEST_F(M_AdsManagerTest, AVipPlayerIsRewardedAtOnceWithoutAVideo) {
    MarketingContext::SetIsVip([] { return true; });
    // No frame is stepped between the ask and the checks, so the reward has to be given inside the
    // call itself.
    manager->ShowRewardAds(RewardAdsType::RefreshDailyAchievement);
    EXPECT_EQ(Heard(0), Types{RewardAdsType::RefreshDailyAchievement});
    EXPECT_EQ(Heard(1), Types{RewardAdsType::RefreshDailyAchievement});
    EXPECT_EQ(manager->nowRewardAdsType, RewardAdsType::Empty);
    EXPECT_EQ(SingularEventData::AdRewardCount(), 1);
    EXPECT_TRUE(Debug::CaptureContains(kNoUuidWarning));
    EXPECT_EQ(CountLines("광고 로딩 시작..."), 1);
    // One load is already counted, although just two frames, about 0.03 s of the 0.5 s start-up
    // delay, have run.
    EXPECT_EQ(service->loadsStarted(), 1);

    // With a video ready, a VIP still sees none, and the video stays for later.
    WaitForReadyVideo();
    manager->ShowRewardAds(RewardAdsType::ChargeHeart);
    EXPECT_EQ(Heard(0),
              (Types{RewardAdsType::RefreshDailyAchievement, RewardAdsType::ChargeHeart}));
    EXPECT_FALSE(service->IsShowing());
    EXPECT_TRUE(service->HasRewardedVideo(kUnit));
    EXPECT_FALSE(NoticeOpenWith("Loading a video"));

    // Instant rewards count in the play milestones like watched ones.
    SingularEventData::SetMainPlayCount(0);
    SingularEventData().SendEvent_Play();
    auto records = attribution::AttributionService::Current().ReadLog();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().name, "Play_1");
    // The two are the VIP rewards given above; no video was watched in this test.
    EXPECT_EQ(records.back().attributes["Ad_Reward_Num"], 2);
}

TEST_F(M_AdsManagerTest, TheSdkTrackerHearsEveryRewardOnceItIsSet) {
    auto* tracker = engine::GameObject::Create("Tracker")->AddComponent<CountingTracker>();
    // With a tracker set, the reward goes to it and the warning stays away; the check for the
    // missing warning must come before the tracker is destroyed, as the log is not cleared in
    // between.
    manager->morvaneTracker = tracker;
    MarketingContext::SetIsVip([] { return true; });
    manager->ShowRewardAds(RewardAdsType::ChargeHeart);
    EXPECT_EQ(tracker->reports, 1);
    EXPECT_FALSE(Debug::CaptureContains(kNoUuidWarning));

    // The manager still holds its reference to the tracker, and the next ask has to notice that
    // the object is gone instead of calling it.
    engine::DestroyImmediate(tracker->gameObject());
    manager->ShowRewardAds(RewardAdsType::ChargeHeart);
    EXPECT_TRUE(Debug::CaptureContains(kNoUuidWarning)) << "a tracker gone reads as absent";
}

struct NoRewardCase {
    const char* name;
    // Runs after SetUp and brings the request to its ending; it works on the fixture through the
    // reference, as a table entry is not a member of it.
    std::function<void(M_AdsManagerTest&)> act;
    RewardAdsType typeAfter;
    // Total loads since the scene was built, the start-up one included: 1 means that the ending
    // asked for nothing more.
    int loadsAfter;
    const char* line;
};

// WithParamInterface adds just the parameter, because the fixture already derives from
// ::testing::Test and TestWithParam would bring in that base a second time.
class M_AdsManagerNoRewardTest : public M_AdsManagerTest,
                                 public ::testing::WithParamInterface<NoRewardCase> {};

TEST_P(M_AdsManagerNoRewardTest, EndsWithoutAReward) {
    const NoRewardCase& c = GetParam();
    c.act(*this);
    // In the LoadFails case this wait also carries the start-up and the load themselves, which end
    // after about 1.5 s.
    Wait(3); // long enough for any load the ending would start
    EXPECT_TRUE(Heard(0).empty());
    EXPECT_EQ(manager->nowRewardAdsType, c.typeAfter);
    EXPECT_EQ(service->loadsStarted(), c.loadsAfter);
    EXPECT_EQ(SingularEventData::AdRewardCount(), 0);
    // The off hook has run exactly once in each case, even where the load fails without any ask,
    // so a loading cover would not stay on.
    EXPECT_EQ(loadingOff, 1);
    EXPECT_TRUE(Debug::CaptureContains(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, M_AdsManagerNoRewardTest,
    ::testing::Values(
        // A video closed early keeps its type until the next ask; the close asks for the next.
        NoRewardCase{"ClosedEarly",
                     [](M_AdsManagerTest& t) {
                         t.WaitForReadyVideo();
                         t.manager->ShowRewardAds(RewardAdsType::ChargeHeart);
                         // Half of the two-second video has played when it is closed, which is too
                         // early for a reward.
                         t.Wait(1);
                         t.service->CloseVideo();
                     },
                     RewardAdsType::ChargeHeart, 2, "OnRewardedVideoClosedEvent"},
        // A failure to play only ends the request; nothing asks again until the next ask.
        NoRewardCase{"FailsToPlay",
                     [](M_AdsManagerTest& t) {
                         t.WaitForReadyVideo();
                         ads::ShowScript fail;
                         fail.outcome = ads::ShowScript::Outcome::FailToPlay;
                         // The script must be in place before the ask, since it decides how the
                         // next show ends.
                         t.service->ScriptShow(fail);
                         t.manager->ShowRewardAds(RewardAdsType::RefreshDailySale);
                     },
                     RewardAdsType::RefreshDailySale, 1, "OnRewardedVideoFailedToPlayEvent"},
        // A failed load is not retried on its own.
        NoRewardCase{"LoadFails",
                     [](M_AdsManagerTest& t) {
                         ads::LoadScript fail;
                         fail.outcome = ads::LoadScript::Outcome::Failed;
                         fail.error = "No fill";
                         // SetUp has run just two frames, so the script is set in time for the
                         // first load to fail.
                         t.service->ScriptLoad(fail);
                     },
                     RewardAdsType::Empty, 1, "OnRewardedVideoFailedEvent  No fill"}),
    [](const ::testing::TestParamInfo<NoRewardCase>& info) { return info.param.name; });

TEST_F(M_AdsManagerTest, AnExpiredVideoEndsTheRequestAndTheNextAskLoadsAgain) {
    WaitForReadyVideo();
    service->ExpireNow(kUnit);
    driver.Step(kFrame);
    EXPECT_TRUE(Debug::CaptureContains("OnRewardedVideoExpiredEvent"));
    // Expiry alone starts no load: the count is still the one from start-up and rises to 2 with
    // the ask below.
    EXPECT_EQ(service->loadsStarted(), 1);

    manager->ShowRewardAds(RewardAdsType::ChargeHeart);
    EXPECT_TRUE(NoticeOpenWith("Loading a video"));
    EXPECT_EQ(service->loadsStarted(), 2);
    EXPECT_TRUE(manager->isRewardAdsLoading);
}

TEST_F(M_AdsManagerTest, ASceneUnloadEmptiesTheLoadingHooks) {
    engine::SceneManager::LoadScene("Other");
    driver.Step(kFrame);
    // The manager must have survived the unload, otherwise the hook checks would look at a
    // destroyed object.
    ASSERT_EQ(M_AdsManager::Instance(), manager);
    EXPECT_FALSE(manager->onLoadingOn);
    EXPECT_FALSE(manager->onLoadingOff);
    // A VIP ask runs through to the reward without a video, so the whole path is taken with both
    // hooks empty.
    MarketingContext::SetIsVip([] { return true; });
    manager->ShowRewardAds(RewardAdsType::ChargeHeart); // no hook to run, nothing breaks
    EXPECT_EQ(loadingOn, 0);
}

} // namespace
