/*
 * Plays timed value changes and the timelines built from them. Once per frame Update hands each
 * top-level tween a time step, and Advance turns that into delay, loops, applied values and
 * callbacks. Nested tweens get no steps: their sequence places them by absolute position through
 * SeekSequence and Seek, which lets a timeline run backwards or restart. Both routes meet in
 * ApplyWithin and ApplyEnd, which lead back into SeekSequence when the tween is itself a sequence.
 * User callbacks may kill tweens or add new ones midway, so `active` is tested again after many of
 * them.
 */
#include "engine/TweenManager.h"

#include "engine/Driver.h"
#include "engine/Object.h"

#include <algorithm>

namespace engine {

namespace {
bool TargetGone(const TweenCore& t) {
    return t.hasTarget && (!t.target || !t.target->object);
}

// An endless tween counts as one play here, which keeps its length finite inside a sequence.
int PlayCount(const TweenCore& t) {
    return t.loops < 0 ? 1 : t.loops;
}

// Odd loop indices of a yoyo run backwards: with 3 loops, index 0 goes forward, 1 back and 2
// forward.
bool LoopForward(const TweenCore& t, int loopIndex) {
    return !(t.loopType == LoopType::Yoyo && (loopIndex % 2) == 1);
}

float EaseOf(const TweenCore& t, float x) {
    if (!t.easeApplies)
        return x;
    // The custom curve is only asked strictly between 0 and 1; the ends are pinned so that a loop
    // starts and lands exactly.
    if (t.customEase)
        return x <= 0.0f ? 0.0f : (x >= 1.0f ? 1.0f : t.customEase(x));
    return EaseCurve::Evaluate(t.ease, x, t.overshoot, t.period);
}

// Value at `within` flicks into a loop (within < duration).
void ApplyWithin(TweenCore& t, std::int64_t within, bool forward) {
    if (t.kind == TweenCore::Kind::Sequence) {
        TweenManager::SeekSequence(t, forward ? within : t.durationFlicks - within, forward);
        return;
    }
    if (!t.apply)
        return;
    double x = t.durationFlicks > 0 ? static_cast<double>(within) / t.durationFlicks : 1.0;
    // Mirrored before easing, so a yoyo's way back retraces the same curve: a quarter of the way
    // into it gives position 0.75.
    float pos = static_cast<float>(forward ? x : 1.0 - x);
    t.apply(EaseOf(t, pos), pos);
}

void ApplyEnd(TweenCore& t, bool forward) {
    if (t.kind == TweenCore::Kind::Sequence) {
        TweenManager::SeekSequence(t, forward ? t.durationFlicks : 0, forward);
        return;
    }
    if (t.applyEnd)
        t.applyEnd(forward);
}

// Put started nested tweens back to their start, latest first, so the earliest wins a shared
// target (a sequence loop restarting).
void RewindSequence(TweenCore& seq) {
    for (auto it = seq.items.rbegin(); it != seq.items.rend(); ++it) {
        // A tween that has not started has no start value to return to.
        if (!it->tween || !it->tween->active || !it->tween->started || TargetGone(*it->tween))
            continue;
        TweenManager::Seek(*it->tween, 0);
        it->lastPos = 0;
        it->tween->nestedCompleted = false;
    }
    seq.seqPosition = -1;
}
} // namespace

// The delay counts once, not per loop: delay 10, duration 20 and 3 loops give 70.
std::int64_t TweenCore::ItemLength() const {
    return delayFlicks + durationFlicks * PlayCount(*this);
}

TweenManager::TweenManager(Driver& driver) : driver_(driver) {}
TweenManager::~TweenManager() = default;

void TweenManager::Add(std::shared_ptr<TweenCore> t) {
    t->createdFrame = driver_.clock().frameCount();
    tweens_.push_back(std::move(t));
}

void TweenManager::Start(TweenCore& t) {
    t.started = true;
    if (t.kind == TweenCore::Kind::Sequence) {
        // Stable, so items placed at the same time keep the order they were added in.
        std::stable_sort(
            t.items.begin(), t.items.end(),
            [](const TweenCore::Item& a, const TweenCore::Item& b) { return a.at < b.at; });
        std::int64_t end = t.seqEnd;
        for (auto& item : t.items)
            end = std::max(end, item.at + (item.tween ? item.tween->ItemLength() : 0));
        // The later of the appended end and the furthest item end: with seqEnd 50, an item at 40
        // that lasts 30 makes it 70.
        t.durationFlicks = end;
    }
    if (t.captureStart)
        t.captureStart();
    if (t.onStart)
        t.onStart();
}

void TweenManager::Finish(TweenCore& t, bool complete) {
    if (!t.active)
        return;
    if (TargetGone(t)) {
        t.active = false;
        return;
    }
    if (complete) {
        if (!t.started)
            Start(t);
        // An endless tween ends with the loop it is in. Otherwise the last loop decides the final
        // value: a yoyo with 4 loops ends on index 3, a way back, so at its start value.
        int plays = t.loops < 0 ? t.completedLoops + 1 : t.loops;
        // Must run while `active` is still true, because SeekSequence stops visiting items once
        // its sequence is inactive.
        if (t.active && !TargetGone(t))
            ApplyEnd(t, LoopForward(t, plays - 1));
        t.completedLoops = plays;
        t.active = false;
        if (t.onComplete)
            t.onComplete();
    }
    t.active = false;
    if (t.onKill)
        t.onKill();
}

bool TweenManager::Advance(TweenCore& t, std::int64_t delta) {
    if (!t.active)
        return false;
    if (TargetGone(t)) {
        t.active = false;
        return false;
    }
    if (t.paused)
        return true;
    if (t.delayElapsed < t.delayFlicks) {
        t.delayElapsed += delta;
        if (t.delayElapsed < t.delayFlicks)
            return true;
        // Time beyond the delay goes into the first loop: delay 100, 90 already waited and a step
        // of 30 leave 20.
        delta = t.delayElapsed - t.delayFlicks;
        t.delayElapsed = t.delayFlicks;
    }
    if (!t.started) {
        Start(t);
        if (!t.active || TargetGone(t))
            return t.active = false;
    }
    t.elapsed += delta;
    // One long step can end several loops: 250 elapsed with a duration of 100 ends two, with their
    // callbacks, and lands 50 into the third.
    while (t.active) {
        const bool forward = LoopForward(t, t.completedLoops);
        if (t.elapsed < t.durationFlicks) {
            ApplyWithin(t, t.elapsed, forward);
            if (t.onUpdate && t.active)
                t.onUpdate();
            return t.active;
        }
        // The loop ends: the exact end (or start, at a yoyo's way back) value.
        ApplyEnd(t, forward);
        ++t.completedLoops;
        if (t.onUpdate && t.active)
            t.onUpdate();
        if (t.onStepComplete && t.active)
            t.onStepComplete();
        if (!t.active)
            return false;
        if (t.loops >= 0 && t.completedLoops >= t.loops) {
            // Cleared before the callbacks, so a kill from inside them finds the tween ended and
            // does not run them again.
            t.active = false;
            if (t.onComplete)
                t.onComplete();
            if (t.onKill)
                t.onKill();
            return false;
        }
        if (t.loopType == LoopType::Incremental && t.incrementLoop)
            t.incrementLoop();
        // A restart puts the children back at their start. A yoyo leaves them where they are,
        // since the next loop moves on from there, and only resets the mark for callbacks.
        if (t.kind == TweenCore::Kind::Sequence) {
            if (t.loopType == LoopType::Restart || t.loopType == LoopType::Incremental)
                RewindSequence(t);
            else
                t.seqPosition = -1;
        }
        t.elapsed -= t.durationFlicks;
        // A zero duration would never use up the elapsed time and an endless tween would spin
        // here, so it gets one loop per frame.
        if (t.durationFlicks == 0 || t.elapsed == 0)
            return true; // the loop's end value stays for this frame
    }
    return t.active;
}

// Works out loop and offset from `pos` alone and leaves `active` set at the end, so the parent can
// play the tween again or backwards.
void TweenManager::Seek(TweenCore& t, std::int64_t pos) {
    if (!t.active || TargetGone(t))
        return;
    if (pos < t.delayFlicks) {
        if (t.started)
            ApplyEnd(t, false);
        return;
    }
    std::int64_t p = pos - t.delayFlicks;
    if (!t.started)
        Start(t);
    const int plays = PlayCount(t);
    int loop;
    std::int64_t within;
    if (t.durationFlicks <= 0) {
        loop = plays - 1;
        within = t.durationFlicks;
    } else {
        loop = static_cast<int>(p / t.durationFlicks);
        within = p - static_cast<std::int64_t>(loop) * t.durationFlicks;
        // Keeps the very end in the last loop. With delay 10, duration 20 and 3 loops, position 45
        // is loop 1 at 15, while 70 would be loop 3 at 0 and becomes loop 2 at 20.
        if (loop >= plays) {
            loop = plays - 1;
            within = t.durationFlicks;
        }
    }
    const bool forward = LoopForward(t, loop);
    if (within >= t.durationFlicks) {
        ApplyEnd(t, forward);
        // Runs OnComplete once on reaching the end; moving back off the end arms it again.
        if (loop == plays - 1 && !t.nestedCompleted) {
            t.nestedCompleted = true;
            if (t.onComplete)
                t.onComplete();
        }
    } else {
        if (loop < plays - 1 || within < t.durationFlicks)
            t.nestedCompleted = false;
        ApplyWithin(t, within, forward);
    }
    if (t.onUpdate)
        t.onUpdate();
}

void TweenManager::SeekSequence(TweenCore& seq, std::int64_t pos, bool forward) {
    const std::int64_t prev = seq.seqPosition;
    auto visit = [&](TweenCore::Item& item) {
        if (!item.tween) {
            // Fires for times after the previous position up to and including this one: going from
            // 30 to 50 runs a callback at 50 but not one at 30. The mark of -1 lets one at 0 run.
            // Nothing fires on the way back.
            if (forward && item.callback && item.at <= pos && item.at > prev)
                item.callback();
            return;
        }
        TweenCore& child = *item.tween;
        if (!child.active)
            return;
        if (TargetGone(child)) {
            child.active = false;
            return;
        }
        std::int64_t local = pos - item.at;
        if (local < 0 && !child.started)
            return; // not reached yet: takes its start value when it is
        std::int64_t len = child.ItemLength();
        // Clamping makes a step that jumps past a child still put it at its exact end.
        local = local < 0 ? 0 : (local > len ? len : local);
        // A child resting at its end or start is not applied again, so it does not overwrite a
        // neighbour that shares its target.
        if (local == item.lastPos)
            return;
        item.lastPos = local;
        Seek(child, local);
    };
    // Earlier items first going forward, later first going back, so the item whose time it is
    // has the last word on a target shared with its neighbours.
    if (forward)
        for (std::size_t i = 0; i < seq.items.size() && seq.active; ++i)
            visit(seq.items[i]);
    else
        for (std::size_t i = seq.items.size(); i-- > 0 && seq.active;)
            visit(seq.items[i]);
    seq.seqPosition = forward ? pos : seq.seqPosition;
}

void TweenManager::Update() {
    const Clock& clock = driver_.clock();
    const std::int64_t frame = clock.frameCount();
    updating_ = true;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // Callbacks can add tweens and make the vector reallocate, hence the index loop and the
        // owning copy. Tweens added this way are reached in the same pass.
        std::shared_ptr<TweenCore> t = tweens_[i];
        if (!t->active || t->nested)
            continue;
        std::int64_t delta = 0;
        // In the frame it was added a tween gets a step of 0: without a delay it starts and
        // applies its first value, but time only counts from the next frame.
        if (frame > t->createdFrame)
            delta = t->unscaled ? clock.unscaledDeltaFlicks() : clock.deltaFlicks();
        Advance(*t, delta);
    }
    updating_ = false;
    // Nested tweens leave the list here; the sequence's items hold them from then on.
    std::erase_if(tweens_,
                  [](const std::shared_ptr<TweenCore>& t) { return !t->active || t->nested; });
}

int TweenManager::Kill(const LifeBlock* target, bool complete) {
    if (!target)
        return 0;
    // Collected first because Finish runs callbacks that may change the list. Tweens those
    // callbacks add are not killed by this call.
    std::vector<std::shared_ptr<TweenCore>> hit;
    for (auto& t : tweens_)
        if (t->active && !t->nested && t->hasTarget && t->target.get() == target)
            hit.push_back(t);
    for (auto& t : hit)
        Finish(*t, complete);
    // During Update, erasing would shift entries under its index, so removal is left to the end of
    // that pass.
    if (!updating_)
        std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) { return !t->active; });
    return static_cast<int>(hit.size());
}

int TweenManager::KillAll(bool complete) {
    std::vector<std::shared_ptr<TweenCore>> hit;
    for (auto& t : tweens_)
        if (t->active && !t->nested)
            hit.push_back(t);
    for (auto& t : hit)
        Finish(*t, complete);
    if (!updating_)
        std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) { return !t->active; });
    return static_cast<int>(hit.size());
}

bool TweenManager::IsTweening(const LifeBlock* target) const {
    for (auto& t : tweens_)
        if (t->active && !t->nested && t->hasTarget && t->target.get() == target && !TargetGone(*t))
            return true;
    return false;
}

int TweenManager::activeCount() const {
    int n = 0;
    // A tween whose target is gone can stay in the list until the next Update, so it is left out
    // of the count.
    for (auto& t : tweens_)
        n += t->active && !t->nested && !TargetGone(*t) ? 1 : 0;
    return n;
}

} // namespace engine
