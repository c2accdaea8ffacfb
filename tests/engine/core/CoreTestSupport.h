#pragma once
// Shared helpers for the engine core tests: a hook recorder component and a fixture that owns
// the Driver.
#include "engine/Engine.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coretest {

// Every hook appends "<label>:<Hook>" to one shared journal.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    const std::string& label() const { return label_; }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void Note(const char* hook) { Journal().push_back(label_ + ":" + hook); }

private:
    std::string label_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        engine::Debug::ClearCaptured();
        engine::Debug::SetEchoToStderr(false);
    }
    void TearDown() override { engine::Debug::SetEchoToStderr(true); }

public:
    // Journal entries since the last call.
    std::vector<std::string> Take() {
        auto out = Journal();
        Journal().clear();
        return out;
    }
    void Step(int frames = 1) { driver.Run(frames, 1.0 / 60); }

    engine::Driver driver;
};

using Lines = std::vector<std::string>;

} // namespace coretest
