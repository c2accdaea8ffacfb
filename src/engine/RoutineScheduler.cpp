/*
 * Runs started routines as stacks of coroutine frames in which the innermost one is resumed. Start
 * runs a routine up to its first wait; BeginWait records each wait in the RoutineState, and
 * ResumeFrame or ResumeEndOfFrame later hands the states whose wait is over to Resume. The running
 * flag tells Stop whether the frames can go at once or must be left to Resume. Finished states
 * stay listed until a pass ends with Prune.
 */
#include "engine/RoutineScheduler.h"

#include "engine/Component.h"
#include "engine/Driver.h"

#include <algorithm>

namespace engine {

RoutineState::~RoutineState() {
    DestroyFrames();
}

void RoutineState::DestroyFrames() {
    // Innermost first: a parent's locals may be used by its child.
    while (!stack.empty()) {
        Handle h = stack.back();
        // Popped before the destroy, so a local's destructor that leads back here can't meet the
        // same handle again.
        stack.pop_back();
        h.destroy();
    }
    predicate = nullptr;
}

RoutineScheduler::RoutineScheduler(Driver& driver) : driver_(driver) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : active_) {
        s->finished = true;
        s->owner = nullptr;
        if (!s->running)
            s->DestroyFrames();
    }
    active_.clear();
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Component* owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->owner = owner;
    auto h = routine.release();
    if (!h) {
        state->finished = true;
        return state;
    }
    h.promise().state = state.get();
    state->stack.push_back(h);
    // Listed before the first segment runs; a routine that ends without waiting stays listed until
    // the next Prune.
    active_.push_back(state);
    Resume(state.get());
    return state;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->finished)
        return;
    s->finished = true;
    s->stopRequested = true;
    s->owner = nullptr;
    // A routine that stops itself is still executing in its frame, so Resume destroys the frames
    // once control is back there.
    if (!s->running)
        s->DestroyFrames();
}

void RoutineScheduler::BeginWait(RoutineState* s, Routine::promise_type* p, WaitKind kind) {
    const Clock& c = driver_.clock();
    s->wait = kind;
    s->waitFrame = c.frameCount();
    s->waitStart = kind == WaitKind::Realtime ? c.realtimeFlicks() : c.timeFlicks();
    if (kind != WaitKind::Until && kind != WaitKind::While)
        s->predicate = nullptr;
    // Waits of nested routines leave lastRootWait alone; the root is the bottom of the stack.
    if (!s->stack.empty() && &s->stack.front().promise() == p)
        s->lastRootWait = kind;
    if (kind == WaitKind::EndOfFrame)
        ++endOfFrameWaits_;
}

// Loops until something waits: when a root awaits a child, the stack top changes and the child
// runs next; when the child ends, it is popped and the root goes on, all in one call.
void RoutineScheduler::Resume(RoutineState* s) {
    s->running = true;
    while (!s->stack.empty() && !s->stopRequested) {
        RoutineState::Handle top = s->stack.back();
        s->wait = WaitKind::None;
        top.resume();
        if (s->stopRequested)
            break;
        if (top.done()) {
            s->stack.pop_back();
            top.destroy();
            continue; // the parent carries on at once
        }
        if (s->stack.back() != top)
            continue; // it awaited a nested routine: run that now
        break;        // waiting
    }
    s->running = false;
    if (s->stopRequested || s->stack.empty()) {
        s->finished = true;
        s->owner = nullptr;
        s->DestroyFrames();
    }
}

bool RoutineScheduler::Due(const RoutineState& s) const {
    const Clock& c = driver_.clock();
    // Keeps a wait from ending in the frame it began, even one of zero seconds.
    if (c.frameCount() <= s.waitFrame)
        return false;
    switch (s.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
        return true;
    case WaitKind::Seconds:
        // At 60 fps a frame is 11,760,000 flicks, so 0.5 s (352,800,000) is due after exactly 30
        // frames.
        return c.timeFlicks() - s.waitStart >= s.waitFlicks;
    case WaitKind::Realtime:
        return c.realtimeFlicks() - s.waitStart >= s.waitFlicks;
    case WaitKind::Until:
        // An empty predicate counts as met, since calling an empty std::function throws.
        return !s.predicate || s.predicate();
    case WaitKind::While:
        return !s.predicate || !s.predicate();
    default:
        return false;
    }
}

void RoutineScheduler::ResumeFrame() {
    // Goes by index because a resumed routine may start others, which can reallocate the list.
    // Those are reached in this pass too, but Due holds them back until a later frame.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        RoutineState* raw = active_[i].get();
        if (raw->finished || raw->wait == WaitKind::EndOfFrame || raw->wait == WaitKind::Nested)
            continue;
        if (Due(*raw)) {
            std::shared_ptr<RoutineState> keep = active_[i]; // the list may grow meanwhile
            Resume(raw);
        }
    }
    Prune();
}

void RoutineScheduler::ResumeEndOfFrame() {
    if (endOfFrameWaits_ == 0)
        return;
    // Cleared before resuming, so that waits begun by the resumed routines count towards the next
    // pass.
    endOfFrameWaits_ = 0;
    // Works on a snapshot: a routine that waits for the end of frame again is not resumed twice in
    // one pass.
    std::vector<std::shared_ptr<RoutineState>> due;
    for (auto& s : active_)
        if (!s->finished && s->wait == WaitKind::EndOfFrame)
            due.push_back(s);
    // Checked again because a routine resumed earlier in this loop may have stopped this one.
    for (auto& s : due)
        if (!s->finished && s->wait == WaitKind::EndOfFrame)
            Resume(s.get());
    Prune();
}

void RoutineScheduler::Prune() {
    std::erase_if(active_, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

std::size_t RoutineScheduler::runningCount() const {
    std::size_t n = 0;
    for (auto& s : active_)
        n += s->finished ? 0 : 1;
    return n;
}

} // namespace engine
