#pragma once
#include "server/Path.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace server {

// The queue of one value-changed stream: the database pushes snapshots after its commits, the
// stream's worker takes them in order.
class Subscription {
public:
    static constexpr std::size_t kMaxQueued = 256;

    explicit Subscription(Path path) : path_(std::move(path)) {}

    const Path& path() const { return path_; }

    // Queues the snapshot unless its tag equals the last one queued. A reader too slow to keep
    // up loses the oldest queued snapshots, never the newest.
    void push(const std::string& tag, std::string payload);

    enum class Wait { Event, Timeout, Closed };
    // Waits for the next snapshot, a close or the timeout.
    Wait next(std::chrono::milliseconds timeout, std::string& payload);

    void close();
    bool closed() const;

private:
    const Path path_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::string lastTag_;
    bool closed_ = false;
};

} // namespace server
