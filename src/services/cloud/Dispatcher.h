#pragma once
#include <chrono>
#include <functional>
#include <memory>

namespace cloud {

// The client's callback thread: every completion, listener event and timer of
// the backend client runs here, in the order posted, so user code never runs on
// the caller's thread and never holds up network traffic.
class Dispatcher {
public:
    Dispatcher();
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    void Post(std::function<void()> fn);
    void PostAfter(std::chrono::nanoseconds delay, std::function<void()> fn);

    // Drops whatever has not run yet and ends the thread, after the closure
    // running now (if any) has returned.
    void Stop();

    bool OnDispatcherThread() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace cloud
