/*
 * Checks the callback queue alone, then the backend managers that drain their queues inside a
 * driver step. The queue tests add from worker threads or from running callbacks while the test
 * thread calls RunAll, and use the count it returns to tell how much ran. The manager tests share
 * a fixture that puts the managers on one game object and read the order of events from a string
 * log. Adding only queues a callback, so a drain or a Step has to follow before a result can be
 * checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "game/backend/firebase/CallBackQueue.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/backend/firebase/FirebaseDBManager.h"
#include "game/backend/firebase/FirebaseFunctionManager.h"

namespace {

TEST(CallBackQueueTest, CallbacksAddedByThreadsDuringDrainsRunOnceEachInTheirOrder) {
    CallBackQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    std::vector<std::vector<int>> seen(kThreads); // touched by the draining thread only
    std::atomic<int> started{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < kPerThread; ++i)
                queue.Add([&seen, t, i] { seen[t].push_back(i); });
        });
    }
    // Drains overlap with the writers, so one RunAll may return any share of the 20000 callbacks,
    // even 0, and only the sum is checked. The deadline turns a lost callback into a wrong count
    // instead of an endless loop.
    std::size_t ran = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ran < std::size_t(kThreads) * kPerThread && std::chrono::steady_clock::now() < deadline)
        ran += queue.RunAll();
    for (auto& w : writers)
        w.join();
    // The writers are joined, so nothing more can arrive. This drain takes what is left if the
    // loop stopped at its deadline, and lifts the count above 20000 if extra callbacks were
    // queued.
    ran += queue.RunAll();
    EXPECT_EQ(ran, std::size_t(kThreads) * kPerThread);
    // Each writer adds 0 to 4999 in turn, so entry i must equal i, and a gap, repeat or swap
    // breaks the match. Order between two writers is left open.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t << " lost or repeated a callback";
    }
}

// A database answer's end step and its callbacks go in as one batch: a drain that takes the
// end step must take the callbacks too, or the answer would be half-delivered in a frame.
TEST(CallBackQueueTest, ABatchAddedDuringDrainsRunsWholeInOneDrain) {
    CallBackQueue queue;
    constexpr int kBatches = 3000;
    constexpr int kBatchSize = 3;
    std::thread writer([&] {
        // Each batch has four entries, one of them null, so three count and 3000 batches give
        // 9000.
        for (int i = 0; i < kBatches; ++i)
            queue.AddAll({[] {}, nullptr, [] {}, [] {}});
    });
    std::size_t ran = 0;
    int split = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ran < std::size_t(kBatches) * kBatchSize &&
           std::chrono::steady_clock::now() < deadline) {
        const std::size_t now = queue.RunAll();
        // One drain may take several batches, so the count must be a multiple of 3: 0, 3 and 6
        // pass, while 4 means that a batch was cut.
        split += now % kBatchSize != 0;
        ran += now;
    }
    writer.join();
    EXPECT_EQ(ran, std::size_t(kBatches) * kBatchSize) << "the null callback is dropped";
    EXPECT_EQ(split, 0) << "a drain took part of a batch";
}

TEST(CallBackQueueTest, CallbackAddedByACallbackWaitsForTheNextDrain) {
    CallBackQueue queue;
    std::vector<std::string> log;
    // Adds to the queue from inside its own drain. If the new callback joined that drain, one that
    // keeps adding itself would never let the drain end.
    queue.Add([&] {
        log.push_back("first");
        queue.Add([&] { log.push_back("added while draining"); });
    });
    queue.Add(nullptr);
    queue.Add([&] { log.push_back("second"); });
    // Three adds, yet two run: the null one is dropped and the nested one stays pending.
    EXPECT_EQ(queue.RunAll(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.Pending(), 1u);
    queue.RunAll();
    EXPECT_EQ(log.back(), "added while draining");
    EXPECT_EQ(queue.RunAll(), 0u);
}

TEST(CallBackQueueTest, AThrowingCallbackRunsOnceAndTheRestStillRun) {
    engine::Debug::SetEchoToStderr(false);
    CallBackQueue queue;
    int thrown = 0, after = 0;
    queue.Add([&] {
        ++thrown;
        throw std::runtime_error("boom");
    });
    queue.Add([&] { ++after; });
    queue.RunAll();
    // A second drain would raise thrown to 2 if the throwing callback had stayed in the queue.
    queue.RunAll();
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(engine::Debug::CaptureContains("boom"));
}

// The core drains in late update, in a fixed order: its own slot, sign-in, database,
// functions; each queue in the order its callbacks were added.
class CoreDrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = engine::GameObject::Create("Backend");
        core = go->AddComponent<FirebaseCoreManager>();
        auth = go->AddComponent<FirebaseAuthManager>();
        db = go->AddComponent<FirebaseDBManager>();
        functions = go->AddComponent<FirebaseFunctionManager>();
        // One step passes before a test adds callbacks, so the managers' first frame is not part
        // of what is measured.
        driver.Step(0);
    }
    // The text is logged when the callback runs, not when it is made. Only the pointer is kept, so
    // pass a literal or text that outlives the drain.
    CallBack Note(const char* what) {
        return [this, what] { log.push_back(what); };
    }
    engine::Driver driver;
    FirebaseCoreManager* core = nullptr;
    FirebaseAuthManager* auth = nullptr;
    FirebaseDBManager* db = nullptr;
    FirebaseFunctionManager* functions = nullptr;
    std::vector<std::string> log;
};

TEST_F(CoreDrainTest, PendingAnswersRunCoreFirstThenSignInDatabaseFunctions) {
    // Added in an order unlike the drain's, from a worker thread.
    std::thread worker([&] {
        functions->AddCallBack(Note("functions 1"));
        db->AddCallBack(Note("db 1"));
        auth->AddCallBack(Note("auth 1"));
        core->AddCallBack(Note("core 1"));
        db->AddCallBack(Note("db 2"));
        core->AddCallBack(Note("core 2"));
        functions->AddCallBack(Note("functions 2"));
        auth->AddCallBack(Note("auth 2"));
    });
    // All eight callbacks are queued before the step, so the result depends on the drain order and
    // not on thread timing.
    worker.join();
    driver.Step(0);
    EXPECT_EQ(log, (std::vector<std::string>{"core 1", "core 2", "auth 1", "auth 2", "db 1", "db 2",
                                             "functions 1", "functions 2"}));
    EXPECT_EQ(core->PendingCallBackCount(), 0u);
    log.clear();
    driver.Step(0);
    EXPECT_TRUE(log.empty()) << "each callback runs once";
}

TEST_F(CoreDrainTest, AnswersRunAfterTheFrameUpdatesAndWhatTheyQueueWaitsAFrame) {
    // Logs its updates and, when armed, queues from Update a callback that queues another.
    // Clearing armed first limits this to one frame.
    struct Probe : engine::Component {
        std::vector<std::string>* log = nullptr;
        FirebaseDBManager* db = nullptr;
        bool armed = false;
        void Update() override {
            log->push_back("update");
            if (!armed)
                return;
            armed = false;
            db->AddCallBack([this] {
                log->push_back("answer");
                db->AddCallBack([this] { log->push_back("queued by an answer"); });
            });
        }
    };
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<Probe>();
    probe->log = &log;
    probe->db = db;
    driver.Step(0); // Start
    // Drops what the first step logged, so the expected lists begin with the armed frame.
    log.clear();
    probe->armed = true;
    driver.Step(0);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "answer"}));
    driver.Step(0);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "answer", "update", "queued by an answer"}));
}

TEST_F(CoreDrainTest, NothingRunsOnceTheManagerIsGone) {
    int ran = 0;
    db->AddCallBack([&] { ++ran; });
    // Taken before the manager is destroyed, because db must not be used afterwards.
    auto queue = db->CallBackQueueHandle();
    engine::DestroyImmediate(db);
    driver.Step(0);
    // An answer that comes after the manager went lands in a queue nobody drains.
    queue->Add([&] { ++ran; });
    driver.Step(0);
    EXPECT_EQ(ran, 0);
}

} // namespace
