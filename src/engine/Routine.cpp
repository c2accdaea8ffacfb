/*
 * Connects coroutines to the scheduler through a shared RoutineState. Each co_await passes through
 * await_transform, which stores the wait's details in that state, reports the wait to the current
 * Driver's scheduler, and returns an awaiter. Awaiting a child routine pushes its frame onto the
 * state's stack instead. Routine owns its coroutine frame until release() hands it over.
 */
#include "engine/Routine.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/RoutineScheduler.h"

#include <exception>
#include <string>

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The old frame is destroyed before the new handle overwrites it, or it would leak; the
        // self-check stops a routine destroying its own frame.
        if (handle_)
            handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception in flight to reach its message; anything not derived from
        // std::exception keeps the default text.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Debug::LogError("Routine stopped by an exception: " + what);
    if (state)
        state->stopRequested = true;
}

namespace {
void Begin(RoutineState* s, Routine::promise_type* p, WaitKind kind) {
    // A promise without a state isn't under a scheduler, so there is no wait to register.
    if (!s)
        return;
    if (Driver* d = Driver::Current())
        d->routines().BeginWait(s, p, kind);
}
} // namespace

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    Begin(state, this, WaitKind::NextFrame);
    return {state, WaitKind::NextFrame};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(EndOfFrame) {
    Begin(state, this, WaitKind::EndOfFrame);
    return {state, WaitKind::EndOfFrame};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    // Set before Begin, which passes no duration, so the state already carries it when the
    // scheduler is told.
    if (state)
        state->waitFlicks = w.flicks;
    Begin(state, this, WaitKind::Seconds);
    return {state, WaitKind::Seconds};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    if (state)
        state->waitFlicks = w.flicks;
    Begin(state, this, WaitKind::Realtime);
    return {state, WaitKind::Realtime};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil& w) {
    // The predicate is moved out, so a WaitUntil object can be awaited only once.
    if (state)
        state->predicate = std::move(w.predicate);
    Begin(state, this, WaitKind::Until);
    return {state, WaitKind::Until};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil&& w) {
    // A named rvalue reference is an lvalue, so this picks the overload above rather than
    // recursing.
    return await_transform(w);
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitWhile& w) {
    if (state)
        state->predicate = std::move(w.predicate);
    Begin(state, this, WaitKind::While);
    return {state, WaitKind::While};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitWhile&& w) {
    return await_transform(w);
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine& child) {
    // Take the frame out of the Routine object at once, so whatever the compiler does with a
    // temporary Routine afterwards cannot touch it.
    auto h = child.release();
    Begin(state, this, WaitKind::Nested);
    return {state, h};
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return await_transform(child);
}

bool Routine::promise_type::NestedAwaiter::await_suspend(
    std::coroutine_handle<promise_type>) noexcept {
    if (!state) {
        // Not running under a scheduler: nothing can drive the child.
        child.destroy();
        child = nullptr;
        // Returning false resumes the parent at once; returning true below leaves it suspended
        // while the child runs.
        return false;
    }
    child.promise().state = state;
    state->stack.push_back(child); // the scheduler runs it next
    child = nullptr;
    return true;
}

bool Coroutine::IsRunning() const {
    // A default handle has no state and counts as not running.
    return state_ && !state_->finished;
}

WaitKind Coroutine::lastWait() const {
    return state_ ? state_->lastRootWait : WaitKind::None;
}

} // namespace engine
