/*
 * Turns seconds into whole flicks, moves the clock on by one frame, and answers the static time
 * queries. The driver's step feeds Advance, which rounds each step once and adds the integer to
 * the running totals. The static accessors look up the current Driver on each call and fall back
 * to neutral values (0, or a time scale of 1) when there is none.
 */
#include "engine/Time.h"

#include "engine/Driver.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {
std::int64_t RoundFlicks(double seconds) {
    if (!(seconds > 0.0)) // negatives and NaN
        return 0;
    double f = std::nearbyint(seconds * static_cast<double>(Clock::kFlicksPerSecond));
    // The cap is half the integer range, so the sum of two capped values still fits.
    if (f >= static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2))
        return std::numeric_limits<std::int64_t>::max() / 2;
    return static_cast<std::int64_t>(f);
}
} // namespace

std::int64_t SecondsToFlicks(double seconds) {
    return RoundFlicks(seconds);
}

// Goes through the shortest decimal text: 0.15f becomes "0.15" and gives 105,840,000 flicks, where
// widening it directly would give 105,840,004.
std::int64_t SecondsToFlicks(float seconds) {
    // A float like 0.15f is really 0.1500000059...; its shortest decimal spelling is what the
    // author meant.
    if (!std::isfinite(seconds))
        return seconds > 0 ? std::numeric_limits<std::int64_t>::max() / 2 : 0;
    // Routines convert the same few literals over and over; remember recent ones.
    struct Memo {
        std::uint32_t bits = 0;
        std::int64_t flicks = 0;
        bool valid = false;
    };
    thread_local Memo memo[64];
    std::uint32_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    // Folds the high bits down because round floats often have zero low bits. A colliding value
    // just overwrites the slot, and the bits check catches the mismatch.
    Memo& m = memo[(bits ^ (bits >> 11) ^ (bits >> 22)) & 63u];
    if (m.valid && m.bits == bits)
        return m.flicks;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, seconds);
    double d = seconds;
    std::from_chars(buf, res.ptr, d);
    m = {bits, RoundFlicks(d), true};
    return m.flicks;
}

void Clock::Advance(double dt, double realDt) {
    // Negative or NaN steps round to 0, so the totals never run backwards.
    unscaledDelta_ = RoundFlicks(dt);
    delta_ =
        timeScale_ == 1.0f ? unscaledDelta_ : RoundFlicks(dt * static_cast<double>(timeScale_));
    unscaledTime_ += unscaledDelta_;
    time_ += delta_;
    realtime_ += RoundFlicks(realDt);
    ++frameCount_;
}

namespace {
const Clock* CurrentClock() {
    Driver* d = Driver::Current();
    return d ? &d->clock() : nullptr;
}
} // namespace

float Time::deltaTime() {
    auto* c = CurrentClock();
    return c ? c->deltaTime() : 0.0f;
}
float Time::unscaledDeltaTime() {
    auto* c = CurrentClock();
    return c ? c->unscaledDeltaTime() : 0.0f;
}
double Time::time() {
    auto* c = CurrentClock();
    return c ? c->time() : 0.0;
}
double Time::unscaledTime() {
    auto* c = CurrentClock();
    return c ? c->unscaledTime() : 0.0;
}
double Time::realtimeSinceStartup() {
    auto* c = CurrentClock();
    return c ? c->realtimeSinceStartup() : 0.0;
}
float Time::timeScale() {
    auto* c = CurrentClock();
    return c ? c->timeScale() : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (Driver* d = Driver::Current())
        d->clock().SetTimeScale(scale);
}
std::int64_t Time::frameCount() {
    auto* c = CurrentClock();
    return c ? c->frameCount() : 0;
}

} // namespace engine
