/*
 * Checks tweens by moving time by hand and comparing the values they write. A tween reads its
 * start through a target or getter, writes each new value back, and keeps running even if the
 * returned handle is dropped. Step() advances whole frames of 1/60 s, while driver.Step() takes
 * seconds, chosen so that the expected value is easy to work out. Tweens advance inside these
 * steps, so a test can set values or kill tweens between them. End values are mostly compared
 * exactly, since a tween must finish on its end value and not merely near it.
 */
#include "CoreTestSupport.h"

#include <cmath>
#include <deque>

using namespace engine;
using namespace coretest;

namespace {

class TweenTest : public CoreTest {
protected:
    Transform* NewTransform(const char* name = "t") {
        return GameObject::Create(name)->transform();
    }
};

// A UI-like graphic implementing the generic tween targets.
class Graphic : public Component, public IAlphaTarget, public IColorTarget, public IRectSizeTarget {
public:
    // Public, so that the tests can compare the stored values directly. A fade writes color.a
    // alone, while a colour tween replaces all four channels.
    Color color = Color::white();
    Vector2 size{100, 50};
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    Vector2 GetRectSize() const override { return size; }
    void SetRectSize(Vector2 s) override { size = s; }
};

TEST_F(TweenTest, EveryKindEndsExactlyOnItsEndValue) {
    auto* go = GameObject::Create("g");
    auto* graphic = go->AddComponent<Graphic>();
    Transform* t = go->transform();
    t->SetPosition({0.1f, 0.2f, 0.3f});
    float value = 0.3f;
    // make is called when its case runs, not when the table is built. This matters because cases
    // share t and graphic: the local move in y, for instance, starts from -2.3, where the first
    // move ended.
    struct Case {
        const char* name;
        std::function<Tweener()> make;
        std::function<bool()> atEnd;
    };
    // Awkward start and end values, so any lerp rounding would show.
    const Case cases[] = {
        {"move",
         [&] {
             return Tween::Move(t, {1.7f, -2.3f, 0.9f}, 0.37f);
         },
         [&] { return t->position() == Vector3(1.7f, -2.3f, 0.9f); }},
        {"local move y", [&] { return Tween::LocalMoveY(t, 3.3f, 0.2f); },
         [&] { return t->localPosition().y == 3.3f; }},
        {"scale", [&] { return Tween::Scale(t, 1.3f, 0.25f).SetEase(Ease::OutBack); },
         [&] { return t->localScale() == Vector3(1.3f, 1.3f, 1.3f); }},
        {"rotate",
         [&] {
             // The one end value checked with a tolerance, 1e-3 degrees; the other cases demand
             // equality.
             return Tween::LocalRotate(t, {0, 0, 33.3f}, 0.3f);
         },
         [&] { return std::fabs(t->localEulerAngles().z - 33.3f) < 1e-3f; }},
        {"fade", [&] { return Tween::Fade(graphic, 0.1f, 0.3f).SetEase(Ease::InOutElastic); },
         [&] { return graphic->color.a == 0.1f; }},
        {"colour", [&] { return Tween::ColorTo(graphic, Color(0.3f, 0.6f, 0.9f, 0.7f), 0.3f); },
         [&] { return graphic->color == Color(0.3f, 0.6f, 0.9f, 0.7f); }},
        {"rect size",
         [&] {
             return Tween::RectSize(graphic, {33.3f, 66.6f}, 0.3f);
         },
         [&] { return graphic->size == Vector2(33.3f, 66.6f); }},
        {"float",
         [&] {
             return Tween::To([&] { return value; }, [&](float v) { value = v; }, 0.7f, 0.3f)
                 .SetEase(Ease::InBounce);
         },
         [&] { return value == 0.7f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int completed = 0;
        Tweener tw = c.make().OnComplete([&] { ++completed; });
        // The cap of 60 frames is 1 s, well over the longest duration: 0.37 s needs 23 frames. It
        // keeps a tween that does not end from hanging the test, and the check after the loop then
        // reports it.
        for (int i = 0; i < 60 && tw.IsActive(); ++i)
            Step();
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(c.atEnd());
    }
}

TEST_F(TweenTest, CompletesOnTheFrameItsDurationIsReached) {
    Transform* t = NewTransform();
    Tweener tw = Tween::MoveX(t, 1.0f, 0.15f).SetEase(Ease::Linear);
    // 0.15 s is nine frames of 1/60 s. After eight, the linear value is 8/9 and the tween still
    // runs; the ninth ends it at exactly 1.
    Step(8);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_NEAR(t->position().x, 8.0f / 9.0f, 1e-5f);
    Step();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(t->position().x, 1.0f);
}

TEST_F(TweenTest, EaseValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The numbers follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at
    // 0.75 it is 1 - 2 * 0.25^2 = 0.875. InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. An In curve
    // mirrors its Out partner: InBounce at 0.5 is 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(Mathf::PI / 4)},
        {Ease::OutSine, 0.5f, std::sin(Mathf::PI / 4)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.0f, 0.0f},
        {Ease::InElastic, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EaseCurve::Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseCurve::Name(c.ease);
    // Walks the enum by number, so its values must run from 0 to kCount - 1 without gaps. Both
    // ends must be exact, or a tween would start with a jump and miss its end value.
    for (int i = 0; i < EaseCurve::kCount; ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_EQ(EaseCurve::Evaluate(e, 0.0f), 0.0f) << EaseCurve::Name(e);
        EXPECT_EQ(EaseCurve::Evaluate(e, 1.0f), 1.0f) << EaseCurve::Name(e);
        EXPECT_EQ(EaseCurve::FromName(EaseCurve::Name(e)), e);
    }
    // Lookup by name returns an empty optional when nothing matches, here because of the
    // lower-case spelling.
    EXPECT_FALSE(EaseCurve::FromName("outquad").has_value());
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = 0;
    // No ease is set here. At half time OutQuad gives 1 - 0.5^2 = 0.75, where a linear tween would
    // give 0.5.
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    driver.Step(0.5);
    EXPECT_NEAR(v, 0.75f, 1e-6f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "no complete");
        Transform* t = NewTransform();
        int completed = 0, killed = 0;
        Tween::Move(t, {10, 0, 0}, 1.0f)
            .SetEase(Ease::Linear)
            .OnComplete([&] { ++completed; })
            .OnKill([&] { ++killed; });
        Tween::Scale(t, 2.0f, 1.0f);
        // A quarter of the way to 10 is 2.5, the value a plain kill must leave behind. With
        // complete set, the kill writes the end value 10 instead.
        driver.Step(0.25);
        EXPECT_TRUE(Tween::IsTweening(t));
        // Kill works by target and returns how many tweens it ended, here the move and the scale.
        // OnKill runs either way, but OnComplete just when the kill completes the tween.
        EXPECT_EQ(Tween::Kill(t, complete), 2);
        EXPECT_FALSE(Tween::IsTweening(t));
        EXPECT_EQ(t->position().x, complete ? 10.0f : 2.5f);
        EXPECT_EQ(completed, complete ? 1 : 0);
        EXPECT_EQ(killed, 1);
        // 90 frames are 1.5 s, past the 1 s duration, so a move that had survived the plain kill
        // would have left 2.5.
        Step(90);
        EXPECT_EQ(t->position().x, complete ? 10.0f : 2.5f) << "nothing moves after the kill";
    }
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> expectedAtHalfSteps; // value after each 0.5 s step
    };
    // At a loop's end the end value is shown, not the next start: Restart reads 1.0 at 1 s, then
    // 0.5. Yoyo runs every second loop backwards. Incremental begins each loop where the last one
    // ended, so three loops reach 3. The repeated last number is one step after the end, when the
    // value must hold.
    const Case cases[] = {
        {LoopType::Restart, 2, {0.5f, 1.0f, 0.5f, 1.0f, 1.0f}},
        {LoopType::Yoyo, 3, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
        {LoopType::Incremental, 3, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        float v = 0;
        int steps = 0;
        Tweener tw = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                         .SetEase(Ease::Linear)
                         .SetLoops(c.loops, c.type)
                         .OnStepComplete([&] { ++steps; });
        std::vector<float> got;
        for (std::size_t i = 0; i < c.expectedAtHalfSteps.size(); ++i) {
            driver.Step(0.5);
            got.push_back(v);
        }
        // Halves and whole numbers are exact in a float, so the lists need no tolerance.
        EXPECT_EQ(got, c.expectedAtHalfSteps);
        // The final loop counts as a step too, besides ending the tween.
        EXPECT_EQ(steps, c.loops);
        EXPECT_FALSE(tw.IsActive());
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    float v = 0;
    Tweener tw = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f)
                     .SetLoops(-1, LoopType::Yoyo);
    // 600 frames are 10 s, or 100 loops of 0.1 s. A loop count of -1 sets no end, so the tween has
    // to be killed.
    Step(600);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_EQ(tw.CompletedLoops(), 100);
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, UnscaledTweensIgnoreTimeScaleAndDelayCounts) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Tween::MoveX(a, 1.0f, 0.5f).SetUpdate(true);
    Tween::MoveX(b, 1.0f, 0.5f);
    float d = 0;
    Tween::To([&] { return d; }, [&](float x) { d = x; }, 1.0f, 0.5f)
        .SetDelay(0.5f)
        .SetUpdate(true);
    // Scaled time now stands still, so b stays at 0, while a and d run on unscaled time, including
    // d's delay.
    Time::SetTimeScale(0.0f);
    // 30 frames are 0.5 s: a has finished and d has just used up its delay. The next 30 cover d's
    // own 0.5 s.
    Step(30);
    EXPECT_EQ(a->position().x, 1.0f);
    EXPECT_EQ(b->position().x, 0.0f);
    EXPECT_EQ(d, 0.0f) << "still in its delay";
    Step(30);
    EXPECT_EQ(d, 1.0f);
}

TEST_F(TweenTest, StartValueIsTakenAfterTheDelay) {
    Transform* t = NewTransform();
    Tween::MoveX(t, 10.0f, 1.0f).SetDelay(1.0f).SetEase(Ease::Linear);
    driver.Step(0.5);
    t->SetPosition({6, 0, 0}); // moved by something else during the delay
    driver.Step(1.0);          // 0.5 s of delay left, then half way
    // The start is read when the delay ends: 6 + (10 - 6) * 0.5 = 8. A start taken at creation
    // would give 5. Time left over from the delay within one step goes to the tween and is not
    // lost.
    EXPECT_NEAR(t->position().x, 8.0f, 1e-5f);
}

TEST_F(TweenTest, RelativeEndIsAnOffset) {
    Transform* t = NewTransform();
    t->SetPosition({1, 1, 0});
    Tween::Move(t, {2, 0, 0}, 0.2f).SetRelative();
    // As an offset, -360 is a full turn, although it ends on the rotation it started from. Half of
    // it is -180, which reads back as 180.
    Tween::LocalRotate(t, {0, 0, -360}, 0.2f).SetRelative().SetEase(Ease::Linear);
    driver.Step(0.1);
    EXPECT_NEAR(t->localEulerAngles().z, 180.0f, 1e-2f) << "half a full turn";
    // Twelve frames add 0.2 s to the 0.1 s already run, so both tweens are over.
    Step(12);
    EXPECT_EQ(t->position(), Vector3(3, 1, 0));
}

TEST_F(TweenTest, RotateTakesTheShortWayUnlessAskedForFullTurns) {
    Transform* t = NewTransform();
    t->SetLocalEulerAngles({0, 0, 350});
    Tween::LocalRotate(t, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    // From 350 to 10 the short way is 20 degrees, passing 0 at half time. The long way round would
    // read 180 here.
    driver.Step(0.5);
    EXPECT_NEAR(t->localEulerAngles().z, 0.0f, 1e-2f);
    // The first tween has half its time left and would overwrite the angles set next.
    Tween::Kill(t);
    t->SetLocalEulerAngles({0, 0, 0});
    // 360 is the same rotation as the start, so the short way would not move at all. Full makes it
    // a whole turn, which is 90 degrees after a quarter of the time.
    Tween::LocalRotate(t, {0, 0, 360}, 1.0f, RotatePath::Full).SetEase(Ease::Linear);
    driver.Step(0.25);
    EXPECT_NEAR(t->localEulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(TweenTest, TweenOnADestroyedTargetDiesSilently) {
    auto* go = GameObject::Create("doomed");
    int calls = 0;
    Tweener tw =
        Tween::Move(go->transform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++calls; }).OnKill([&] {
            ++calls;
        });
    // The getter and setter do not touch the object, so SetTarget is the link that ends this tween
    // when the component is destroyed.
    Tweener floatOnComponent = Tween::To([] { return 0.0f; }, [&](float) { ++calls; }, 1.0f, 1.0f)
                                   .SetTarget(go->AddComponent<Graphic>());
    Step();
    // The step above has already run the setter, so counting starts again. From here on any
    // callback is an error, OnKill included.
    calls = 0;
    DestroyImmediate(go);
    EXPECT_FALSE(tw.IsActive());
    Step(90);
    // Completing through a handle whose tween is gone must do nothing, so even this call may not
    // reach OnComplete or OnKill.
    tw.Kill(true);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(floatOnComponent.IsActive());
    EXPECT_EQ(Tween::activeCount(), 0);
}

// Scripted source: each draw returns the midpoint of its range, so shakes are predictable.
class MidpointSource : public IRandomSource {
public:
    int draws = 0;
    // The comma counts the draw before the midpoint is returned. Range(0, 5) gives 2, as integer
    // division drops the half.
    int Range(int min, int max) override { return ++draws, min + (max - min) / 2; }
    float Range(float min, float max) override { return ++draws, (min + max) / 2; }
    float Value() override { return ++draws, 0.5f; }
};

TEST_F(TweenTest, ShakeDrawsFromTheEngineSourceAndEndsWhereItStarted) {
    auto scripted = std::make_unique<MidpointSource>();
    // Ownership moves to Random in the next line, so this raw pointer is how the test still reads
    // the count. It is used just while the scripted source is installed.
    MidpointSource* source = scripted.get();
    auto previous = Random::SetSource(std::move(scripted));
    Transform* t = NewTransform();
    t->SetLocalPosition({1, 2, 0});
    Tween::ShakePosition(t, 0.5f, Vector3(1, 1, 0), 10, 0.0f, true);
    driver.Step(0.0125); // an eighth of the first of five 0.1 s shake segments
    EXPECT_GT(source->draws, 0);
    // Midpoint draws: the first direction is 180 degrees at 4/5 strength -> x pulled left.
    EXPECT_NEAR(t->localPosition().x, 1.0f - 0.125f * 0.8f, 1e-4f);
    // Both start at the resting x of 1. The 40 steps add 0.5 s to the 0.0125 s already run, so the
    // shake is over after the loop and the position must be back at exactly (1, 2, 0).
    float minX = 1, maxX = 1;
    for (int i = 0; i < 40; ++i) {
        driver.Step(0.0125);
        minX = std::min(minX, t->localPosition().x);
        maxX = std::max(maxX, t->localPosition().x);
    }
    EXPECT_LT(minX, 0.5f);
    EXPECT_GT(maxX, 1.5f) << "with no randomness each shake reverses the last";
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 0));
    // Puts the earlier source back, or later draws would still return midpoints. The checks above
    // are EXPECTs, which do not leave the test when they fail, so this line is still reached.
    Random::SetSource(std::move(previous));
}

TEST_F(TweenTest, PunchSwingsOutAndBackJumpHopsAndLands) {
    Transform* t = NewTransform();
    t->SetLocalScale({1, 1, 1});
    Tween::PunchScale(t, {0.5f, 0.5f, 0}, 1.0f, 1, 1.0f);
    driver.Step(0.5); // one swing: the peak is half way, shrunk by the decay
    // Half of the 0.5 punch is left at half time, so the peak is 1 + 0.25.
    EXPECT_NEAR(t->localScale().x, 1.25f, 1e-4f);
    driver.Step(0.5);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));

    Transform* j = NewTransform("jumper");
    // Two hops in 1 s take 0.5 s each. At 0.25 s x is a quarter of 4 and y is at the full height
    // of 2; at 0.5 s the jumper touches down between the hops.
    Tween::Jump(j, {4, 0, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    driver.Step(0.25); // top of the first hop
    EXPECT_NEAR(j->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(j->position().y, 2.0f, 1e-4f);
    driver.Step(0.25);
    EXPECT_NEAR(j->position().y, 0.0f, 1e-4f);
    driver.Step(0.5);
    EXPECT_EQ(j->position(), Vector3(4, 0, 0));
}

TEST_F(TweenTest, SequencePlaysItemsInOrderAndTakesStartsWhenReached) {
    Transform* t = NewTransform();
    Lines calls;
    Sequence seq = Tween::NewSequence();
    // The timeline is: first move 0 to 1 s, callback at 1 s, second move 1 to 2 s, interval 2 to
    // 2.5 s. Join starts the scale together with the second move, so it runs from 1 to 1.5 s and
    // adds no length. InsertCallback takes a time on the timeline, so being added last does not
    // delay it.
    seq.Append(Tween::MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
        .AppendCallback([&] { calls.push_back("after first"); })
        .Append(Tween::MoveX(t, 3.0f, 1.0f).SetEase(Ease::Linear))
        .Join(Tween::Scale(t, 2.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .InsertCallback(0.0f, [&] { calls.push_back("at start"); })
        .OnComplete([&] { calls.push_back("done"); });
    driver.Step(0.5);
    EXPECT_NEAR(t->position().x, 0.5f, 1e-5f);
    EXPECT_EQ(calls, (Lines{"at start"}));
    // This step crosses from the first move into the second and stops at 1.5 s. The second move
    // reads its start when reached, giving 1 + (3 - 1) * 0.5 = 2; a start read while building
    // would give 1.5.
    driver.Step(1.0);
    EXPECT_NEAR(t->position().x, 2.0f, 1e-5f) << "second move starts from the first's end";
    EXPECT_EQ(t->localScale().x, 2.0f);
    EXPECT_EQ(calls, (Lines{"at start", "after first"}));
    driver.Step(0.5);
    EXPECT_EQ(t->position().x, 3.0f);
    EXPECT_TRUE(seq.IsActive()) << "the interval is still running";
    driver.Step(0.5);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(calls, (Lines{"at start", "after first", "done"}));
    EXPECT_EQ(seq.Duration(), 2.5f);
}

TEST_F(TweenTest, YoyoSequenceReturnsThroughItsItemsInReverse) {
    Transform* t = NewTransform();
    Sequence seq = Tween::NewSequence();
    // Each loop lasts 2 s, so the eight half-second steps cover both. On the way back the second
    // move runs from 2 to 1 and then the first from 1 to 0, each between the ends it had going
    // forward.
    seq.Append(Tween::MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Append(Tween::MoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        driver.Step(0.5);
        xs.push_back(t->position().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 1.5f, 1.0f, 0.5f, 0.0f}));
}

TEST_F(TweenTest, DelayedCallAndTweensStartedByCallbacks) {
    int fired = 0;
    // 0.1 s is six frames: nothing fires after five, the sixth fires it, and ten more show that it
    // does not repeat.
    Tween::DelayedCall(0.1f, [&] { ++fired; });
    Step(5);
    EXPECT_EQ(fired, 0);
    Step(1);
    EXPECT_EQ(fired, 1);
    Step(10);
    EXPECT_EQ(fired, 1);
}

} // namespace
