#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "game/backend/clock/DateTime.h"
#include "game/core/L_Singletone.h"

namespace http {
class Client;
}

// The server's clock. Fetched once at launch, then run on by the real time that has passed
// (including time the device spent asleep); tells today's start and end and raises
// onChangeDay when the server's calendar date changes.
class M_TimeManager : public L_Singletone<M_TimeManager> {
public:
    using Callback = std::function<void()>;
    using ResultCallbackType = std::function<void(const std::string&)>;

    enum class ClockKind {
        None,     // nothing fetched yet: NowTime is DateTime::MinValue()
        Server,   // the server's answer, with the day watcher
        Fallback, // the device's clock after a failed fetch, without the day watcher
    };

    M_TimeManager();
    ~M_TimeManager() override;

    // nowTime plus timer, to the millisecond.
    DateTime NowTime() const;
    // 00:00:00 of NowTime's date, and the next midnight.
    DateTime TodayStartTime() const;
    DateTime TodayEndTime() const;

    // The registered manager's NowTime, or DateTime::MinValue() when there is none.
    static DateTime CurrentNowTime();

    // Fetches the server time. `callback` (may be empty) runs on the main thread once a valid
    // answer has come, before the clock is set from it. A failed fetch (transport error, HTTP
    // error status, or an answer that is not a time) runs `failedCallback` (may be empty)
    // after the clock has taken its fallback, so a caller need not wait for ever.
    void GetServerTime(Callback callback, Callback failedCallback = nullptr);
    // Starts the fetch of the server-time address with caller-chosen outcomes.
    void GetServerTime(ResultCallbackType resultCallback, Callback successCallBack,
                       Callback failedCallBack);
    // The step routine of one GET of `url` (see HttpGetRoutine).
    engine::Routine GetHttp(std::string url, ResultCallbackType resultCallback,
                            Callback successCallBack, Callback failedCallBack);

    // The clock routine and the day watcher.
    engine::Routine Timer();
    engine::Routine CheckChangeDay();

    // The outcomes. ResultCallback takes a server answer: false (and the failure path) when
    // it is not a time in the server's form.
    bool ResultCallback(const std::string& data);
    void SuccessCallBack();
    void FailedCallBack();

    ClockKind clockKind() const { return clockKind_; }

    // Raised (on the main thread) when the server's calendar date changes.
    engine::Signal<> onChangeDay;

    // The server time at the moment of the answer (or the device's at a failed fetch).
    DateTime nowTime;
    // Real seconds since start-up when nowTime was taken.
    double durationGetServerTime = 0;
    // Real seconds since then, updated once per frame by the clock routine.
    double timer = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    http::Client* Client();
    // Real seconds since start-up, plus the time the device has slept since the clock was
    // taken.
    double ElapsedSinceTaken() const;
    void TakeClock(DateTime at, ClockKind kind);
    void FetchFailed(const Callback& failedCallback);

    std::unique_ptr<http::Client> client_;
    ClockKind clockKind_ = ClockKind::None;
    double suspendedAtTaken_ = 0;
    engine::Coroutine timerRoutine_;
    engine::Coroutine dayWatcherRoutine_;
    // The date the day watcher compares with; kept when a later fetch replaces the watcher,
    // so a day that turned across the replacement is still announced once.
    std::optional<DateTime> watchedDate_;
};
