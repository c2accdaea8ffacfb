#include "server/Subscription.h"

namespace server {

void Subscription::push(const std::string& tag, std::string payload) {
    {
        std::lock_guard lock(mutex_);
        if (closed_ || tag == lastTag_) {
            return;
        }
        lastTag_ = tag;
        queue_.push_back(std::move(payload));
        if (queue_.size() > kMaxQueued) {
            queue_.pop_front();
        }
    }
    changed_.notify_all();
}

Subscription::Wait Subscription::next(std::chrono::milliseconds timeout, std::string& payload) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return closed_ || !queue_.empty(); });
    if (closed_) {
        return Wait::Closed;
    }
    if (queue_.empty()) {
        return Wait::Timeout;
    }
    payload = std::move(queue_.front());
    queue_.pop_front();
    return Wait::Event;
}

void Subscription::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        queue_.clear();
    }
    changed_.notify_all();
}

bool Subscription::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

} // namespace server
