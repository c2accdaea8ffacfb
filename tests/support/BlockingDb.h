#pragma once
// What the test worlds with a backend share: pumping frames until something holds, and
// blocking reads and writes through the game's database manager for setting up and
// checking. Frames are of zero game time, so nothing times out while a test waits.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "services/cloud/DataSnapshot.h"

namespace testsupport {

inline constexpr auto kPumpDeadline = std::chrono::milliseconds(20000);

// Steps zero-length frames until `done` holds; false after the real-time deadline.
inline bool PumpUntil(engine::Driver& driver, const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = kPumpDeadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        driver.Step(0);
    }
    return true;
}

// The value at a path; a read that fails or never answers fails the test.
inline nlohmann::json BlockingRead(engine::Driver& driver, FirebaseDBManager& db, FBDBType type,
                                   const std::string& path) {
    nlohmann::json value;
    int outcome = 0;
    db.LoadData(
        type, path, [&](const cloud::DataSnapshot& s) { value = s.Value(); }, [&] { outcome = 1; },
        [&] { outcome = -1; });
    EXPECT_TRUE(PumpUntil(driver, [&] { return outcome != 0; }));
    EXPECT_EQ(outcome, 1) << "reading " << path;
    return value;
}

// A multi-path write; true when the backend took it (one that never answers fails the test).
inline bool BlockingWrite(engine::Driver& driver, FirebaseDBManager& db, FBDBType type,
                          const nlohmann::json& updates) {
    int outcome = 0;
    db.SaveDataAtOnce(
        type, updates, [&] { outcome = 1; }, [&] { outcome = -1; });
    EXPECT_TRUE(PumpUntil(driver, [&] { return outcome != 0; }));
    return outcome == 1;
}

} // namespace testsupport
