/*
 * Answers the two clock questions from an installed source if there is one, otherwise from the
 * system. Both sources are process-wide, and installing an empty function brings the system
 * reading back.
 */
#include "game/backend/clock/DeviceClock.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace {

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
std::function<DateTime()>& NowSource() {
    static std::function<DateTime()> source;
    return source;
}

std::function<double()>& SuspendedSource() {
    static std::function<double()> source;
    return source;
}

// A clock that cannot be read counts as zero seconds.
double Seconds(clockid_t id) {
    timespec ts{};
    if (clock_gettime(id, &ts) != 0)
        return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

DateTime SystemNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part below the whole second: 12.345 seconds since the epoch leaves 345. Before 1970 the
    // remainder is negative and is taken as 0 below.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch() %
                                                                          std::chrono::seconds(1))
                        .count();
    std::tm local{};
    localtime_r(&seconds, &local);
    return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, static_cast<int>(ms < 0 ? 0 : ms))
        .value_or(DateTime::MinValue());
}

} // namespace

DateTime DeviceClock::Now() {
    return NowSource() ? NowSource()() : SystemNow();
}

double DeviceClock::SuspendedSeconds() {
    if (SuspendedSource())
        return SuspendedSource()();
#ifdef CLOCK_BOOTTIME
    // The boot-time clock runs on through suspend, the monotonic one stops: their gap grows
    // by exactly the time spent asleep.
    return Seconds(CLOCK_BOOTTIME) - Seconds(CLOCK_MONOTONIC);
#else
    // Without a boot-time clock, sleep goes uncounted.
    return 0.0;
#endif
}

void DeviceClock::SetNowSource(std::function<DateTime()> source) {
    NowSource() = std::move(source);
}

void DeviceClock::SetSuspendedSource(std::function<double()> source) {
    SuspendedSource() = std::move(source);
}
