#pragma once
// Step routines as C++20 coroutines. A routine is a function returning Routine that uses
// co_await on one of the waits below; start it with Component::StartCoroutine.
//
//   Routine Blink() {
//       for (;;) { Toggle(); co_await WaitForSeconds{0.5f}; }
//   }
//   Coroutine c = StartCoroutine(Blink());
//
// Waits resume in the routine phase of a later frame (EndOfFrame: the end of this frame;
// a nested routine: at once). Seconds are compared against the engine clock, which counts in
// whole flicks (1/705,600,000 s): common frame steps and decimal durations are exact, so a
// 0.15 s wait at 60 fps resumes at exactly the 9th frame. A float duration is taken at its
// shortest decimal value (0.15f means 0.15).
//
// Don't write capturing lambdas as routines (the closure dies before the routine resumes);
// use member functions or functions taking their inputs as parameters. Under GCC 12 keep
// co_await out of expressions that also build a capturing lambda or an owning temporary:
// bind the wait to a local first when its predicate captures.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

struct RoutineState;
class RoutineScheduler;

// What a routine last waited on; None until its first wait.
enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, While, Nested };

// Converts seconds to clock flicks; floats go through their shortest decimal form.
std::int64_t SecondsToFlicks(double seconds);
std::int64_t SecondsToFlicks(float seconds);
inline constexpr std::int64_t kFlicksPerSecond = 705600000;

struct WaitForSeconds {
    std::int64_t flicks;
    template <class S>
    requires std::is_arithmetic_v<S> WaitForSeconds(S seconds)
        : flicks(SecondsToFlicks(
              std::conditional_t<std::is_same_v<S, float>, float, double>(seconds))) {}
};
struct WaitForSecondsRealtime {
    std::int64_t flicks;
    template <class S>
    requires std::is_arithmetic_v<S> WaitForSecondsRealtime(S seconds)
        : flicks(SecondsToFlicks(
              std::conditional_t<std::is_same_v<S, float>, float, double>(seconds))) {}
};
// Resume in the next frame's routine phase (the one-frame, "empty" wait).
struct NextFrame {};
// Resume at this frame's end, after LateUpdate and tweens, before deferred destroys.
struct EndOfFrame {};
// Checked in each later frame's routine phase; resumes once the predicate is true.
struct WaitUntil {
    std::function<bool()> predicate;
};
// Resumes once the predicate is false.
struct WaitWhile {
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr; // the running routine this frame belongs to
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        struct Awaiter {
            RoutineState* state;
            WaitKind kind;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(EndOfFrame);
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(WaitUntil& w);
        Awaiter await_transform(WaitUntil&& w);
        Awaiter await_transform(WaitWhile& w);
        Awaiter await_transform(WaitWhile&& w);

        struct NestedAwaiter {
            RoutineState* state;
            std::coroutine_handle<promise_type> child;
            bool await_ready() const noexcept { return !child; }
            bool await_suspend(std::coroutine_handle<promise_type>) noexcept;
            void await_resume() const noexcept {}
        };
        NestedAwaiter await_transform(Routine& child);
        NestedAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Hands the frame over (used by the scheduler); the Routine is empty afterwards.
    std::coroutine_handle<promise_type> release() {
        auto h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// Handle to a started routine, for StopCoroutine and for watching it.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}

    // Until it returns, is stopped, or its owner goes inactive or is destroyed.
    bool IsRunning() const;
    // The kind of the last wait it yielded (kept after it ends); None before the first.
    WaitKind lastWait() const;
    // Latest wait is a one-frame wait or there was none yet.
    bool IsLastWaitEmpty() const {
        WaitKind k = lastWait();
        return k == WaitKind::None || k == WaitKind::NextFrame;
    }
    // Names a routine that was started (running or not).
    explicit operator bool() const { return static_cast<bool>(state_); }
    bool operator==(const Coroutine& o) const { return state_ == o.state_; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

} // namespace engine
