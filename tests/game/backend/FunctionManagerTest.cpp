/*
 * Checks how the game calls server functions: single calls, calls with several timed attempts, and
 * the order in which the caller's callbacks run. The scripted handler picks each answer by the
 * number of calls so far, a counter it shares with the test thread. A test therefore waits for the
 * server to be reached and then steps frames by hand, with game time and real time given
 * separately. Callbacks write to an Outcome, whose event list is compared whole, so an extra or
 * misplaced callback fails the test.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "BackendWorld.h"

namespace backendtest {
namespace {

using server::FunctionErrorCode;
using server::FunctionResult;

class FunctionManagerTest : public BackendTest {
protected:
    // A function whose answers follow a script, one per call: "fail", "" (empty result),
    // "block" (waits for Unblock, then answers "late") or a result text; the last entry
    // repeats.
    void Script(std::vector<std::string> answers) {
        script = std::move(answers);
        backend.server().Functions().add(
            "scripted",
            [this](const server::Json&, const std::string&) {
                // Counted before the answer is made, so WaitCalls can return while the answer is
                // still on its way or the handler is blocked.
                int n = calls++;
                // The index stops at the last entry: with two entries, calls 0, 1 and 2 read
                // entries 0, 1 and 1. The script needs at least one entry, since size() - 1 wraps
                // around at zero.
                std::string answer = script[std::min<std::size_t>(n, script.size() - 1)];
                if (answer == "fail")
                    return FunctionResult::Fail(FunctionErrorCode::Internal, "scripted failure");
                if (answer == "block") {
                    std::unique_lock lock(mutex);
                    // The predicate also covers a release that came before the wait. Nothing sets
                    // `released` back, so a later "block" in the same test returns without
                    // waiting.
                    unblocked.wait(lock, [this] { return released; });
                    return FunctionResult::Ok("late");
                }
                return FunctionResult::Ok(answer);
            },
            server::FunctionAccess::Anyone);
    }
    void TearDown() override {
        {
            // A handler still parked in "block" has to be let go before the base class takes the
            // world down. Setting the flag under the lock keeps the waiter from missing it between
            // its check and its sleep.
            std::lock_guard lock(mutex);
            released = true;
        }
        unblocked.notify_all();
        BackendTest::TearDown();
    }
    // Steps frames of `realSeconds` real time (no game time) until `done`.
    bool PumpReal(const std::function<bool()>& done, double realSeconds = 0) {
        // The deadline runs on the wall clock and only ends a stuck test; the time the game sees
        // is just what Step is given.
        auto end = std::chrono::steady_clock::now() + kDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Gives the server's threads wall time to answer between frames.
            std::this_thread::sleep_for(1ms);
            install->driver().Step(0, realSeconds);
        }
        return true;
    }
    // Waits (real time, no frames) until the server has seen `n` calls.
    bool WaitCalls(int n) {
        auto end = std::chrono::steady_clock::now() + kDeadline;
        while (calls < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        // Read again, so a call that arrives just as the deadline passes still counts.
        return calls >= n;
    }

    // The callbacks made below hold a reference to the Outcome, so it must outlive the call that
    // uses them.
    struct Outcome {
        std::vector<std::string> events;
        std::vector<Json> results;
    };
    FirebaseFunctionManager::ResultCallBack Result(Outcome& o) {
        return [&o](const Json& r) {
            o.events.push_back("result");
            o.results.push_back(r);
        };
    }
    CallBack Success(Outcome& o) {
        return [&o] { o.events.push_back("success"); };
    }
    CallBack Failed(Outcome& o) {
        return [&o] { o.events.push_back("failed"); };
    }

    // The handler reads this without the lock, so a test replaces it only while no call is
    // running.
    std::vector<std::string> script;
    // Serves both as the count the tests check and as the position in the script; setting it to 0
    // restarts the script.
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::condition_variable unblocked;
    bool released = false;
};

TEST_F(FunctionManagerTest, SingleCallPassesItsArgumentAndQueuesResultThenSuccess) {
    backend.server().Functions().add(
        "echo",
        [](const server::Json& data, const std::string&) { return FunctionResult::Ok(data); },
        server::FunctionAccess::Anyone);
    struct Case {
        const char* name;
        std::optional<std::string> input;
        Json expected;
    };
    for (const Case& c : {Case{"with text", std::string("hello"), "hello"},
                          Case{"without argument", std::nullopt, nullptr}}) {
        SCOPED_TRACE(c.name);
        Outcome o;
        install->functions->CallFunction("echo", c.input, Result(o), Success(o), Failed(o));
        // The result and the success are two separate events, so waiting for only one could end
        // too early.
        ASSERT_TRUE(install->Pump([&] { return o.events.size() >= 2; }));
        EXPECT_EQ(o.events, (std::vector<std::string>{"result", "success"}));
        EXPECT_EQ(o.results.at(0), c.expected);
    }
    // An unknown function ends in the failed callback alone, without a result.
    Outcome missing;
    install->functions->CallFunction("no-such-function", std::nullopt, Result(missing),
                                     Success(missing), Failed(missing));
    ASSERT_TRUE(install->Pump([&] { return !missing.events.empty(); }));
    EXPECT_EQ(missing.events, std::vector<std::string>{"failed"});
}

TEST_F(FunctionManagerTest, AttemptCountBelowTwoMakesExactlyOneAttempt) {
    Script({"fail"});
    for (int loopCnt : {-3, 0, 1}) {
        SCOPED_TRACE(loopCnt);
        calls = 0;
        Outcome o;
        install->functions->CallFunction("scripted", std::nullopt, loopCnt, 6.0f, Result(o),
                                         Success(o), Failed(o));
        ASSERT_TRUE(install->Pump([&] { return !o.events.empty(); }));
        // Fifty seconds of real time, far beyond the six of the call, so a waiting second attempt
        // would come due here.
        for (int i = 0; i < 5; ++i)
            install->driver().Step(0, 10.0);
        EXPECT_EQ(o.events, std::vector<std::string>{"failed"});
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(FunctionManagerTest, AttemptsWaitTheirShareOfTheTimeAfterEachAnswer) {
    // Three attempts over six seconds: two seconds (real time) after each failed answer.
    Script({"fail", "fail", "third"});
    Outcome o;
    install->functions->CallFunction("scripted", std::string("x"), 3, 6.0f, Result(o), Success(o),
                                     Failed(o));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(WaitCalls(attempt));
        // The failed answer is drained, then the routine sees it in the next frame and
        // starts its wait; no real time passes meanwhile.
        ASSERT_TRUE(WaitQueued(*install->functions));
        install->driver().Run(2, 0);
        // 1.99 of the two seconds pass here and the last 0.01 after the check, so the next attempt
        // is pinned to the two-second mark.
        install->driver().Step(0, 1.99);
        // A request sent too early would need wall time to reach the server; without the pause the
        // check could miss it.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(calls, attempt) << "no new attempt before two seconds";
        install->driver().Step(0, 0.01);
    }
    ASSERT_TRUE(install->Pump([&] { return !o.events.empty(); }));
    install->driver().Run(3, 0);
    EXPECT_EQ(o.events, (std::vector<std::string>{"result", "success"}));
    EXPECT_EQ(o.results, std::vector<Json>{"third"});
    EXPECT_EQ(calls, 3);
}

TEST_F(FunctionManagerTest, CallerHearsOnlyTheFinalOutcome) {
    struct Case {
        const char* name;
        std::vector<std::string> script;
        int attempts;
        std::vector<std::string> events;
        Json result;
        int calls;
    };
    // An empty result counts as a failed attempt unless it is the last. With the script {""} and
    // two attempts, call 1 gets "" and is tried again; call 2 gets "" too and is reported as a
    // success with an empty result.
    const Case cases[] = {
        {"success at the second attempt ends the call",
         {"fail", "second"},
         3,
         {"result", "success"},
         "second",
         2},
        {"an empty result is tried again", {"", "filled"}, 3, {"result", "success"}, "filled", 2},
        {"an empty result at the last attempt is a success", {""}, 2, {"result", "success"}, "", 2},
        {"every attempt fails", {"fail"}, 3, {"failed"}, nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.script);
        calls = 0;
        Outcome o;
        install->functions->CallFunction("scripted", std::nullopt, c.attempts, 3.0f, Result(o),
                                         Success(o), Failed(o));
        // At 0.05 seconds a frame, three attempts in three seconds wait one second each, about 20
        // frames; two attempts wait 1.5 seconds, about 30.
        ASSERT_TRUE(PumpReal([&] { return !o.events.empty(); }, 0.05));
        install->driver().Run(3, 0);
        EXPECT_EQ(o.events, c.events);
        // Null marks the case without a result; its event list already shows that no result came.
        if (!c.result.is_null()) {
            EXPECT_EQ(o.results, std::vector<Json>{c.result});
        }
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(FunctionManagerTest, AnAttemptThatNeverAnswersIsGivenUpAfterItsDeadline) {
    Script({"block", "answered"});
    Outcome o;
    // A total time of zero leaves no pause between attempts, so the second one follows as soon as
    // the first is given up.
    install->functions->CallFunction("scripted", std::nullopt, 2, 0.0f, Result(o), Success(o),
                                     Failed(o));
    ASSERT_TRUE(WaitCalls(1));
    install->driver().Step(0, VarList::timeoutSeconds - 0.5);
    install->driver().Step(0, 0);
    EXPECT_EQ(calls, 1) << "still waiting within the deadline";
    // Completes timeoutSeconds exactly: the earlier frames added up to half a second less.
    install->driver().Step(0, 0.5);
    ASSERT_TRUE(install->Pump([&] { return calls >= 2; }));
    EXPECT_TRUE(Debug::CaptureContains("did not answer in time"));
    ASSERT_TRUE(install->Pump([&] { return !o.events.empty(); }));
    {
        // Released only after the caller has its outcome, so "late" belongs to an attempt that was
        // already given up.
        std::lock_guard lock(mutex);
        released = true;
    }
    unblocked.notify_all();
    install->driver().Run(3, 0);
    EXPECT_EQ(o.events, (std::vector<std::string>{"result", "success"}));
    EXPECT_EQ(o.results, std::vector<Json>{"answered"}) << "the late answer is not taken";
}

TEST_F(FunctionManagerTest, OutcomeOperationsQueueInOrder) {
    Outcome o;
    install->functions->CallFunctionCompleted("done", Result(o), Success(o));
    install->functions->CallFunctionCancled(Failed(o));
    install->functions->CallFunctionFaulted(Failed(o));
    // The operations only queue their callbacks; nothing runs until the next frame, which then
    // runs all four in the order they were queued.
    EXPECT_TRUE(o.events.empty());
    install->driver().Step(0);
    EXPECT_EQ(o.events, (std::vector<std::string>{"result", "success", "failed", "failed"}));
    // Null becomes empty text, a string comes back without quotes, and other values become compact
    // JSON.
    EXPECT_EQ(FirebaseFunctionManager::ResultText(nullptr), "");
    EXPECT_EQ(FirebaseFunctionManager::ResultText("text"), "text");
    EXPECT_EQ(FirebaseFunctionManager::ResultText(Json{{"a", 1}}), R"({"a":1})");
}

} // namespace
} // namespace backendtest
