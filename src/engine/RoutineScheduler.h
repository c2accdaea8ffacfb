#pragma once
// Runs started routines: keeps each one's stack of nested frames and its current wait, and
// resumes them in the routine phase or at the end of the frame.
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Driver;

struct RoutineState {
    using Handle = std::coroutine_handle<Routine::promise_type>;

    std::vector<Handle> stack; // root first, innermost last
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;         // current wait of the innermost frame
    WaitKind lastRootWait = WaitKind::None; // what the root frame last yielded
    std::int64_t waitStart = 0;             // clock flicks when the wait began
    std::int64_t waitFlicks = 0;
    std::int64_t waitFrame = 0; // frame in which the wait began
    std::function<bool()> predicate;
    bool running = false;  // being resumed right now
    bool finished = false; // ended or stopped; frames are (or will be) destroyed
    bool stopRequested = false;

    ~RoutineState();
    void DestroyFrames();
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Driver& driver);
    ~RoutineScheduler();

    // Runs the first segment; returns the state (finished already if it never waited).
    std::shared_ptr<RoutineState> Start(Component* owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);

    void ResumeFrame();      // routine phase
    void ResumeEndOfFrame(); // end-of-frame phase
    std::size_t runningCount() const;

    // Awaiter hooks (called from promise_type).
    void BeginWait(RoutineState* s, Routine::promise_type* p, WaitKind kind);

private:
    friend struct Routine::promise_type;
    // Resumes the innermost frame and unwinds finished frames; returns when it waits or ends.
    void Resume(RoutineState* s);
    bool Due(const RoutineState& s) const;
    void Prune();

    Driver& driver_;
    std::vector<std::shared_ptr<RoutineState>> active_;
    std::size_t endOfFrameWaits_ = 0; // waits begun since the last end-of-frame pass
};

} // namespace engine
