#pragma once
// Helpers for the device-service tests: a headless driver whose real time is stepped by
// hand, the device clock pinned, and waits for loopback answers that step frames of zero
// length (so neither game nor real time moves while a test waits).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

#include "engine/Engine.h"
#include "game/backend/clock/DateTime.h"
#include "game/backend/clock/DeviceClock.h"
#include "game/core/VarList.h"

inline void PrintTo(const DateTime& t, std::ostream* os) {
    *os << t.ToString() << "." << t.Millisecond();
}

namespace devsvc {

inline DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, ms).value();
}

// Steps zero-length frames until `done` holds; false once the wall-clock deadline passes.
inline bool PumpUntil(engine::Driver& driver, const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        driver.Step(0, 0);
    }
    return true;
}

// Pins the device's clock and its sleep counter, clears the endpoints and the log capture,
// and puts everything back afterwards.
class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        VarList::SetEndpoints({});
        DeviceClock::SetNowSource([this] { return deviceNow; });
        DeviceClock::SetSuspendedSource([this] { return suspendedSeconds; });
    }
    void TearDown() override {
        DeviceClock::SetNowSource(nullptr);
        DeviceClock::SetSuspendedSource(nullptr);
        VarList::SetEndpoints({});
    }

    // Destroys every object of the scene now, so the managers' HTTP clients close their
    // connections before a test's loopback servers stop (which would else wait them out).
    void DestroyAll() {
        for (engine::GameObject* go : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::DestroyImmediate(go);
    }

    // One frame of `realSeconds` real time (and as much game time).
    void StepReal(double realSeconds) { driver.Step(realSeconds, realSeconds); }

    engine::Driver driver;
    DateTime deviceNow = At(2021, 6, 1, 10, 0, 0);
    double suspendedSeconds = 0;
};

} // namespace devsvc
