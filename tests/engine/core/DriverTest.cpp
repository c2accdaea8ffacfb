/*
 * Steps an engine Driver by hand and checks what the frame left behind: the order of phases,
 * hooks, queued work, clocks and services, then the log capture and random numbers. The frame
 * tests write to the shared Journal from components, hooks and tweens, call Step, and compare the
 * lines with Take. Tests that need no Driver are plain TESTs, because the CoreTest fixture owns
 * one for its whole life. Log settings and the random source are global, so a test that changes
 * them has to put them back for those that follow.
 */
#include "CoreTestSupport.h"

#include <atomic>
#include <deque>
#include <fstream>
#include <set>
#include <thread>

#include "support/TempDir.h"

using namespace engine;
using namespace coretest;

namespace {

// Gives these tests their own suite name; GoogleTest does not allow TEST and TEST_F to share one.
class DriverTest : public CoreTest {};

// Writes bare phase names instead of the labelled lines of Recorder, and adds a coroutine so its
// place in the frame can be seen too.
class PhaseProbe : public Component {
public:
    Routine Run() {
        for (;;) {
            // The wait comes before the first line, so starting the coroutine writes nothing and
            // "routine" stands for a resume inside the frame.
            co_await NextFrame{};
            Journal().push_back("routine");
        }
    }

protected:
    void Start() override { Journal().push_back("Start"); }
    void Update() override { Journal().push_back("Update"); }
    void LateUpdate() override { Journal().push_back("LateUpdate"); }
    void OnDestroy() override { Journal().push_back("OnDestroy"); }
};

TEST_F(DriverTest, OneStepRunsThePhasesInOrder) {
    auto* probe = GameObject::Create("probe")->AddComponent<PhaseProbe>();
    probe->StartCoroutine(probe->Run());
    float v = 0;
    // Ten seconds against a step of 1/60 s: the tween cannot finish in this frame, and its setter
    // writes to the journal when the tween phase moves it.
    Tween::To([&] { return v; },
              [&](float x) {
                  v = x;
                  Journal().push_back("tween");
              },
              1.0f, 10.0f);
    // The hooks are added in the reverse of the order in which their phases run, so the expected
    // list can only come from the phases, not from the order of adding.
    for (auto [phase, label] :
         {std::pair{FramePhase::Render, "render"},
          std::pair{FramePhase::EndOfFrame, "end of frame"},
          std::pair{FramePhase::PostLateUpdate, "post late"},
          std::pair{FramePhase::PostUpdate, "post update"}, std::pair{FramePhase::Input, "input"}})
        driver.AddHook(phase, [label = std::string(label)] { Journal().push_back(label); });
    driver.PostToMainThread([] { Journal().push_back("queued"); });
    // Destroy only marks the object here: its OnDestroy line comes after "end of frame" and before
    // "render". Clearing `probe` keeps the hook from destroying it twice.
    driver.AddHook(FramePhase::PostLateUpdate, [&] {
        if (probe)
            Destroy(probe->gameObject());
        probe = nullptr;
    });
    Step();
    EXPECT_EQ(Take(),
              (Lines{"input", "Start", "Update", "post update", "routine", "queued", "LateUpdate",
                     "post late", "tween", "end of frame", "OnDestroy", "render"}));
}

TEST_F(DriverTest, HooksRunByOrderAndCanBeRemovedWhileRunning) {
    // Declared before the hooks because the "early" one captures it by reference; the real id is
    // filled in further down, before the first step.
    HookId second = 0;
    driver.AddHook(
        FramePhase::Input, [] { Journal().push_back("late"); }, 10);
    driver.AddHook(
        FramePhase::Input,
        [&] {
            Journal().push_back("early");
            // Order -5 runs before order 0, so the hook is removed in the very frame in which it
            // was due and never writes its line. In the second frame the same call finds nothing
            // to remove.
            driver.RemoveHook(second);
        },
        -5);
    second = driver.AddHook(
        FramePhase::Input, [] { Journal().push_back("removed"); }, 0);
    Step(2);
    EXPECT_EQ(Take(), (Lines{"early", "late", "early", "late"}));
    EXPECT_FALSE(driver.RemoveHook(second));
}

TEST_F(DriverTest, WorkerThreadsQueueWorkForTheMainThread) {
    std::atomic<int> ran{0};
    std::thread::id mainId = std::this_thread::get_id();
    // Has no lock of its own. That works because the queued functions, which alone write to it,
    // run on the main thread after the workers have been joined.
    std::set<std::thread::id> runIds;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                driver.PostToMainThread([&] {
                    ++ran;
                    runIds.insert(std::this_thread::get_id());
                });
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(ran.load(), 0) << "nothing runs before the next frame";
    Step();
    // 4 workers with 100 posts each: none is lost, and one step empties the whole queue.
    EXPECT_EQ(ran.load(), 400);
    EXPECT_EQ(runIds, std::set<std::thread::id>{mainId});
}

TEST_F(DriverTest, ClockSeparatesGameUnscaledAndRealTime) {
    // The first value is the game's frame time, the second the real time passed. With scale 1 and
    // then 2, game time is 0.5 + 0.25 * 2 = 1.0, unscaled time 0.5 + 0.25 = 0.75 and real time 2.0
    // + 0.25 = 2.25.
    driver.Step(0.5, 2.0);
    Time::SetTimeScale(2.0f);
    driver.Step(0.25, 0.25);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_DOUBLE_EQ(Time::time(), 1.0);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 0.75);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 2.25);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
    // A negative scale is held at 0, so game time can stop but not run backwards.
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// Can be built without arguments, so service<Counter>() makes it on first use, whereas FindService
// only looks. Named below needs a text and is handed over with SetService.
struct Counter {
    int value = 0;
};
struct Named {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
};

TEST_F(DriverTest, ServicesAreOnePerTypeAndDieAfterTheObjects) {
    EXPECT_EQ(driver.FindService<Counter>(), nullptr);
    driver.service<Counter>().value = 3;
    EXPECT_EQ(driver.service<Counter>().value, 3);
    driver.SetService(std::make_unique<Named>("first"));
    EXPECT_EQ(Driver::Current()->FindService<Named>()->name, "first");
    driver.SetService(std::make_unique<Named>("second"));
    EXPECT_EQ(driver.service<Named>().name, "second");

    // An object destroyed at shutdown can still reach a service in OnDestroy.
    static std::string seenAtShutdown;
    struct UsesService : Component {
        void OnDestroy() override {
            auto* n = Driver::Current()->FindService<Named>();
            seenAtShutdown = n ? n->name : "gone";
        }
    };
    {
        // Becomes the current Driver for this block, so the object created below belongs to it.
        // When the block ends, OnDestroy must still find the service; the other order would record
        // "gone".
        Driver local;
        local.SetService(std::make_unique<Named>("local"));
        GameObject::Create("user")->AddComponent<UsesService>();
    }
    EXPECT_EQ(seenAtShutdown, "local");
    EXPECT_EQ(Driver::Current(), &driver) << "the older Driver is current again";
}

TEST(NoDriverTest, FacadesAreInertAndCreationIsRefused) {
    // The rest holds only without a Driver, so one left alive by another test stops this one at
    // once.
    ASSERT_EQ(Driver::Current(), nullptr);
    EXPECT_THROW(GameObject::Create("orphan"), std::logic_error);
    EXPECT_THROW(SceneManager::LoadScene("Any"), std::logic_error);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(GameObject::Find("x"), nullptr);
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST(DebugTest, CaptureIsThreadSafeAndClearable) {
    Debug::SetEchoToStderr(false);
    Debug::ClearCaptured();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i)
                Debug::Log("worker " + std::to_string(t));
        });
    for (auto& th : threads)
        th.join();
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    auto all = Debug::Captured();
    // 4 threads with 250 lines each, plus the warning and the error: 1002. A line lost between
    // threads would show here.
    EXPECT_EQ(all.size(), 1002u);
    EXPECT_EQ(Debug::CapturedTexts(LogLevel::Warning), (Lines{"careful"}));
    EXPECT_EQ(Debug::CapturedTexts(LogLevel::Error), (Lines{"broken"}));
    EXPECT_TRUE(Debug::CaptureContains("worker 3"));
    Debug::ClearCaptured();
    EXPECT_TRUE(Debug::Captured().empty());
    ::Debug::Log("global alias works");
    EXPECT_EQ(Debug::Captured().size(), 1u);
    Debug::SetEchoToStderr(true);
}

TEST(DebugTest, CaptureKeepsOnlyTheLatestLines) {
    Debug::SetEchoToStderr(false);
    Debug::ClearCaptured();
    // Five lines too many push out the oldest, "0" to "4", so "5" is now in front.
    for (std::size_t i = 0; i < Debug::kCaptureLimit + 5; ++i)
        Debug::Log(std::to_string(i));
    auto all = Debug::Captured();
    ASSERT_EQ(all.size(), Debug::kCaptureLimit);
    EXPECT_EQ(all.front().text, "5");
    Debug::ClearCaptured();
    Debug::SetEchoToStderr(true);
}

TEST(RandomTest, RangesHonourTheirBounds) {
    Random::InitState(1234);
    std::set<int> ints;
    // Start the wrong way round, so the first draw replaces both or comes close to it; after the
    // loop they hold the smallest and largest value seen.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7) << "max is exclusive";
        ints.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float u = Random::value();
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6}));
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    // An empty or reversed integer range gives its lower argument back instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SeededSourcesRepeatAndNamedSourcesAreSeparate) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(Random::Range(0, 1000));
    Random::InitState(42);
    // Has its own generator. If its draws in the loop below came from the main one, `second` would
    // skip numbers and differ from `first`.
    Random::SetNamedSource("masked", std::make_unique<MersenneRandomSource>(7));
    std::vector<int> second;
    for (int i = 0; i < 10; ++i) {
        Random::Named("masked").Range(0, 1000); // must not disturb the main stream
        second.push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(first, second);

    // Hands out fixed integers, which shows that Random asks the installed source. It holds two,
    // so only two integer draws may be made.
    struct Scripted : IRandomSource {
        std::deque<int> ints{4, 2};
        int Range(int, int) override {
            int v = ints.front();
            ints.pop_front();
            return v;
        }
        float Range(float min, float) override { return min; }
        float Value() override { return 0.25f; }
    };
    // The source in place before is kept and put back at the end, so later tests do not draw from
    // the script.
    auto previous = Random::SetSource(std::make_unique<Scripted>());
    EXPECT_EQ(Random::Range(0, 10), 4);
    EXPECT_EQ(Random::Range(0, 10), 2);
    EXPECT_EQ(Random::value(), 0.25f);
    Random::SetSource(std::move(previous));
}

} // namespace

TEST(DebugTest, LogFileTakesEveryLineAndStderrOnlyFromItsLevel) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "game.log";
    {
        std::ofstream previous(file);
        previous << "last run\n";
    }
    std::string error;
    ASSERT_TRUE(Debug::OpenLogFile(file, &error)) << error;
    Debug::SetStderrLevel(LogLevel::Warning);
    testing::internal::CaptureStderr();
    Debug::Log("Success get server time");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    const std::string shown = testing::internal::GetCapturedStderr();
    Debug::SetStderrLevel(LogLevel::Info);
    Debug::CloseLogFile();
    // Must not reach the file; the count of exactly three lines below proves it.
    Debug::Log("after the file closed");

    EXPECT_EQ(shown, "[warning] careful\n[error] broken\n");
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // "YYYY-MM-DD HH:MM:SS.mmm " and the line as the game words it.
    for (const auto& line : lines)
        EXPECT_EQ(line[4], '-') << line;
    // The time stamp takes 23 characters and the space after it one more, so the text begins at
    // index 24.
    EXPECT_EQ(lines[0].substr(24), "Success get server time");
    EXPECT_EQ(lines[1].substr(24), "[warning] careful");
    EXPECT_EQ(lines[2].substr(24), "[error] broken");
    std::ifstream kept(dir.path() / "game.log.1");
    std::string keptLine;
    std::getline(kept, keptLine);
    EXPECT_EQ(keptLine, "last run");

    // A missing folder is not created: opening fails and the message names the path.
    EXPECT_FALSE(Debug::OpenLogFile(dir.path() / "no-such-folder" / "game.log", &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos);
}
