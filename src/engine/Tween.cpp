/*
 * Builds tweens and sequences as shared TweenCore objects registered with the current Driver's
 * tween manager. A value factory fills the core with closures: captureStart reads the starting
 * state, apply writes a state from the eased and the linear progress, and applyEnd writes an exact
 * end state. The returned Tweener is a thin handle whose setters change the core and can be
 * chained; on an empty handle they do nothing. A Sequence places other cores and callbacks on a
 * timeline in flicks, and accepts them only until it has started.
 */
#include "engine/Tween.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"

#include <cmath>

namespace engine {

namespace {

// Without a Driver the core is still returned, but inactive, so a chain of setters after the
// factory call keeps working.
std::shared_ptr<TweenCore> NewCore(float duration, Object* target) {
    auto core = std::make_shared<TweenCore>();
    core->durationFlicks = SecondsToFlicks(duration);
    if (target) {
        // Holds the life block instead of the object pointer, so IsActive can tell that the object
        // has gone.
        core->target = target->lifeBlock();
        // Kept apart from target so that a tween that never had a target is not mistaken for one
        // whose target is gone.
        core->hasTarget = true;
    }
    if (Driver* d = Driver::Current()) {
        d->tweens().Add(core);
    } else {
        Debug::LogError("Tween created without a current engine::Driver; it will not run");
        core->active = false;
    }
    return core;
}

// t is not clamped, so an ease that overshoots carries the value past its end.
template <class V> V LerpValue(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}
inline Color LerpValue(const Color& a, const Color& b, float t) {
    return Color::LerpUnclamped(a, b, t);
}

template <class V>
Tweener ValueTween(std::function<V()> get, std::function<void(V)> set, V to, float duration,
                   Object* target) {
    auto core = NewCore(duration, target);
    struct Values {
        V start{}, end{}, to{};
    };
    // The closures below share one Values block; with captures by value, each would have its own
    // copy and apply would never see the captured start.
    auto v = std::make_shared<Values>();
    v->to = to;
    // A raw pointer, because the closure is stored inside the core itself. A shared_ptr here would
    // make the core own itself and never be freed.
    TweenCore* c = core.get();
    // The start is read when this runs, not when the factory is called, so the tween sets off from
    // the value found then. For the same reason SetRelative can still be chained after the factory
    // returns.
    core->captureStart = [v, get, c] {
        v->start = get();
        v->end = c->relative ? v->start + v->to : v->to;
    };
    core->apply = [v, set](float e, float) { set(LerpValue(v->start, v->end, e)); };
    // Writes the stored value itself, since start + (end - start) may miss the end by a rounding
    // error.
    core->applyEnd = [v, set](bool atEnd) { set(atEnd ? v->end : v->start); };
    // Shifts the range by its own length: 0 to 10 becomes 10 to 20, then 20 to 30.
    core->incrementLoop = [v] {
        V change = v->end - v->start;
        v->start = v->end;
        v->end = v->end + change;
    };
    return Tweener(core);
}

// Start angle in the same turn as the target, so no axis turns more than half a circle.
float NearestTurn(float start, float to) {
    // From 350 to 10 the remainder is -340, which becomes 20 after adding a turn; the result is
    // -10, and the tween runs from -10 to 10 instead of back through 340 degrees.
    float d = std::fmod(to - start, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d < -180.0f)
        d += 360.0f;
    return to - d;
}

Tweener RotateTween(Transform* t, Vector3 to, float duration, RotatePath path, bool local) {
    auto core = NewCore(duration, t);
    struct Values {
        Vector3 start, end;
    };
    auto v = std::make_shared<Values>();
    TweenCore* c = core.get();
    core->captureStart = [v, t, to, path, local, c] {
        Vector3 cur = local ? t->localEulerAngles() : t->eulerAngles();
        // A relative turn is taken as given, whatever the path: adding 720 on an axis makes two
        // full turns.
        if (c->relative) {
            v->start = cur;
            v->end = cur + to;
        } else if (path == RotatePath::Shortest) {
            // The start is shifted and not the end, so the tween finishes on exactly the angles
            // asked for.
            v->start = {NearestTurn(cur.x, to.x), NearestTurn(cur.y, to.y),
                        NearestTurn(cur.z, to.z)};
            v->end = to;
        } else {
            // Here the numbers are followed literally, so 350 to 10 goes back through 340 degrees.
            v->start = cur;
            v->end = to;
        }
    };
    auto set = [t, local](Vector3 e) {
        if (local)
            t->SetLocalEulerAngles(e);
        else
            t->SetEulerAngles(e);
    };
    core->apply = [v, set](float e, float) { set(Vector3::LerpUnclamped(v->start, v->end, e)); };
    core->applyEnd = [v, set](bool atEnd) { set(atEnd ? v->end : v->start); };
    core->incrementLoop = [v] {
        Vector3 change = v->end - v->start;
        v->start = v->end;
        v->end = v->end + change;
    };
    return Tweener(core);
}

enum class Channel { Position, Scale, Rotation };

Vector3 ReadChannel(Transform* t, Channel ch) {
    switch (ch) {
    case Channel::Position:
        return t->localPosition();
    case Channel::Scale:
        return t->localScale();
    // Rotation is handled as local Euler angles, so punch and shake offsets are in degrees on this
    // channel.
    default:
        return t->localEulerAngles();
    }
}

void WriteChannel(Transform* t, Channel ch, Vector3 v) {
    switch (ch) {
    case Channel::Position:
        t->SetLocalPosition(v);
        break;
    case Channel::Scale:
        t->SetLocalScale(v);
        break;
    default:
        t->SetLocalEulerAngles(v);
        break;
    }
}

// Offset of a punch at linear time x: `swings` half-waves shrinking to nothing, the swings
// back past the start scaled by the elasticity.
float PunchShape(float x, int swings, float elasticity) {
    // With 2 swings and an elasticity of 0.5, x = 0.25 gives 1 * 0.75 = 0.75, and x = 0.75 gives
    // -1 * 0.5 * 0.25 = -0.125.
    float s = std::sin(Mathf::PI * static_cast<float>(swings) * x);
    if (s < 0.0f)
        s *= elasticity;
    return s * (1.0f - x);
}

Tweener PunchTween(Transform* t, Channel ch, Vector3 punch, float duration, int vibrato,
                   float elasticity) {
    auto core = NewCore(duration, t);
    // The shape depends on linear time only, as it already begins and ends at zero; apply ignores
    // the eased value.
    core->easeApplies = false;
    auto start = std::make_shared<Vector3>();
    // At least one half-wave is needed, or the sine would stay at zero and nothing would move.
    int swings = vibrato < 1 ? 1 : vibrato;
    // At 0 the value never swings back past the start; at 1 both directions count equally.
    float el = Mathf::Clamp01(elasticity);
    core->captureStart = [start, t, ch] { *start = ReadChannel(t, ch); };
    core->apply = [start, t, ch, punch, swings, el](float, float x) {
        WriteChannel(t, ch, *start + punch * PunchShape(x, swings, el));
    };
    // The offset is zero at both ends, so either end means the captured start. Writing it directly
    // also removes what rounding leaves in the sine.
    core->applyEnd = [start, t, ch](bool) { WriteChannel(t, ch, *start); };
    return Tweener(core);
}

Tweener ShakeTween(Transform* t, Channel ch, float duration, Vector3 strength, int vibrato,
                   float randomness, bool fadeOut) {
    auto core = NewCore(duration, t);
    core->easeApplies = false;
    struct Shape {
        Vector3 start;
        std::vector<Vector3> points; // offsets; first and last are zero
    };
    auto shape = std::make_shared<Shape>();
    float spread = Mathf::Clamp(randomness, 0.0f, 180.0f);
    // Vibrato counts segments per second: 10 over half a second makes 5.
    int segments = static_cast<int>(std::lround(static_cast<double>(vibrato) * duration));
    // Two segments is the least that leaves a free point between the fixed zero ends.
    segments = segments < 2 ? 2 : segments;
    core->captureStart = [shape, t, ch, strength, spread, segments, fadeOut] {
        // Start and points are both renewed on each capture, so a repeated capture gives a new
        // random path.
        shape->start = ReadChannel(t, ch);
        // One more point than segments, all zero; the loop fills only the inner ones, so the shake
        // leaves from and returns to the start value.
        shape->points.assign(static_cast<std::size_t>(segments) + 1, Vector3::zero());
        float angle = Random::Range(0.0f, 360.0f);
        for (int i = 1; i < segments; ++i) {
            if (i > 1)
                angle += 180.0f + Random::Range(-spread, spread);
            // With 5 segments the inner points fade by 0.8, 0.6, 0.4 and 0.2.
            float fade = fadeOut ? static_cast<float>(segments - i) / segments : 1.0f;
            float r = angle * Mathf::Deg2Rad;
            // y and z share the sine, so they swing together, each by its own strength.
            shape->points[static_cast<std::size_t>(i)] = {std::cos(r) * strength.x * fade,
                                                          std::sin(r) * strength.y * fade,
                                                          std::sin(r) * strength.z * fade};
        }
    };
    core->apply = [shape, t, ch](float, float x) {
        std::size_t n = shape->points.size() - 1;
        // With 5 segments, x = 0.5 gives 2.5: halfway from point 2 to point 3.
        double seg = static_cast<double>(x) * static_cast<double>(n);
        std::size_t i = static_cast<std::size_t>(seg);
        // At x = 1 the index would equal n and points[i + 1] would lie outside the vector.
        // Stepping back one segment makes f equal 1, which is the last point.
        if (i >= n)
            i = n - 1;
        float f = static_cast<float>(seg - static_cast<double>(i));
        WriteChannel(t, ch,
                     shape->start +
                         Vector3::LerpUnclamped(shape->points[i], shape->points[i + 1], f));
    };
    core->applyEnd = [shape, t, ch](bool) { WriteChannel(t, ch, shape->start); };
    return Tweener(core);
}

Tweener JumpTween(Transform* t, Vector3 to, float power, int jumps, float duration, bool local) {
    auto core = NewCore(duration, t);
    struct Values {
        Vector3 start, end;
    };
    auto v = std::make_shared<Values>();
    TweenCore* c = core.get();
    // Fewer than one jump counts as one, so there is always an arc.
    int hops = jumps < 1 ? 1 : jumps;
    auto get = [t, local] { return local ? t->localPosition() : t->position(); };
    auto set = [t, local](Vector3 p) {
        if (local)
            t->SetLocalPosition(p);
        else
            t->SetPosition(p);
    };
    core->captureStart = [v, get, to, c] {
        v->start = get();
        v->end = c->relative ? v->start + to : to;
    };
    core->apply = [v, set, power, hops](float e, float x) {
        Vector3 p = Vector3::LerpUnclamped(v->start, v->end, e);
        // The ground path follows the ease while the hops follow linear time, so they stay evenly
        // spaced. The absolute value keeps each hop on the same side: 2 hops peak at x = 0.25 and
        // 0.75 and touch down at 0.5.
        p.y += power * std::fabs(std::sin(Mathf::PI * static_cast<float>(hops) * x));
        set(p);
    };
    core->applyEnd = [v, set](bool atEnd) { set(atEnd ? v->end : v->start); };
    return Tweener(core);
}

} // namespace

// --- Tweener ---

Tweener& Tweener::SetEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
        // A curve set earlier is dropped, so that the latest SetEase call wins.
        core_->customEase = nullptr;
    }
    return *this;
}

Tweener& Tweener::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (core_) {
        core_->ease = ease;
        core_->overshoot = overshootOrAmplitude;
        core_->period = period;
        core_->customEase = nullptr;
    }
    return *this;
}

Tweener& Tweener::SetEase(std::function<float(float)> curve) {
    if (core_)
        core_->customEase = std::move(curve);
    return *this;
}

Tweener& Tweener::SetDelay(float seconds) {
    if (core_)
        core_->delayFlicks = SecondsToFlicks(seconds);
    return *this;
}

Tweener& Tweener::SetLoops(int loops, LoopType type) {
    if (core_) {
        // Any negative count is stored as -1, and 0 counts as a single run.
        core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        core_->loopType = type;
    }
    return *this;
}

Tweener& Tweener::SetUpdate(bool ignoreTimeScale) {
    if (core_)
        core_->unscaled = ignoreTimeScale;
    return *this;
}

Tweener& Tweener::SetRelative(bool relative) {
    // Value, rotate and jump tweens read this in captureStart; changing it later does not alter an
    // end already computed.
    if (core_)
        core_->relative = relative;
    return *this;
}

// Changes only which object the tween's life is tied to. The closures go on writing to the object
// given to the factory. Null removes the tie.
Tweener& Tweener::SetTarget(Object* target) {
    if (core_) {
        core_->target = target ? target->lifeBlock() : nullptr;
        core_->hasTarget = target != nullptr;
    }
    return *this;
}

// One callback is kept per event, here and in the setters below, so a second call replaces the
// first.
Tweener& Tweener::OnStart(std::function<void()> fn) {
    if (core_)
        core_->onStart = std::move(fn);
    return *this;
}
Tweener& Tweener::OnUpdate(std::function<void()> fn) {
    if (core_)
        core_->onUpdate = std::move(fn);
    return *this;
}
Tweener& Tweener::OnStepComplete(std::function<void()> fn) {
    if (core_)
        core_->onStepComplete = std::move(fn);
    return *this;
}
Tweener& Tweener::OnComplete(std::function<void()> fn) {
    if (core_)
        core_->onComplete = std::move(fn);
    return *this;
}
Tweener& Tweener::OnKill(std::function<void()> fn) {
    if (core_)
        core_->onKill = std::move(fn);
    return *this;
}

void Tweener::Kill(bool complete) {
    if (core_)
        TweenManager::Finish(*core_, complete);
}

void Tweener::Pause() {
    if (core_)
        core_->paused = true;
}

void Tweener::Play() {
    if (core_)
        core_->paused = false;
}

bool Tweener::IsActive() const {
    // A tween that had a target counts as inactive once the target's object is gone, even while
    // its own active flag is still set.
    return core_ && core_->active &&
           !(core_->hasTarget && (!core_->target || !core_->target->object));
}

bool Tweener::IsPlaying() const {
    // Looks at neither the delay nor the progress, so a tween still waiting out its delay counts
    // as playing.
    return IsActive() && !core_->paused;
}

float Tweener::Duration() const {
    return core_ ? Clock::ToSeconds(core_->durationFlicks) : 0.0f;
}

float Tweener::Elapsed() const {
    return core_ ? Clock::ToSeconds(core_->elapsed) : 0.0f;
}

int Tweener::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}

// --- Sequence ---

namespace {
bool Adoptable(TweenCore* seq, const Tweener& t) {
    // Refuses empty handles, the sequence itself, and a tween that already sits in a sequence.
    // Since nested is set on adoption, a core belongs to one timeline at most. A sequence that has
    // started takes nothing more.
    return seq && t.core() && t.core().get() != seq && !t.core()->nested && !seq->started;
}
} // namespace

Sequence& Sequence::Append(Tweener t) {
    if (!Adoptable(core_.get(), t))
        return *this;
    // Starts where the timeline now ends and becomes the item that Join lines up with. With
    // lengths of 1 s and 2 s appended, the second starts at 1 s and the end is 3 s.
    std::int64_t at = core_->seqEnd;
    t.core()->nested = true;
    core_->items.push_back({at, t.core(), nullptr});
    core_->lastItemStart = at;
    // The length is measured now, so settings changed on the tween after this call do not move
    // seqEnd.
    core_->seqEnd = std::max(core_->seqEnd, at + t.core()->ItemLength());
    return *this;
}

Sequence& Sequence::Join(Tweener t) {
    if (!Adoptable(core_.get(), t))
        return *this;
    // Runs alongside the tween last appended or inserted. lastItemStart stays put, so several Join
    // calls in a row share one start. If that start is 1 s, joining a 3 s tween moves the end to 4
    // s.
    std::int64_t at = core_->lastItemStart;
    t.core()->nested = true;
    core_->items.push_back({at, t.core(), nullptr});
    core_->seqEnd = std::max(core_->seqEnd, at + t.core()->ItemLength());
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tweener t) {
    if (!Adoptable(core_.get(), t))
        return *this;
    // An absolute place on the timeline, with negative times counting as 0. It may overlap other
    // items, and the end only moves when this one outlasts it.
    std::int64_t at = SecondsToFlicks(atSeconds);
    t.core()->nested = true;
    core_->items.push_back({at, t.core(), nullptr});
    core_->lastItemStart = at;
    core_->seqEnd = std::max(core_->seqEnd, at + t.core()->ItemLength());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Moves the end alone: the gap comes before the next Append, while Join still lines up with
    // the previous tween.
    if (core_ && !core_->started)
        core_->seqEnd += SecondsToFlicks(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!core_ || core_->started)
        return *this;
    std::int64_t d = SecondsToFlicks(seconds);
    // Both markers move along with the items, so later Append and Join calls keep their place
    // relative to what is already there.
    for (auto& item : core_->items)
        item.at += d;
    core_->lastItemStart += d;
    core_->seqEnd += d;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Takes no time and leaves lastItemStart alone, so a Join after it still lines up with the
    // last tween.
    if (core_ && !core_->started && fn)
        core_->items.push_back({core_->seqEnd, nullptr, std::move(fn)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (core_ && !core_->started && fn) {
        std::int64_t at = SecondsToFlicks(atSeconds);
        core_->items.push_back({at, nullptr, std::move(fn)});
        // A callback beyond the end stretches the sequence to reach it: one at 5 s makes a 3 s
        // sequence last 5 s.
        core_->seqEnd = std::max(core_->seqEnd, at);
    }
    return *this;
}

// --- Tween factories ---

Tweener Tween::Move(Transform* t, Vector3 to, float duration) {
    return ValueTween<Vector3>([t] { return t->position(); }, [t](Vector3 p) { t->SetPosition(p); },
                               to, duration, t);
}

Tweener Tween::MoveX(Transform* t, float to, float duration) {
    return ValueTween<float>([t] { return t->position().x; },
                             [t](float x) {
                                 // The position is read again on each write and only x replaced,
                                 // so a MoveY or other code can drive the remaining axes at the
                                 // same time.
                                 Vector3 p = t->position();
                                 p.x = x;
                                 t->SetPosition(p);
                             },
                             to, duration, t);
}

Tweener Tween::MoveY(Transform* t, float to, float duration) {
    return ValueTween<float>([t] { return t->position().y; },
                             [t](float y) {
                                 Vector3 p = t->position();
                                 p.y = y;
                                 t->SetPosition(p);
                             },
                             to, duration, t);
}

Tweener Tween::LocalMove(Transform* t, Vector3 to, float duration) {
    return ValueTween<Vector3>([t] { return t->localPosition(); },
                               [t](Vector3 p) { t->SetLocalPosition(p); }, to, duration, t);
}

Tweener Tween::LocalMoveX(Transform* t, float to, float duration) {
    return ValueTween<float>([t] { return t->localPosition().x; },
                             [t](float x) {
                                 // Re-read on each write, as in MoveX, to leave the other local
                                 // axes free.
                                 Vector3 p = t->localPosition();
                                 p.x = x;
                                 t->SetLocalPosition(p);
                             },
                             to, duration, t);
}

Tweener Tween::LocalMoveY(Transform* t, float to, float duration) {
    return ValueTween<float>([t] { return t->localPosition().y; },
                             [t](float y) {
                                 Vector3 p = t->localPosition();
                                 p.y = y;
                                 t->SetLocalPosition(p);
                             },
                             to, duration, t);
}

Tweener Tween::Scale(Transform* t, Vector3 to, float duration) {
    return ValueTween<Vector3>([t] { return t->localScale(); },
                               [t](Vector3 s) { t->SetLocalScale(s); }, to, duration, t);
}

Tweener Tween::Scale(Transform* t, float to, float duration) {
    return Scale(t, Vector3(to, to, to), duration);
}

Tweener Tween::Rotate(Transform* t, Vector3 toEuler, float duration, RotatePath path) {
    return RotateTween(t, toEuler, duration, path, false);
}

Tweener Tween::LocalRotate(Transform* t, Vector3 toEuler, float duration, RotatePath path) {
    return RotateTween(t, toEuler, duration, path, true);
}

Tweener Tween::PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato,
                             float elasticity) {
    return PunchTween(t, Channel::Position, punch, duration, vibrato, elasticity);
}

Tweener Tween::PunchScale(Transform* t, Vector3 punch, float duration, int vibrato,
                          float elasticity) {
    return PunchTween(t, Channel::Scale, punch, duration, vibrato, elasticity);
}

Tweener Tween::PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato,
                             float elasticity) {
    return PunchTween(t, Channel::Rotation, punch, duration, vibrato, elasticity);
}

Tweener Tween::ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato,
                             float randomness, bool fadeOut) {
    return ShakeTween(t, Channel::Position, duration, strength, vibrato, randomness, fadeOut);
}

Tweener Tween::ShakePosition(Transform* t, float duration, float strength, int vibrato,
                             float randomness, bool fadeOut) {
    return ShakeTween(t, Channel::Position, duration, Vector3(strength, strength, strength),
                      vibrato, randomness, fadeOut);
}

Tweener Tween::ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato,
                             float randomness, bool fadeOut) {
    return ShakeTween(t, Channel::Rotation, duration, strength, vibrato, randomness, fadeOut);
}

Tweener Tween::ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato,
                          float randomness, bool fadeOut) {
    return ShakeTween(t, Channel::Scale, duration, strength, vibrato, randomness, fadeOut);
}

Tweener Tween::Jump(Transform* t, Vector3 to, float jumpPower, int numJumps, float duration) {
    return JumpTween(t, to, jumpPower, numJumps, duration, false);
}

Tweener Tween::LocalJump(Transform* t, Vector3 to, float jumpPower, int numJumps, float duration) {
    return JumpTween(t, to, jumpPower, numJumps, duration, true);
}

Tweener Tween::Fade(IAlphaTarget* target, float to, float duration) {
    // The interface is not an Object itself, so the cast finds the one behind it. If there is
    // none, the tween has no target and the caller must keep the interface alive while it runs.
    return ValueTween<float>([target] { return target->GetAlpha(); },
                             [target](float a) { target->SetAlpha(a); }, to, duration,
                             dynamic_cast<Object*>(target));
}

Tweener Tween::ColorTo(IColorTarget* target, Color to, float duration) {
    return ValueTween<Color>([target] { return target->GetColor(); },
                             [target](Color c) { target->SetColor(c); }, to, duration,
                             dynamic_cast<Object*>(target));
}

Tweener Tween::RectSize(IRectSizeTarget* target, Vector2 to, float duration) {
    return ValueTween<Vector2>([target] { return target->GetRectSize(); },
                               [target](Vector2 s) { target->SetRectSize(s); }, to, duration,
                               dynamic_cast<Object*>(target));
}

Tweener Tween::To(std::function<float()> get, std::function<void(float)> set, float to,
                  float duration) {
    // The To variants have no target, so whatever get and set refer to must outlive the tween.
    // SetTarget can tie it to an object.
    return ValueTween<float>(std::move(get), std::move(set), to, duration, nullptr);
}

Tweener Tween::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
                  float duration) {
    return ValueTween<Vector2>(std::move(get), std::move(set), to, duration, nullptr);
}

Tweener Tween::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                  float duration) {
    return ValueTween<Vector3>(std::move(get), std::move(set), to, duration, nullptr);
}

Tweener Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color to,
                  float duration) {
    return ValueTween<Color>(std::move(get), std::move(set), to, duration, nullptr);
}

Tweener Tween::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    // An empty tween of zero length whose delay does the waiting.
    auto core = NewCore(0.0f, nullptr);
    core->kind = TweenCore::Kind::Callback;
    core->delayFlicks = SecondsToFlicks(delay);
    core->unscaled = ignoreTimeScale;
    // The function occupies the onComplete slot, so chaining OnComplete on the result would
    // replace it.
    core->onComplete = std::move(fn);
    return Tweener(core);
}

Sequence Tween::NewSequence() {
    auto core = NewCore(0.0f, nullptr);
    // The duration starts at zero because the length grows in seqEnd as items are added.
    core->kind = TweenCore::Kind::Sequence;
    core->ease = Ease::Linear;
    core->easeApplies = false;
    return Sequence(core);
}

int Tween::Kill(Object* target, bool complete) {
    Driver* d = Driver::Current();
    // Looks tweens up by the target's life block, the same one NewCore and SetTarget store.
    // Without a Driver or a target the result is 0.
    return d && target ? d->tweens().Kill(target->lifeBlock().get(), complete) : 0;
}

int Tween::KillAll(bool complete) {
    Driver* d = Driver::Current();
    return d ? d->tweens().KillAll(complete) : 0;
}

bool Tween::IsTweening(Object* target) {
    Driver* d = Driver::Current();
    return d && target && d->tweens().IsTweening(target->lifeBlock().get());
}

int Tween::activeCount() {
    Driver* d = Driver::Current();
    return d ? d->tweens().activeCount() : 0;
}

} // namespace engine
