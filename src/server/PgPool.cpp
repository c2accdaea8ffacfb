/*
 * Lends database connections, reusing idle ones and opening more up to a fixed size. A Lease
 * carries one out of acquire and its destructor hands it back through giveBack, so the pool must
 * outlive its leases.
 */
#include "server/PgPool.h"

#include <algorithm>

namespace server {

PgPool::Lease::~Lease() {
    // Null once the lease has been moved from, so only the last holder returns the connection.
    if (connection_) {
        pool_->giveBack(std::move(connection_));
    }
}

PgPool::PgPool(std::string conninfo, std::size_t size)
    : conninfo_(std::move(conninfo)), size_(std::max<std::size_t>(1, size)) {
    auto first = std::make_unique<PgConnection>();
    first->open(conninfo_);
    idle_.push_back(std::move(first));
    opened_ = 1;
}

PgPool::Lease PgPool::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty() || opened_ < size_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++opened_; // the place is ours while the connection opens outside the lock
    lock.unlock();
    auto connection = std::make_unique<PgConnection>();
    try {
        connection->open(conninfo_);
    } catch (...) {
        // Gives up the reserved place and wakes a waiter, which may now try to open its own
        // connection.
        lock.lock();
        --opened_;
        lock.unlock();
        freed_.notify_one();
        throw;
    }
    return Lease(*this, std::move(connection));
}

std::size_t PgPool::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void PgPool::giveBack(std::unique_ptr<PgConnection> connection) {
    // A holder that threw inside a transaction may leave it open: the next one starts clean.
    if (connection->inTransaction()) {
        try {
            connection->exec("ROLLBACK");
        } catch (const StorageError&) {
        }
    }
    {
        // The lock is taken only after the rollback, so other callers do not wait for the server's
        // reply.
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }
    freed_.notify_one();
}

} // namespace server
