/*
 * Checks coroutines that are run by the frame loop on behalf of a component. A method returning
 * Routine describes the work, StartCoroutine runs it up to its first co_await, and later frames
 * resume it when its wait is over; the Coroutine handle tells whether it still runs and what it
 * last waited for. The routines leave traces in counters, frame numbers and the shared journal,
 * which the tests compare with exact frame counts. Stopping a routine, or losing its object, must
 * also destroy the locals held in its suspended frame.
 */
#include "CoreTestSupport.h"

using namespace engine;
using namespace coretest;

namespace {

class RoutineTest : public CoreTest {};

// Counts live instances, to see that a stopped routine's locals are destroyed.
struct Guard {
    static inline int alive = 0;
    Guard() { ++alive; }
    // A copy would lower the count on destruction without having raised it.
    Guard(const Guard&) = delete;
    ~Guard() { --alive; }
};

class Host : public Component {
public:
    std::vector<std::int64_t> resumedAt; // frame numbers
    // Shared by all routines on this component, so a test that starts several reads their sum.
    int steps = 0;
    bool flag = false;

    Routine WaitSeconds(float s) {
        co_await WaitForSeconds{s};
        resumedAt.push_back(Time::frameCount());
    }
    Routine WaitRealtime(float s) {
        co_await WaitForSecondsRealtime{s};
        resumedAt.push_back(Time::frameCount());
    }
    Routine Forever() {
        // The loop has no exit, so this local goes away only when the suspended coroutine itself
        // is destroyed.
        Guard g;
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine UntilFlag() {
        // Awaits a named object here and a temporary below, so both forms are covered. The
        // predicates read the member through this at each test, not a copy of the flag.
        auto until = WaitUntil{[this] { return flag; }};
        co_await until;
        resumedAt.push_back(Time::frameCount());
        co_await WaitWhile{[this] { return flag; }};
        resumedAt.push_back(Time::frameCount());
    }
    Routine Child(int depth) {
        Journal().push_back("child " + std::to_string(depth) + " begins");
        if (depth > 0)
            co_await Child(depth - 1);
        co_await NextFrame{};
        Journal().push_back("child " + std::to_string(depth) + " ends");
    }
    Routine Parent() {
        Journal().push_back("parent begins");
        co_await Child(1);
        Journal().push_back("parent resumes");
        co_await NextFrame{};
    }
    Routine Kinds() {
        // Uses each kind of wait once, so that a test can follow how the reported kind changes.
        // The always true predicate still makes a wait that can be observed.
        co_await NextFrame{};
        co_await WaitForSeconds{0.1f};
        co_await WaitForSecondsRealtime{0.1f};
        co_await EndOfFrame{};
        co_await WaitUntil{[] { return true; }};
        co_await Child(0);
    }
    Routine Throws() {
        // The wait puts the exception into a later frame, where it arises inside the frame loop
        // and not in the call that started the routine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    Routine Immediate() {
        ++steps;
        // Without this statement the body would hold no coroutine keyword and would not be a
        // coroutine. It ends without a single wait.
        co_return;
    }

protected:
    void Update() override { Journal().push_back("Update"); }
    void LateUpdate() override { Journal().push_back("LateUpdate"); }
};

TEST_F(RoutineTest, FirstSegmentRunsSynchronously) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    Coroutine c = h->StartCoroutine(h->Forever());
    EXPECT_EQ(h->steps, 1);
    EXPECT_TRUE(c.IsRunning());
    Coroutine done = h->StartCoroutine(h->Immediate());
    EXPECT_EQ(h->steps, 2);
    EXPECT_FALSE(done.IsRunning());
    // The routine ended inside StartCoroutine, so there was no wait to report and the handle is
    // already finished when the caller gets it.
    EXPECT_EQ(done.lastWait(), WaitKind::None);
}

TEST_F(RoutineTest, SecondsWaitsAreExactInFrameQuantisedTime) {
    // Frames of 1/60 s: the first frame whose accumulated time since the wait reaches the span.
    struct Case {
        float seconds;
        double dt;
        float timeScale;
        bool realtime;
        // For 0.15 s at twice the speed a frame counts 1/30 s: four frames give 0.133 s, which is
        // short, and five give 0.167 s. At half speed 1 s needs 120 frames.
        std::int64_t frames; // frames after the start at which it resumes
    };
    const Case cases[] = {
        {0.15f, 1.0 / 60, 1.0f, false, 9},
        {0.15f, 1.0 / 60, 2.0f, false, 5}, // 0.15 game s at 2x: 4.5 frames -> 5th
        {0.5f, 1.0 / 30, 1.0f, false, 15},
        {0.1f, 1.0 / 30, 1.0f, false, 3},
        {1.0f, 1.0 / 60, 0.5f, false, 120},
        {0.0f, 1.0 / 60, 1.0f, false, 1}, // zero still waits for the next frame
        {0.15f, 1.0 / 60, 0.0f, true, 9}, // real time ignores the scale
        {0.15f, 1.0 / 60, 2.0f, true, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << "s dt " << c.dt << " scale "
                                          << c.timeScale << (c.realtime ? " real" : " game"));
        Driver d;
        for (int i = 0; i < 7; ++i) // start from an awkward clock value
            d.Step(1.0 / 7);
        // Set after the warm-up frames and before the routine starts, so the whole wait runs under
        // one scale.
        Time::SetTimeScale(c.timeScale);
        auto* h = GameObject::Create("h")->AddComponent<Host>();
        std::int64_t startFrame = Time::frameCount();
        h->StartCoroutine(c.realtime ? h->WaitRealtime(c.seconds) : h->WaitSeconds(c.seconds));
        // The limit stops a wait that fails to end from hanging the test; the longest row needs
        // 120 frames.
        for (int i = 0; i < 400 && h->resumedAt.empty(); ++i)
            d.Step(c.dt);
        ASSERT_EQ(h->resumedAt.size(), 1u);
        EXPECT_EQ(h->resumedAt[0] - startFrame, c.frames);
    }
}

TEST_F(RoutineTest, GameTimeWaitNeverEndsAtTimeScaleZero) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    Time::SetTimeScale(0.0f);
    h->StartCoroutine(h->WaitSeconds(0.1f));
    Step(100);
    // The scaled clock stood still for all 100 frames, so nothing of the 0.1 s has been used up.
    // At scale 1 the full wait is still due: 6 frames of 1/60 s.
    EXPECT_TRUE(h->resumedAt.empty());
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
    Time::SetTimeScale(1.0f);
    Step(6);
    EXPECT_EQ(h->resumedAt.size(), 1u);
}

TEST_F(RoutineTest, RealTimeIsInjectedSeparately) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    h->StartCoroutine(h->WaitRealtime(1.0f));
    // The second argument moves the real-time clock apart from the frame time. Two steps add up to
    // 1.0 s of real time, which ends the wait, but to only 2/60 s of unscaled frame time.
    driver.Step(1.0 / 60, 0.5); // a slow frame
    EXPECT_TRUE(h->resumedAt.empty());
    driver.Step(1.0 / 60, 0.5);
    EXPECT_EQ(h->resumedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 1.0);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 2.0 / 60);
}

class FrameOrder : public Component {
public:
    Routine Run() {
        Journal().push_back("started");
        co_await NextFrame{};
        Journal().push_back("after next frame");
        co_await EndOfFrame{};
        Journal().push_back("end of frame");
        // This wait begins while the end of the frame is being handled. It must last until the end
        // of the next frame; resuming at once would let a loop of such waits hang the frame.
        co_await EndOfFrame{};
        Journal().push_back("next end of frame");
    }

protected:
    void Update() override { Journal().push_back("Update"); }
    void LateUpdate() override { Journal().push_back("LateUpdate"); }
};

TEST_F(RoutineTest, RoutinesResumeBetweenUpdateAndLateUpdateAndAtTheFrameEnd) {
    auto* f = GameObject::Create("f")->AddComponent<FrameOrder>();
    driver.AddHook(FramePhase::PostLateUpdate, [] { Journal().push_back("tweens next"); });
    driver.AddHook(FramePhase::Render, [] { Journal().push_back("render"); });
    // The first segment runs here, before any frame, so "started" leads the list. In the frames, a
    // NextFrame wait resumes after Update and before LateUpdate, and an end-of-frame wait resumes
    // after the PostLateUpdate hook and before Render.
    f->StartCoroutine(f->Run());
    Step(2);
    EXPECT_EQ(Take(), (Lines{"started", "Update", "after next frame", "LateUpdate", "tweens next",
                             "end of frame", "render", "Update", "LateUpdate", "tweens next",
                             "next end of frame", "render"}));
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileTestTheirPredicateEachFrame) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    h->StartCoroutine(h->UntilFlag());
    Step(3);
    EXPECT_TRUE(h->resumedAt.empty());
    h->flag = true;
    // The first wait ends in this frame, and the routine goes on to WaitWhile with the flag still
    // set. That holds it until the flag is cleared, so one change of the flag can't end both
    // waits.
    Step();
    ASSERT_EQ(h->resumedAt.size(), 1u);
    Step(2);
    EXPECT_EQ(h->resumedAt.size(), 1u) << "waits while the flag is set";
    h->flag = false;
    Step();
    EXPECT_EQ(h->resumedAt.size(), 2u);
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    Coroutine c = h->StartCoroutine(h->Parent());
    EXPECT_EQ(Take(), (Lines{"parent begins", "child 1 begins", "child 0 begins"}));
    // The handle stands for the outer routine, so it reports the nested wait and not the NextFrame
    // on which the innermost child is suspended.
    EXPECT_EQ(c.lastWait(), WaitKind::Nested);
    Step();
    // When child 0 ends, child 1 goes on in the same frame but only reaches its own NextFrame,
    // which writes no line. In the next frame child 1 ends and the parent resumes straight away,
    // without losing a further frame.
    EXPECT_EQ(Take(), (Lines{"Update", "child 0 ends", "LateUpdate"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"Update", "child 1 ends", "parent resumes", "LateUpdate"}));
    EXPECT_EQ(c.lastWait(), WaitKind::NextFrame);
    Step();
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(c.lastWait(), WaitKind::NextFrame) << "kept after the end";
}

TEST_F(RoutineTest, LastYieldedWaitKindIsExposed) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    Coroutine c = h->StartCoroutine(h->Kinds());
    std::vector<WaitKind> seen{c.lastWait()};
    auto look = [&] {
        // Records only changes of the kind, so long waits give one entry. Two equal waits in a row
        // would look like one.
        if (seen.back() != c.lastWait())
            seen.push_back(c.lastWait());
    };
    // End-of-frame waits begin and end inside one frame, so look twice per frame.
    driver.AddHook(FramePhase::PostLateUpdate, look);
    // The look in PostLateUpdate sees EndOfFrame; by the Render phase the routine has moved on to
    // Until. With only one look per frame one of the two would be lost.
    driver.AddHook(FramePhase::Render, look);
    for (int i = 0; i < 40 && c.IsRunning(); ++i)
        Step();
    EXPECT_EQ(seen,
              (std::vector<WaitKind>{WaitKind::NextFrame, WaitKind::Seconds, WaitKind::Realtime,
                                     WaitKind::EndOfFrame, WaitKind::Until, WaitKind::Nested}));
    EXPECT_FALSE(c.IsLastWaitEmpty());
    EXPECT_TRUE(Coroutine().IsLastWaitEmpty()) << "nothing yielded yet counts as empty";
}

TEST_F(RoutineTest, RoutinesStopWhenTheObjectGoesInactiveOrTheComponentDies) {
    struct Case {
        const char* name;
        std::function<void(GameObject* parent, GameObject* go, Host* h)> stop;
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject*, GameObject* go, Host*) { go->SetActive(false); }},
        {"parent deactivated", [](GameObject* p, GameObject*, Host*) { p->SetActive(false); }},
        {"component destroyed", [](GameObject*, GameObject*, Host* h) { Destroy(h); }},
        {"object destroyed now", [](GameObject*, GameObject* go, Host*) { DestroyImmediate(go); }},
        {"StopAllCoroutines", [](GameObject*, GameObject*, Host* h) { h->StopAllCoroutines(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Guard::alive = 0;
        auto* parent = GameObject::Create("parent");
        auto* go = GameObject::Create("go", parent->transform());
        // A handle, since two of the cases destroy the component and a raw pointer would dangle in
        // the checks below.
        Ref<Host> h = go->AddComponent<Host>();
        Coroutine routine = h->StartCoroutine(h->Forever());
        Step(2);
        // One step from the start call and one from each of the two frames.
        ASSERT_EQ(h->steps, 3);
        EXPECT_EQ(Guard::alive, 1);
        c.stop(parent, go, h.get());
        // Immediate destruction has already emptied the handle here. After the deferred Destroy it
        // is still set, but it turns empty during the frames below, which is why it is tested
        // again before the count is compared.
        int stepsAtStop = h ? h->steps : -1;
        Step(3);
        EXPECT_FALSE(routine.IsRunning());
        EXPECT_EQ(Guard::alive, 0) << "the routine's locals were destroyed";
        if (h) {
            EXPECT_EQ(h->steps, stepsAtStop) << "no resume after the stop";
        }
        DestroyImmediate(parent);
    }
}

TEST_F(RoutineTest, ReactivatedObjectDoesNotResumeOldRoutines) {
    auto* go = GameObject::Create("go");
    auto* h = go->AddComponent<Host>();
    h->StartCoroutine(h->Forever());
    // Deactivation ends the routine for good instead of pausing it. The count stays at 1, from the
    // first segment, so a component that wants its routine back has to start it again.
    go->SetActive(false);
    go->SetActive(true);
    Step(3);
    EXPECT_EQ(h->steps, 1);
}

TEST_F(RoutineTest, StopCoroutineEndsOnlyThatRoutine) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    Coroutine a = h->StartCoroutine(h->Forever());
    Coroutine b = h->StartCoroutine(h->Forever());
    // Both routines come from the same method, so only the handle tells them apart.
    h->StopCoroutine(a);
    Step(2);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    EXPECT_EQ(h->steps, 4); // two first segments, then b twice
}

class SelfStopper : public Component {
public:
    Coroutine self;
    int after = 0;
    Routine Run() {
        // This wait is needed before the handle is used: self is assigned only after
        // StartCoroutine returns, and the first segment runs before that.
        co_await NextFrame{};
        StopCoroutine(self);
        ++after; // the rest of this segment still runs; it never resumes again
        co_await NextFrame{};
        ++after;
    }
};

TEST_F(RoutineTest, RoutineMayStopItselfOrDestroyItsOwnObject) {
    auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
    s->self = s->StartCoroutine(s->Run());
    Step(3);
    EXPECT_EQ(s->after, 1);
    EXPECT_FALSE(s->self.IsRunning());

    struct Destroyer : Component {
        Routine Run() {
            co_await NextFrame{};
            // The routine destroys the object that owns it while its own code is running. The
            // segment may go on to its next co_await, but no frame resumes it from there.
            DestroyImmediate(gameObject());
            co_await NextFrame{};
            ADD_FAILURE() << "resumed after its object was destroyed";
        }
    };
    auto* d = GameObject::Create("d")->AddComponent<Destroyer>();
    d->StartCoroutine(d->Run());
    Step(3);
    EXPECT_EQ(GameObject::Find("d"), nullptr);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsWithAnError) {
    auto* go = GameObject::Create("off");
    auto* h = go->AddComponent<Host>();
    go->SetActive(false);
    // Calling Forever() alone runs none of its body, so steps stays 0 when the start is refused.
    // The handle is empty and the error is logged.
    Coroutine c = h->StartCoroutine(h->Forever());
    EXPECT_FALSE(c);
    EXPECT_EQ(h->steps, 0);
    EXPECT_TRUE(Debug::CaptureContains("inactive"));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithAnError) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    Coroutine c = h->StartCoroutine(h->Throws());
    // The first frame resumes the routine and the exception is caught and logged with its text;
    // the second shows that the loop goes on afterwards.
    Step(2);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(Debug::CaptureContains("boom"));
}

TEST_F(RoutineTest, RoutinesKeepRunningOnADisabledComponent) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    h->StartCoroutine(h->Forever());
    h->SetEnabled(false);
    Step(2);
    // Disabling the component stops its Update but not its routines, unlike deactivating the
    // object: one step at the start and two in the frames.
    EXPECT_EQ(h->steps, 3);
}

TEST(RoutineFlicks, FloatDurationsMeanTheirDecimalValue) {
    // As a double, 0.15f is about 0.150000006, which would give roughly 4 flicks too many. The
    // conversion has to go by the decimal value that was written.
    EXPECT_EQ(SecondsToFlicks(0.15f), SecondsToFlicks(0.15));
    EXPECT_EQ(SecondsToFlicks(0.15), 105840000);
    // One frame of 1/60 s is 11760000 flicks, and nine are exactly 105840000. Whole numbers add up
    // without rounding error, so the wait can't slip to a tenth frame.
    EXPECT_EQ(SecondsToFlicks(1.0 / 60) * 9, SecondsToFlicks(0.15));
    // Negative spans are raised to zero, and a zero wait still lasts until the next frame.
    EXPECT_EQ(SecondsToFlicks(-1.0f), 0);
    EXPECT_EQ(WaitForSeconds{1}.flicks, kFlicksPerSecond);
}

} // namespace
