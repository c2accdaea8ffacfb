/*
 * Passes payloads from pushers to a reader through a bounded queue that drops its oldest entry
 * when full. The reader blocks in next() or calls take() once the waker has fired, and both share
 * takeLocked(); closing ends either way of reading.
 */
#include "server/Subscription.h"

namespace server {

void Subscription::push(const std::string& tag, Payload payload) {
    {
        std::lock_guard lock(mutex_);
        // Only a repeat of the latest tag is skipped: "a", "a", "b", "a" queues three payloads.
        if (closed_ || tag == lastTag_) {
            return;
        }
        lastTag_ = tag;
        queue_.push_back(std::move(payload));
        if (queue_.size() > kMaxQueued) {
            queue_.pop_front();
        }
    }
    wake();
}

Subscription::Wait Subscription::takeLocked(Payload& payload) {
    if (closed_) {
        return Wait::Closed;
    }
    if (queue_.empty()) {
        // For take(), which does not wait, this simply means nothing is queued.
        return Wait::Timeout;
    }
    payload = std::move(queue_.front());
    queue_.pop_front();
    return Wait::Event;
}

Subscription::Wait Subscription::take(Payload& payload) {
    std::lock_guard lock(mutex_);
    return takeLocked(payload);
}

Subscription::Wait Subscription::next(std::chrono::milliseconds timeout, Payload& payload) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return closed_ || !queue_.empty(); });
    return takeLocked(payload);
}

void Subscription::setWaker(std::function<void()> waker) {
    bool ready = false;
    {
        std::lock_guard lock(mutex_);
        waker_ = std::move(waker);
        // Payloads queued before the waker was set had nothing to call, so it is fired for them
        // now.
        ready = closed_ || !queue_.empty();
    }
    if (ready) {
        wake();
    }
}

void Subscription::wake() {
    std::function<void()> waker;
    {
        std::lock_guard lock(mutex_);
        // Copied so that it runs without the lock; a waker that calls take() would otherwise
        // deadlock.
        waker = waker_;
    }
    changed_.notify_all();
    if (waker) {
        waker();
    }
}

void Subscription::close() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        closed_ = true;
        // Unread payloads are dropped, so the reader's next call reports Closed.
        queue_.clear();
    }
    wake();
}

bool Subscription::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

} // namespace server
