#pragma once
#include "server/Path.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace server {

// The queue of one value-changed stream: the database's notifier pushes events after its
// commits, the stream's connection takes them in order. Listeners of one path share each
// event's text.
class Subscription {
public:
    static constexpr std::size_t kMaxQueued = 256;
    using Payload = std::shared_ptr<const std::string>;

    // `session` is the sign-in session of the token that opened it (empty for none): a
    // sign-out closes the session's streams.
    explicit Subscription(Path path, std::string session = {})
        : path_(std::move(path)), session_(std::move(session)) {}

    const Path& path() const { return path_; }
    const std::string& session() const { return session_; }

    // Queues the event unless its tag equals the last one queued. A reader too slow to keep
    // up loses the oldest queued events, never the newest.
    void push(const std::string& tag, Payload payload);

    enum class Wait { Event, Timeout, Closed };
    // The next event without waiting (Timeout when there is none).
    Wait take(Payload& payload);
    // Waits for the next event, a close or the timeout.
    Wait next(std::chrono::milliseconds timeout, Payload& payload);
    // Called (on the pushing thread) after every push and on close, so a reader that does not
    // block can wake; called at once when something is queued already.
    void setWaker(std::function<void()> waker);

    void close();
    bool closed() const;

private:
    Wait takeLocked(Payload& payload);
    void wake();

    const Path path_;
    const std::string session_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Payload> queue_;
    std::string lastTag_;
    std::function<void()> waker_;
    bool closed_ = false;
};

} // namespace server
