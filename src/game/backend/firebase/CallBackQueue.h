#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

// Parameterless callbacks handed from any thread to the main thread. Locked on both sides;
// the drain runs what it took outside the lock, so a callback may add more (they wait for
// the next drain). Worker threads hold the queue by shared pointer, so an answer that comes
// after its manager is gone lands in a queue nobody drains instead of in freed memory.
class CallBackQueue {
public:
    // A null callback is dropped.
    void Add(std::function<void()> callBack);
    // Adds several under one lock, so a drain runs all of them or none (a database answer's
    // end step and its callbacks land in the same frame).
    void AddAll(std::vector<std::function<void()>> callBacks);
    // Runs, in order, every callback added before the call, each once; returns how many ran.
    // A callback that throws is logged and the rest still run.
    std::size_t RunAll();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> callBacks_;
};
