#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace testsupport {

// Collects values handed over from other threads; every wait has a deadline.
template <class T> class Waiter {
public:
    // Notifies under the lock: a waiter cannot return (and destroy this)
    // before the notification is done.
    void Push(T value) {
        std::lock_guard lock(mutex_);
        values_.push_back(std::move(value));
        cv_.notify_all();
    }

    // Waits until at least `count` values arrived; false when the deadline passed.
    bool WaitCount(std::size_t count,
                   std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, deadline, [&] { return values_.size() >= count; });
    }

    std::optional<T> WaitOne(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        if (!WaitCount(1, deadline)) {
            return std::nullopt;
        }
        std::lock_guard lock(mutex_);
        return values_.front();
    }

    std::vector<T> Values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return values_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<T> values_;
};

} // namespace testsupport
