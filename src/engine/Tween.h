#pragma once
// Tweens: values driven over time after LateUpdate each frame.
//
//   Tween::Move(transform(), {0, 2, 0}, 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tween::Kill(transform());           // stop where it is
//   Tween::Kill(transform(), true);     // jump to the end, run OnComplete
//
// Start values are taken when a tween starts (after its delay). The last step sets the exact
// end value. A tween whose target is destroyed is killed silently (no callbacks). Default ease
// is OutQuad; game time unless SetUpdate(true).
#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/TweenTargets.h"

#include <functional>
#include <memory>

namespace engine {

class Object;
class Transform;
struct TweenCore;

enum class LoopType { Restart, Yoyo, Incremental };

// How Rotate reaches its target angles: Shortest turns at most 180 degrees per axis; Full
// interpolates the numbers as given (0 -> 360 is one whole turn).
enum class RotatePath { Shortest, Full };

class Tweener {
public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    Tweener& SetEase(Ease ease);
    Tweener& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    Tweener& SetEase(std::function<float(float)> curve); // custom 0..1 -> 0..1
    Tweener& SetDelay(float seconds);
    // loops: total plays, -1 = forever. Yoyo plays back and forth; Incremental adds the change
    // again each loop.
    Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: unscaled time (ignores timeScale).
    Tweener& SetUpdate(bool ignoreTimeScale);
    // End value counts as an offset from the start value.
    Tweener& SetRelative(bool relative = true);
    // The tween dies with `target` and Tween::Kill(target) reaches it.
    Tweener& SetTarget(Object* target);
    Tweener& OnStart(std::function<void()> fn);
    Tweener& OnUpdate(std::function<void()> fn);
    Tweener& OnStepComplete(std::function<void()> fn); // end of each loop
    Tweener& OnComplete(std::function<void()> fn);
    Tweener& OnKill(std::function<void()> fn); // runs when it ends in any way but target death

    // complete=true first jumps to the end value and runs OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    bool IsActive() const;  // not killed or completed
    bool IsPlaying() const; // active and not paused
    // One loop's length without delay.
    float Duration() const;
    float Elapsed() const; // in the current loop, after the delay
    int CompletedLoops() const;

    const std::shared_ptr<TweenCore>& core() const { return core_; }
    explicit operator bool() const { return static_cast<bool>(core_); }

protected:
    std::shared_ptr<TweenCore> core_;
};

// A timeline of tweens and callbacks. Nested tweens are taken out of the global list and played
// by the sequence; each one takes its start value when the timeline first reaches it.
class Sequence : public Tweener {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenCore> core) : Tweener(std::move(core)) {}

    Sequence& Append(Tweener t);
    Sequence& Join(Tweener t); // same start as the previously added item
    Sequence& Insert(float atSeconds, Tweener t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tweener::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tweener::SetDelay(seconds);
        return *this;
    }
    Sequence& SetUpdate(bool ignoreTimeScale) {
        Tweener::SetUpdate(ignoreTimeScale);
        return *this;
    }
    Sequence& SetTarget(Object* target) {
        Tweener::SetTarget(target);
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        Tweener::OnComplete(std::move(fn));
        return *this;
    }
};

class Tween {
public:
    // --- transform ---
    static Tweener Move(Transform* t, Vector3 to, float duration);
    static Tweener MoveX(Transform* t, float to, float duration);
    static Tweener MoveY(Transform* t, float to, float duration);
    static Tweener LocalMove(Transform* t, Vector3 to, float duration);
    static Tweener LocalMoveX(Transform* t, float to, float duration);
    static Tweener LocalMoveY(Transform* t, float to, float duration);
    static Tweener Scale(Transform* t, Vector3 to, float duration);
    static Tweener Scale(Transform* t, float to, float duration);
    // Euler degrees, interpolated per axis from the current angles. With SetRelative the
    // target is an offset taken literally (so {0, 0, -360} spins once).
    static Tweener Rotate(Transform* t, Vector3 toEuler, float duration,
                          RotatePath path = RotatePath::Shortest);
    static Tweener LocalRotate(Transform* t, Vector3 toEuler, float duration,
                               RotatePath path = RotatePath::Shortest);
    // Bounces the local position/scale/rotation(euler) towards start + `punch` and back,
    // `vibrato` swings, `elasticity` 0..1 how far it swings past the start on the way back.
    // Punch and shake run on linear time (the ease is ignored) and end at the start value.
    static Tweener PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                                 float elasticity = 1.0f);
    static Tweener PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                              float elasticity = 1.0f);
    static Tweener PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                                 float elasticity = 1.0f);
    // Random shakes around the local position/rotation(euler)/scale: about `vibrato` shakes per
    // second, each turned up to `randomness` degrees (0..180) away from the reverse of the
    // previous direction, shrinking to nothing when `fadeOut`. Ends at the start value. Draws
    // come from the engine's Random source when the shake starts.
    static Tweener ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                 float randomness = 90.0f, bool fadeOut = true);
    static Tweener ShakePosition(Transform* t, float duration, float strength = 1.0f,
                                 int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    static Tweener ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                 float randomness = 90.0f, bool fadeOut = true);
    static Tweener ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                              float randomness = 90.0f, bool fadeOut = true);
    // Moves to `to` (world position) while hopping `numJumps` times `jumpPower` high on y.
    static Tweener Jump(Transform* t, Vector3 to, float jumpPower, int numJumps, float duration);
    static Tweener LocalJump(Transform* t, Vector3 to, float jumpPower, int numJumps,
                             float duration);

    // --- generic targets ---
    static Tweener Fade(IAlphaTarget* target, float to, float duration);
    static Tweener ColorTo(IColorTarget* target, Color to, float duration);
    static Tweener RectSize(IRectSizeTarget* target, Vector2 to, float duration);
    static Tweener To(std::function<float()> get, std::function<void(float)> set, float to,
                      float duration);
    static Tweener To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
                      float duration);
    static Tweener To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                      float duration);
    static Tweener To(std::function<Color()> get, std::function<void(Color)> set, Color to,
                      float duration);
    // Calls `fn` after `delay` seconds (game time unless ignoreTimeScale).
    static Tweener DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);

    static Sequence NewSequence();

    // Kills every tween whose target is `target` (and sequences targeting it); returns how many.
    static int Kill(Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(Object* target);
    static int activeCount();
};

} // namespace engine
