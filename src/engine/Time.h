#pragma once
// Frame clock of the current Driver. Game time is scaled by timeScale; unscaled time counts the
// same steps unscaled; real time is whatever the front end injects (Driver::Step(dt, realDt)).
// All three are kept in whole flicks (1/705,600,000 s) so sums of frame steps are exact.
#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr std::int64_t kFlicksPerSecond = 705600000;

    // Advances one frame: `dt` of unscaled time, `realDt` of real time.
    void Advance(double dt, double realDt);

    std::int64_t timeFlicks() const { return time_; }
    std::int64_t unscaledTimeFlicks() const { return unscaledTime_; }
    std::int64_t realtimeFlicks() const { return realtime_; }
    std::int64_t deltaFlicks() const { return delta_; }
    std::int64_t unscaledDeltaFlicks() const { return unscaledDelta_; }

    float deltaTime() const { return ToSeconds(delta_); }
    float unscaledDeltaTime() const { return ToSeconds(unscaledDelta_); }
    double time() const { return ToSecondsD(time_); }
    double unscaledTime() const { return ToSecondsD(unscaledTime_); }
    double realtimeSinceStartup() const { return ToSecondsD(realtime_); }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
    std::int64_t frameCount() const { return frameCount_; }

    static float ToSeconds(std::int64_t flicks) {
        return static_cast<float>(static_cast<double>(flicks) / kFlicksPerSecond);
    }
    static double ToSecondsD(std::int64_t flicks) {
        return static_cast<double>(flicks) / kFlicksPerSecond;
    }

private:
    std::int64_t time_ = 0, unscaledTime_ = 0, realtime_ = 0;
    std::int64_t delta_ = 0, unscaledDelta_ = 0;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
};

// Static view of the current Driver's clock (zeros without a Driver).
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale); // negative counts as 0
    static std::int64_t frameCount();
};

} // namespace engine
