/*
 * Checks CoroutineHandler, which runs a routine on a root object of its own, so the routine does
 * not depend on the object that started it. Under this host a one-frame wait ends the routine,
 * while timed and end-of-frame waits resume as usual. The routines append numbers to a shared
 * vector, which shows how far they got, and Hosts() shows whether the host object is gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "game/core/CoroutineHandler.h"

namespace {

constexpr double kFrame = 0.1;

// Routines log each step they reach into `steps`.
engine::Routine FirstWaitIsOneFrame(std::vector<int>* steps) {
    steps->push_back(1);
    co_await engine::NextFrame{};
    // Not reached under CoroutineHandler, which ends the routine at the wait above.
    steps->push_back(2);
}

engine::Routine TimedThenFinalFrame(std::vector<int>* steps) {
    steps->push_back(1);
    // With frames of 0.1 s this wait is still open at 0.2 s and over at 0.3 s, so it ends in the
    // third frame.
    co_await engine::WaitForSeconds{0.25f};
    steps->push_back(2);
    co_await engine::EndOfFrame{};
    steps->push_back(3);
    co_await engine::NextFrame{};
    steps->push_back(4);
}

engine::Routine TimedOnly(std::vector<int>* steps) {
    steps->push_back(1);
    co_await engine::WaitForSeconds{0.2f};
    steps->push_back(2);
}

// An empty component that stands for a caller; destroying its object must not touch the routine.
class Starter : public engine::Component {};

class CoroutineHandlerTest : public ::testing::Test {
protected:
    engine::Driver driver;
    std::vector<int> steps;

    std::size_t Hosts() const {
        std::size_t n = 0;
        // Counts root objects of the active scene by name, the comparison adding 0 or 1. A host
        // placed under a parent would not be counted.
        for (auto* go : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            n += go->name() == "CoroutineHandler";
        return n;
    }
};

TEST_F(CoroutineHandlerTest, AFirstOneFrameWaitEndsTheRoutineAtTheNextUpdate) {
    CoroutineHandler* host = CoroutineHandler::Start_Coroutine(FirstWaitIsOneFrame(&steps));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->gameObject()->name(), "CoroutineHandler");
    EXPECT_EQ(host->gameObject()->transform()->parent(), nullptr);
    EXPECT_EQ(Hosts(), 1u);
    driver.Run(3, kFrame);
    EXPECT_EQ(steps, std::vector<int>{1});
    EXPECT_EQ(Hosts(), 0u);
}

TEST_F(CoroutineHandlerTest, RoutineOutlivesItsStarterUntilItsFinalOneFrameWait) {
    auto* starter = engine::GameObject::Create("Screen")->AddComponent<Starter>();
    (void)starter;
    CoroutineHandler::Start_Coroutine(TimedThenFinalFrame(&steps));
    // Destroyed at once and before the first frame, so everything after step 1 runs without the
    // starter.
    engine::DestroyImmediate(engine::GameObject::Find("Screen"));
    driver.Step(kFrame); // 0.1 s
    driver.Step(kFrame); // 0.2 s
    EXPECT_EQ(steps, std::vector<int>{1});
    driver.Step(kFrame); // 0.3 s: the wait is over, the end-of-frame step runs too
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Hosts(), 1u);
    driver.Run(3, kFrame);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3})); // ended at the update after the last wait
    EXPECT_EQ(Hosts(), 0u);
}

TEST_F(CoroutineHandlerTest, StopEndsTheRoutineAndRemovesTheHost) {
    CoroutineHandler* host = CoroutineHandler::Start_Coroutine(TimedThenFinalFrame(&steps));
    host->Stop();
    driver.Run(5, kFrame);
    // Step 1 is there although no frame ran before Stop, so the routine runs up to its first wait
    // inside Start_Coroutine.
    EXPECT_EQ(steps, std::vector<int>{1});
    EXPECT_EQ(Hosts(), 0u);
}

TEST_F(CoroutineHandlerTest, ASceneLoadDestroysTheHost) {
    engine::SceneManager::RegisterScene("Other", [](engine::Scene) {});
    CoroutineHandler::Start_Coroutine(TimedThenFinalFrame(&steps));
    engine::SceneManager::LoadScene("Other");
    driver.Run(5, kFrame);
    EXPECT_EQ(steps, std::vector<int>{1});
    // The argument true also includes inactive objects, so a host that was merely switched off
    // would be found.
    EXPECT_EQ(engine::FindObjectOfType<CoroutineHandler>(true), nullptr);
}

// A routine that ends without the final one-frame wait does not leave its host behind.
TEST_F(CoroutineHandlerTest, AHostWhoseRoutineEndedIsRemoved) {
    CoroutineHandler::Start_Coroutine(TimedOnly(&steps));
    // Half a second covers the 0.2 s wait and leaves frames for the host to notice the end and
    // remove itself.
    driver.Run(5, kFrame);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(Hosts(), 0u);
}

} // namespace
