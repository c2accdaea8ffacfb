/*
 * Runs a clock on from one taken time: NowTime is that time plus the seconds since, which a
 * per-frame routine refreshes. A fetched answer is checked and handed to TakeClock, which sets the
 * base and restarts the routines. A failed fetch takes the device's time there instead, unless a
 * server clock already runs. With a server clock, a second routine compares dates each frame and
 * raises onChangeDay.
 */
#include "game/backend/clock/M_TimeManager.h"

#include <algorithm>
#include <utility>

#include "game/backend/clock/DeviceClock.h"
#include "game/backend/clock/HttpGetRoutine.h"
#include "game/core/VarList.h"
#include "game/marketing/MarketingContext.h"
#include "services/http/Client.h"

namespace {

// ParseExact accepts nothing around the time, so a line end after the server's answer has to go
// first.
std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<DateTime> ReadServerTime(std::string_view body) {
    return DateTime::ParseExact(TrimBlanks(body));
}

} // namespace

M_TimeManager::M_TimeManager() = default;
M_TimeManager::~M_TimeManager() = default;

void M_TimeManager::Awake() {
    if (!AwakeSingleton())
        return;
    // Looks the manager up on each call instead of capturing this one, and gives the device's time
    // until a clock has been taken.
    MarketingContext::SetNowTimeText([] {
        const M_TimeManager* manager = Instance();
        if (manager == nullptr || manager->clockKind() == ClockKind::None)
            return MarketingContext::DeviceNowText();
        return manager->NowTime().ToString();
    });
}

void M_TimeManager::OnDestroy() {
    // A manager that is not the registered one must not remove the source the registered one
    // installed.
    if (Instance() == this)
        MarketingContext::SetNowTimeText(nullptr);
    // Drops the requests in flight and closes the client's connections now.
    client_.reset();
}

DateTime M_TimeManager::NowTime() const {
    return nowTime.AddSeconds(timer);
}

DateTime M_TimeManager::TodayStartTime() const {
    return NowTime().Date();
}

DateTime M_TimeManager::TodayEndTime() const {
    return TodayStartTime().AddDays(1);
}

DateTime M_TimeManager::CurrentNowTime() {
    const M_TimeManager* manager = Instance();
    return manager ? manager->NowTime() : DateTime::MinValue();
}

http::Client* M_TimeManager::Client() {
    if (!client_)
        client_ = std::make_unique<http::Client>();
    return client_.get();
}

void M_TimeManager::GetServerTime(Callback callback, Callback failedCallback) {
    GetServerTime(
        [this, callback, failedCallback](const std::string& body) {
            // Checked before `callback`, so a malformed answer takes the failure path and never
            // looks like a success.
            if (!ReadServerTime(body)) {
                Debug::Log("Server time answer is not a time in the form MM/dd/yyyy HH:mm:ss");
                FetchFailed(failedCallback);
                return;
            }
            if (callback)
                callback();
            SuccessCallBack();
            ResultCallback(body);
        },
        nullptr, [this, failedCallback] { FetchFailed(failedCallback); });
}

void M_TimeManager::GetServerTime(ResultCallbackType resultCallback, Callback successCallBack,
                                  Callback failedCallBack) {
    StartCoroutine(GetHttp(VarList::GetTimeUrl(), std::move(resultCallback),
                           std::move(successCallBack), std::move(failedCallBack)));
}

engine::Routine M_TimeManager::GetHttp(std::string url, ResultCallbackType resultCallback,
                                       Callback successCallBack, Callback failedCallBack) {
    return HttpGetRoutine(Client(), std::move(url), std::move(resultCallback),
                          std::move(successCallBack), std::move(failedCallBack));
}

bool M_TimeManager::ResultCallback(const std::string& data) {
    const std::optional<DateTime> answer = ReadServerTime(data);
    if (!answer) {
        Debug::Log("Server time answer is not a time in the form MM/dd/yyyy HH:mm:ss");
        FailedCallBack();
        return false;
    }
    Debug::Log("Server Getting timedata is - \n" + std::string(TrimBlanks(data)));
    TakeClock(*answer, ClockKind::Server);
    Debug::Log("Now datetime is - " + nowTime.ToString());
    return true;
}

void M_TimeManager::SuccessCallBack() {
    Debug::Log("Success get server time");
}

void M_TimeManager::FailedCallBack() {
    Debug::Log("Failed get server time");
    // A server clock already running is better than the device's: keep it.
    if (clockKind_ == ClockKind::Server)
        return;
    TakeClock(DeviceClock::Now(), ClockKind::Fallback);
}

void M_TimeManager::FetchFailed(const Callback& failedCallback) {
    FailedCallBack();
    if (failedCallback)
        failedCallback();
}

// The base values are set before the routines start, since both read them. Zeroing `timer` makes
// NowTime equal `at` at once; a leftover value would be added to the new time.
void M_TimeManager::TakeClock(DateTime at, ClockKind kind) {
    nowTime = at;
    durationGetServerTime = engine::Time::realtimeSinceStartup();
    suspendedAtTaken_ = DeviceClock::SuspendedSeconds();
    timer = 0;
    clockKind_ = kind;

    // A later fetch replaces the running routines rather than adding to them.
    if (timerRoutine_.IsRunning())
        StopCoroutine(timerRoutine_);
    if (dayWatcherRoutine_.IsRunning())
        StopCoroutine(dayWatcherRoutine_);
    timerRoutine_ = StartCoroutine(Timer());
    // Only a server clock is watched. The device's clock holds no date, so a server answer that
    // follows it starts from its own date and does not count as a day change.
    if (kind == ClockKind::Server)
        dayWatcherRoutine_ = StartCoroutine(CheckChangeDay());
    else
        watchedDate_.reset();
}

// Taken at 100 seconds and read at 160 with 30 seconds slept in between, this gives 90. Negative
// results are raised to 0, so the clock never reads earlier than the time it was taken at.
double M_TimeManager::ElapsedSinceTaken() const {
    const double real = engine::Time::realtimeSinceStartup() - durationGetServerTime;
    const double slept = DeviceClock::SuspendedSeconds() - suspendedAtTaken_;
    return std::max(0.0, real + std::max(0.0, slept));
}

engine::Routine M_TimeManager::Timer() {
    timer = 0;
    for (;;) {
        // Worked out from the base each frame rather than by adding frame times, so no error
        // builds up.
        timer = ElapsedSinceTaken();
        co_await engine::NextFrame{};
    }
}

engine::Routine M_TimeManager::CheckChangeDay() {
    // Set only when empty: if the held date is the 4th and a new fetch says the 5th, the first
    // pass below still announces the change.
    if (!watchedDate_)
        watchedDate_ = NowTime().Date();
    for (;;) {
        const DateTime today = NowTime().Date();
        if (today != *watchedDate_) {
            // Stored before the signal, so a handler that fetches the time again does not cause a
            // second announcement of the same day. A jump over several days also raises it once.
            watchedDate_ = today;
            onChangeDay.Fire();
        }
        co_await engine::NextFrame{};
    }
}
