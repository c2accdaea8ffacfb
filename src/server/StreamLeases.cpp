#include "server/StreamLeases.h"

#include <iterator>

namespace server {
namespace {

// The database's clock, so the processes' own clocks never have to agree.
constexpr const char* kNowMs = "(extract(epoch FROM clock_timestamp()) * 1000)::bigint";

void DeleteLeases(PgConnection& connection, const std::vector<std::string>& ids) {
    if (!ids.empty()) {
        connection.exec("DELETE FROM stream_leases WHERE id = ANY($1::text[])", {PgTextArray(ids)});
    }
}

} // namespace

StreamLeases::StreamLeases(std::shared_ptr<PgPool> pool, std::string origin,
                           std::chrono::milliseconds ttl)
    : pool_(std::move(pool)), origin_(std::move(origin)), ttl_(ttl) {
    thread_ = std::thread([this] { loop(); });
}

StreamLeases::~StreamLeases() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    std::vector<std::string> ids(live_.begin(), live_.end());
    ids.insert(ids.end(), released_.begin(), released_.end());
    try {
        DeleteLeases(*pool_->acquire(), ids);
    } catch (const StorageError&) {
        // They expire on their own.
    }
}

std::optional<std::string> StreamLeases::acquire(const std::string& holder, std::size_t quota) {
    std::string id;
    {
        std::unique_lock lock(mutex_);
        // A stream this process just closed counts no longer.
        flushReleased(lock);
        id = origin_ + ":" + std::to_string(++next_);
    }
    PgPool::Lease connection = pool_->acquire();
    connection->exec("BEGIN");
    try {
        connection->exec("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))",
                         {"stream-lease:" + holder});
        // After the lock: READ COMMITTED gives this statement a snapshot that sees every lease
        // committed by whoever held it before.
        PgResult count = connection->exec(
            std::string("SELECT count(*) FROM stream_leases WHERE holder = $1 AND expires_ms > ") +
                kNowMs,
            {holder});
        if (std::stoull(count.text(0, 0)) >= quota) {
            connection->exec("COMMIT");
            return std::nullopt;
        }
        connection->exec(std::string("INSERT INTO stream_leases(id, holder, expires_ms) "
                                     "VALUES($1, $2, ") +
                             kNowMs + " + $3)",
                         {id, holder, std::to_string(ttl_.count())});
        connection->exec("COMMIT");
    } catch (...) {
        try {
            connection->exec("ROLLBACK");
        } catch (const StorageError&) {
        }
        throw;
    }
    std::lock_guard lock(mutex_);
    live_.insert(id);
    return id;
}

void StreamLeases::release(const std::string& id) {
    {
        std::lock_guard lock(mutex_);
        if (live_.erase(id) == 0) {
            return;
        }
        released_.push_back(id);
    }
    wake_.notify_all();
}

std::size_t StreamLeases::held() const {
    std::lock_guard lock(mutex_);
    return live_.size();
}

void StreamLeases::flushReleased(std::unique_lock<std::mutex>& lock) {
    if (released_.empty()) {
        return;
    }
    std::vector<std::string> ids;
    ids.swap(released_);
    lock.unlock();
    try {
        DeleteLeases(*pool_->acquire(), ids);
    } catch (const StorageError&) {
        // No longer renewed, so they expire within ttl.
    }
    lock.lock();
}

void StreamLeases::loop() {
    const auto every = std::max(ttl_ / 3, std::chrono::milliseconds(1));
    auto renewAt = std::chrono::steady_clock::now() + every;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_until(lock, renewAt, [this] { return stopping_ || !released_.empty(); });
        if (stopping_) {
            break;
        }
        flushReleased(lock);
        if (std::chrono::steady_clock::now() < renewAt) {
            continue;
        }
        std::vector<std::string> ids(live_.begin(), live_.end());
        lock.unlock();
        try {
            PgPool::Lease connection = pool_->acquire();
            if (!ids.empty()) {
                connection->exec(std::string("UPDATE stream_leases SET expires_ms = ") + kNowMs +
                                     " + $2 WHERE id = ANY($1::text[])",
                                 {PgTextArray(ids), std::to_string(ttl_.count())});
            }
            // What processes that died left behind.
            connection->exec(std::string("DELETE FROM stream_leases WHERE expires_ms <= ") +
                             kNowMs);
        } catch (const StorageError&) {
            // Tried again at the next turn; a lease that expires meanwhile lets its holder open
            // one stream more than the quota until then.
        }
        lock.lock();
        renewAt = std::chrono::steady_clock::now() + every;
    }
}

} // namespace server
