/*
 * Drives M_TimeManager against a local HTTP endpoint and checks which clock it runs on and when it
 * announces a new day. A fetch either starts a server clock, which then advances by real time and
 * watches the date, or falls back to the device's time without that watch. Frames are stepped by
 * hand and waiting for an answer uses frames of zero length, so expected times can be exact to the
 * millisecond. A manager's announcements are counted through a subscription made when it is
 * created.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/backend/clock/ClockTestSupport.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/marketing/MarketingContext.h"
#include "services/http/LoopbackServer.h"
#include "support/LoopbackBackend.h"

namespace {

using devsvc::At;

// A stand-in for the backend's time endpoint whose answer each test sets.
class TimeEndpoint {
public:
    // The route is registered before the server starts. The handler runs on a server thread while
    // the test changes the answer from its own, hence the lock around the shared fields.
    TimeEndpoint() {
        server_.server().Get("/time", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++requests_;
            res.status = status_;
            res.set_content(body_, "text/plain");
        });
        server_.Start();
    }
    // Body and status change under one lock, so a request cannot see the new text with the old
    // status.
    void Answer(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    int requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string Host() const { return server_.Url(""); }

private:
    testsupport::LoopbackServer server_;
    std::mutex mutex_;
    std::string body_ = "03/05/2021 23:59:50";
    int status_ = 200;
    int requests_ = 0;
};

class M_TimeManagerTest : public devsvc::DeviceServicesTest {
protected:
    // The base set-up clears the endpoints, so the host can only be set after it.
    void SetUp() override {
        DeviceServicesTest::SetUp();
        UseTimeHost(endpoint.Host());
        manager = NewManager();
    }
    // The managers go first, while the endpoint, a member of the fixture, is still running; their
    // clients thus close their connections before the server shuts down.
    void TearDown() override {
        DestroyAll();
        MarketingContext::Reset();
        DeviceServicesTest::TearDown();
    }

    // Replaces the whole set of endpoints, so the other hosts become empty.
    static void UseTimeHost(const std::string& host) {
        VarList::Endpoints e;
        e.timeHost = host;
        VarList::SetEndpoints(e);
    }
    // Starts the count of day changes afresh, so it belongs to the new manager alone. The caller
    // destroys the previous object first; otherwise two managers would share one counter.
    M_TimeManager* NewManager() {
        auto* m = engine::GameObject::Create("TimeManager")->AddComponent<M_TimeManager>();
        dayChanges = 0;
        m->onChangeDay.Subscribe([this] { ++dayChanges; });
        return m;
    }

    // Asks for the server time and waits for either outcome.
    void Fetch() {
        // Resets both counters, so afterwards exactly the outcome of this request is visible. A
        // failed assertion in here leaves only this helper, which is why tests check the counters
        // themselves before relying on the clock.
        answered = failed = 0;
        manager->GetServerTime([this] { ++answered; }, [this] { ++failed; });
        ASSERT_TRUE(devsvc::PumpUntil(driver, [this] { return answered + failed > 0; }));
    }

    TimeEndpoint endpoint;
    M_TimeManager* manager = nullptr;
    int dayChanges = 0;
    int answered = 0;
    int failed = 0;
};

TEST_F(M_TimeManagerTest, AServerAnswerRunsOnByRealTimeAndAnnouncesTheNewDayOnce) {
    EXPECT_EQ(manager->clockKind(), M_TimeManager::ClockKind::None);
    EXPECT_EQ(manager->NowTime(), DateTime::MinValue());
    // Real time is moved off zero before the fetch, so the test can tell time since the answer
    // from time since the start: at 105 s the clock shows 23:59:50 + (105 - 100) = 23:59:55.
    StepReal(100);
    Fetch();
    ASSERT_EQ(answered, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(manager->clockKind(), M_TimeManager::ClockKind::Server);
    EXPECT_EQ(manager->NowTime(), At(2021, 3, 5, 23, 59, 50));
    EXPECT_DOUBLE_EQ(manager->durationGetServerTime, 100.0);
    EXPECT_TRUE(Debug::CaptureContains("Success get server time"));
    EXPECT_TRUE(Debug::CaptureContains("Now datetime is - 03/05/2021 23:59:50"));

    StepReal(5); // real time 105 s
    EXPECT_EQ(manager->NowTime(), At(2021, 3, 5, 23, 59, 55));
    EXPECT_EQ(dayChanges, 0);
    EXPECT_EQ(MarketingContext::NowTimeText(), "03/05/2021 23:59:55");

    StepReal(6); // real time 111 s
    // 111 - 100 = 11 seconds after 23:59:50 is one second past midnight.
    EXPECT_EQ(manager->NowTime(), At(2021, 3, 6, 0, 0, 1));
    EXPECT_EQ(dayChanges, 1);
    EXPECT_EQ(manager->TodayStartTime(), At(2021, 3, 6));
    // The end of today is the next midnight itself, not the last second of the day.
    EXPECT_EQ(manager->TodayEndTime(), At(2021, 3, 7));

    // Half a minute of further frames within the same day must not repeat the announcement.
    for (int i = 0; i < 30; ++i)
        StepReal(1);
    EXPECT_EQ(dayChanges, 1);
}

TEST_F(M_TimeManagerTest, TheDayChangeFollowsTheCalendarDateAlsoAcrossMonthsAndDeviceSleep) {
    struct Case {
        const char* answer;
        double realSeconds;
        double sleptSeconds;
        DateTime expectedNow;
    };
    // The rows cross the end of a month, of a year and of 28 February in a leap year. In the last
    // row 31 days of sleep lead from 5 March to 5 April, so comparing only the day number would
    // miss the change; it still counts as one announcement, not 31.
    const Case cases[] = {
        {"03/31/2021 23:59:58", 3, 0, At(2021, 4, 1, 0, 0, 1)},
        {"12/31/2021 23:59:59", 1, 0, At(2022, 1, 1, 0, 0, 0)},
        {"02/28/2024 23:00:00", 3600, 0, At(2024, 2, 29)},
        // A month asleep: the day of the month is the same again, the date is not.
        {"03/05/2021 12:00:00", 0.5, 31 * 86400.0, At(2021, 4, 5, 12, 0, 0, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        engine::DestroyImmediate(manager->gameObject());
        manager = NewManager();
        // The sleep counter starts at 1000 rather than 0, so a manager that added the whole
        // counter instead of its growth since the answer would be off by 1000 seconds.
        suspendedSeconds = 1000;
        endpoint.Answer(c.answer);
        Fetch();
        ASSERT_EQ(answered, 1);
        suspendedSeconds += c.sleptSeconds;
        StepReal(c.realSeconds);
        EXPECT_EQ(manager->NowTime(), c.expectedNow);
        EXPECT_EQ(dayChanges, 1);
        StepReal(0.5);
        EXPECT_EQ(dayChanges, 1);
    }
}

TEST_F(M_TimeManagerTest, AFailedFetchRunsTheDeviceClockWithoutADayWatcher) {
    // A server that was started and stopped again yields an address whose port refuses
    // connections, which gives a real transport error. The address is read while the server is
    // still up.
    testsupport::LoopbackServer closed;
    closed.Start();
    const std::string closedHost = closed.Url("");
    closed.Stop(); // nothing listens there any more

    struct Case {
        const char* name;
        std::string host;
        std::string body;
        int status;
    };
    // The last three rows arrive with status 200, so it is the reading of the body that must turn
    // them into failures; the ISO form is refused too, as only the strict server form counts.
    const Case cases[] = {
        {"transport error", closedHost, "03/05/2021 10:00:00", 200},
        {"no host set", "", "03/05/2021 10:00:00", 200},
        {"HTTP error status", endpoint.Host(), "03/05/2021 10:00:00", 500},
        {"not a time", endpoint.Host(), "<html>maintenance</html>", 200},
        {"another time form", endpoint.Host(), "2021-03-05 10:00:00", 200},
        {"impossible date", endpoint.Host(), "02/30/2021 10:00:00", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DestroyImmediate(manager->gameObject());
        manager = NewManager();
        Debug::ClearCaptured();
        UseTimeHost(c.host);
        endpoint.Answer(c.body, c.status);
        deviceNow = At(2021, 6, 1, 23, 59, 55);
        // These 30 seconds pass before the fetch fails and must not be added to the fallback
        // clock.
        StepReal(30);
        Fetch();
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(failed, 1);
        EXPECT_TRUE(Debug::CaptureContains("Failed get server time"));
        EXPECT_FALSE(Debug::CaptureContains("Success get server time"));
        EXPECT_EQ(manager->clockKind(), M_TimeManager::ClockKind::Fallback);
        StepReal(10); // past the device's midnight
        // The device clock stays pinned at 23:59:55, so the fallback must have read it once on
        // failure and then added the 10 seconds of real time itself.
        EXPECT_EQ(manager->NowTime(), At(2021, 6, 2, 0, 0, 5));
        EXPECT_EQ(dayChanges, 0);
    }
}

TEST_F(M_TimeManagerTest, ALaterFetchReplacesTheRunningClockAndEachDayIsAnnouncedOnce) {
    endpoint.Answer("03/05/2021 22:00:00");
    Fetch();
    StepReal(10);
    endpoint.Answer("03/05/2021 23:59:58"); // the login runs again later the same day
    Fetch();
    ASSERT_EQ(answered, 1);
    EXPECT_EQ(manager->NowTime(), At(2021, 3, 5, 23, 59, 58));
    // 23:59:58 + 3 s passes midnight. If the watcher of the first fetch were still running beside
    // the new one, the day would be announced twice.
    StepReal(3);
    EXPECT_EQ(manager->NowTime(), At(2021, 3, 6, 0, 0, 1));
    EXPECT_EQ(dayChanges, 1);

    // The next answer lies in a later day than the one the watcher saw last: that turn of
    // the day is still announced, once.
    endpoint.Answer("03/07/2021 00:00:30");
    // Day changes keep counting across fetches, as only a new manager resets them. The watcher
    // last saw 6 March, so an answer on 7 March raises the count from 1 to 2 although the clock
    // never ran through that midnight.
    Fetch();
    driver.Step(0, 0);
    StepReal(1);
    EXPECT_EQ(manager->NowTime(), At(2021, 3, 7, 0, 0, 31));
    EXPECT_EQ(dayChanges, 2);

    // A failed fetch now keeps the server clock rather than falling back to the device's.
    endpoint.Answer("", 503);
    Fetch();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(manager->clockKind(), M_TimeManager::ClockKind::Server);
    StepReal(1);
    EXPECT_EQ(manager->NowTime(), At(2021, 3, 7, 0, 0, 32));
    EXPECT_EQ(dayChanges, 2);
}

TEST_F(M_TimeManagerTest, TheGeneralFetchRunsSuccessThenResultOrOnlyFailed) {
    std::vector<std::string> steps;
    // This overload reports to the caller in a fixed order, first success and then the body, and
    // leaves the manager's own clock alone. The wait asks for two steps, so a result delivered
    // later than the success is still recorded.
    manager->GetServerTime([&](const std::string& body) { steps.push_back("result " + body); },
                           [&] { steps.push_back("success"); }, [&] { steps.push_back("failed"); });
    ASSERT_TRUE(devsvc::PumpUntil(driver, [&] { return steps.size() >= 2; }));
    EXPECT_EQ(steps, (std::vector<std::string>{"success", "result 03/05/2021 23:59:50"}));
    EXPECT_EQ(manager->clockKind(), M_TimeManager::ClockKind::None) << "the caller's outcomes";

    steps.clear();
    endpoint.Answer("03/05/2021 23:59:50", 404);
    manager->GetServerTime([&](const std::string& body) { steps.push_back("result " + body); },
                           [&] { steps.push_back("success"); }, [&] { steps.push_back("failed"); });
    ASSERT_TRUE(devsvc::PumpUntil(driver, [&] { return !steps.empty(); }));
    EXPECT_EQ(steps, std::vector<std::string>{"failed"});
    EXPECT_TRUE(Debug::CaptureContains("Network error - code : HTTP status 404"));
}

TEST_F(M_TimeManagerTest, TheEmbeddedBackendAnswersTheServerTime) {
    using namespace std::chrono;
    // 2025-03-07 12:05:09 UTC, served in the backend's zone (+09:00).
    const auto instant = sys_days{year{2025} / March / 7} + hours(12) + minutes(5) + seconds(9);
    testsupport::LoopbackBackend backend([instant](server::Server::Options& o) {
        o.timeZone = "+09:00";
        o.clock = [instant] { return system_clock::time_point(instant); };
    });
    UseTimeHost(backend.BaseUrl());
    Fetch();
    EXPECT_EQ(answered, 1);
    // 12:05:09 UTC plus nine hours is 21:05:09 on the same day; the manager takes the backend's
    // local time as it comes and converts nothing.
    EXPECT_EQ(manager->NowTime(), At(2025, 3, 7, 21, 5, 9));
    DestroyAll(); // before the backend stops
}

} // namespace
