#include "services/http/MainThreadQueue.h"

namespace http {

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) {
        return;
    }
    // Notified under the lock: a waiter that returns and lets the queue go
    // cannot do so while this still touches it.
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    posted_.notify_all();
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(queue_);
    }
    for (auto& fn : taken) {
        fn();
    }
    return taken.size();
}

bool MainThreadQueue::WaitFor(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, wait, [this] { return !queue_.empty(); });
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace http
