#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace http {

// Closures posted from any thread and run on the thread that drains (the game's
// main thread, once per frame). Locked on both sides; closures run outside the
// lock, so one may post again; what it posts waits for the next drain.
class MainThreadQueue {
public:
    void Post(std::function<void()> fn);

    // Runs, in order, everything posted before the call; returns how many ran.
    std::size_t Drain();

    // Blocks until something is queued or the wait ends; true when something is.
    // For headless tools and tests that have no frame loop.
    bool WaitFor(std::chrono::milliseconds wait);

    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> queue_;
};

} // namespace http
