/*
 * Follows a stored time from the moment it is staged to the moment the record takes it over. The
 * base fixture supplies a running backend and an installed save facade; this one adds an anonymous
 * user and a clock set to a fixed time. An update is first staged under a path, then sent as a
 * batch, and only a successful batch changes the record and calls the caller back. The tests cover
 * success, failure, and records that move or die while their save is pending.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/backend/BackendWorld.h"
#include "game/backend/clock/ClockTestSupport.h"
#include "game/backend/clock/LastUpdateTimeData.h"
#include "game/backend/clock/M_TimeManager.h"

namespace {

using backendtest::Json;
using devsvc::At;

// Stored times written through the save facade to a real backend on loopback.
class LastUpdateTimeDataTest : public backendtest::BackendTest {
protected:
    // The base set-up must run first because it provides the install used here. The clock is fed a
    // server text directly, so no time request is made and a new record starts at exactly
    // 10:00:00.
    void SetUp() override {
        BackendTest::SetUp();
        uid = install->SignInAnonymously();
        ASSERT_FALSE(uid.empty());
        clock = engine::GameObject::Create("TimeManager")->AddComponent<M_TimeManager>();
        ASSERT_TRUE(clock->ResultCallback("03/05/2021 10:00:00"));
    }
    std::string Own(const std::string& rest) const { return "users/" + uid + "/" + rest; }
    // Sends what is staged and waits until the batch has ended either way.
    void SaveAndWait() {
        bool ended = false;
        // Subscribed before the save is sent, so that even a batch that ends at once is noticed.
        const auto id = install->facade->loadingCoverOff.Subscribe([&] { ended = true; });
        install->facade->SaveDataAtOnce(FBDBType::User);
        ASSERT_TRUE(install->Pump([&] { return ended; }));
        // The handler refers to a local of this function and must not stay subscribed once the
        // function has returned.
        install->facade->loadingCoverOff.Unsubscribe(id);
    }

    std::string uid;
    M_TimeManager* clock = nullptr;
};

TEST_F(LastUpdateTimeDataTest, ANewRecordHoldsNowAndAStagedTimeIsHeldOnlyOnceItsSaveSucceeds) {
    LastUpdateTimeData stamp;
    EXPECT_EQ(stamp.lastUpdateTime, "03/05/2021 10:00:00");
    EXPECT_EQ(stamp.LastUpdateTime(), At(2021, 3, 5, 10, 0, 0));

    int called = 0;
    stamp.UpdateLastUpdateTime(
        Own("freeHeartLastUpdate"), At(2021, 3, 6, 8, 30, 0), [&] { ++called; }, false);
    EXPECT_EQ(install->facade->StagedCount(), 1u) << "staged, not sent";
    // The condition never holds, so this simply runs frames for 50 ms; if staging alone triggered
    // a save, the record or the counter would have changed by then.
    install->Pump([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(stamp.lastUpdateTime, "03/05/2021 10:00:00");
    EXPECT_EQ(called, 0);

    SaveAndWait();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(stamp.lastUpdateTime, "03/06/2021 08:30:00");
    EXPECT_TRUE(Debug::CaptureContains("Complete update lastUpdateTime."));
    // Reads the value back from the backend, so the record is not the only witness of the save.
    EXPECT_EQ(install->Read(FBDBType::User, Own("freeHeartLastUpdate")), "03/06/2021 08:30:00");

    // With the save flag the pair goes out at once, stamped with the server clock's now.
    clock->ResultCallback("03/07/2021 09:15:00");
    stamp.UpdateLastUpdateTime(
        Own("freeHeartLastUpdate"), [&] { ++called; }, true);
    ASSERT_TRUE(install->Pump([&] { return called == 2; }));
    EXPECT_EQ(stamp.lastUpdateTime, "03/07/2021 09:15:00");
}

TEST_F(LastUpdateTimeDataTest, AFailedSaveLeavesTheOldTimeAndDoesNotCallBack) {
    LastUpdateTimeData stamp;
    stamp.SetLastUpdateTime("01/02/2021 03:04:05");
    int called = 0;
    stamp.UpdateLastUpdateTime(
        Own("freeHeartLastUpdate"), At(2021, 3, 6), [&] { ++called; }, false);
    // Stopped only after the time was staged, so the failure hits the sending and not the staging.
    backend.Stop(); // the save fails, at the latest by its time-out
    bool ended = false;
    install->facade->loadingCoverOff.Subscribe([&] { ended = true; });
    install->facade->SaveDataAtOnce(FBDBType::User);
    // Alternates a short wait for a network answer with a step of one second, so a time-out
    // counted in frame time can expire after at most 30 rounds without 30 seconds of waiting.
    for (int second = 0; second < 30 && !ended; ++second) {
        install->Pump([&] { return ended; }, std::chrono::milliseconds(20));
        install->driver().Step(1.0);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(stamp.lastUpdateTime, "01/02/2021 03:04:05");

    // Nobody signed in gives an empty path: nothing is staged.
    stamp.UpdateLastUpdateTime(
        "", At(2021, 3, 6), [&] { ++called; }, true);
    EXPECT_EQ(install->facade->StagedCount(), 0u);
    EXPECT_EQ(stamp.lastUpdateTime, "01/02/2021 03:04:05");
}

TEST_F(LastUpdateTimeDataTest, ASavedTimeReachesTheRecordWhereverItWasMovedAndNeverAGoneOne) {
    auto moved = std::make_unique<LastUpdateTimeData>();
    {
        // The original dies at the end of this block while its save is still only staged. The
        // result must therefore follow the moved record; a pointer kept to the original would
        // write into a dead object.
        LastUpdateTimeData original;
        original.UpdateLastUpdateTime(Own("a"), At(2021, 3, 6, 1, 0, 0), nullptr, false);
        *moved = std::move(original);
    }
    auto gone = std::make_unique<LastUpdateTimeData>();
    int called = 0;
    gone->UpdateLastUpdateTime(
        Own("b"), At(2021, 3, 6, 2, 0, 0), [&] { ++called; }, false);
    // The record is gone before the batch is sent, so the result has nowhere to be stored, yet the
    // caller's callback must still run.
    gone.reset();
    SaveAndWait();
    EXPECT_EQ(moved->lastUpdateTime, "03/06/2021 01:00:00");
    EXPECT_EQ(called, 1) << "the caller still hears of its save";
}

TEST(LastUpdateTimeDataTextTest, AStoredTextThatDoesNotReadIsLongAgo) {
    LastUpdateTimeData stamp;
    // The last text has the right shape but names month 13, so it has to be refused for its value.
    for (const char* text : {"", "garbage", "2021-13-01"}) {
        stamp.SetLastUpdateTime(text);
        EXPECT_EQ(stamp.LastUpdateTime(), DateTime::MinValue()) << text;
    }
}

} // namespace
