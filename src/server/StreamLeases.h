#pragma once
#include "server/PgPool.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace server {

// Stream quotas shared by every server process of one PostgreSQL store: each open event
// stream holds a row of "stream_leases" naming its holder (a player, or a client address for
// streams without a token). Opening one counts the holder's live rows under an advisory lock on
// the holder, so two processes opening at once take turns. Rows live `ttl` and this process
// renews its own every third of that, so the streams of a process that was killed free their
// places within `ttl`. Thread-safe.
class StreamLeases {
public:
    // `origin` names this process in its lease ids. Starts the renewing thread.
    StreamLeases(std::shared_ptr<PgPool> pool, std::string origin, std::chrono::milliseconds ttl);
    // Gives back every lease still held.
    ~StreamLeases();
    StreamLeases(const StreamLeases&) = delete;
    StreamLeases& operator=(const StreamLeases&) = delete;

    // A lease id for one more stream of `holder`, or nullopt when `holder` holds `quota` live
    // leases in all processes already. Waits for the database. Throws StorageError.
    std::optional<std::string> acquire(const std::string& holder, std::size_t quota);
    // Gives a lease back without waiting for the database (streams end on the I/O threads):
    // the renewing thread deletes it at once, or the next acquire() of this process does.
    void release(const std::string& id);
    // Leases this process holds.
    std::size_t held() const;

private:
    void loop();
    // Deletes the released leases; call with `lock` held, which is let go meanwhile.
    void flushReleased(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<PgPool> pool_;
    const std::string origin_;
    const std::chrono::milliseconds ttl_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::set<std::string> live_;
    std::vector<std::string> released_;
    std::uint64_t next_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace server
