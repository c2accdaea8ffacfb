#pragma once
#include "server/Postgres.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

// The PostgreSQL connections one server process uses for storage (trees, accounts, budgets,
// stream leases), at most `size` of them, so N processes fit the cluster's max_connections:
// a process holds size + 1 (its LISTEN connection). Connections open when first needed and
// stay open. A caller holds one connection at a time, only for one statement or transaction,
// so a pool of any size cannot deadlock; callers wait for a free one instead. Thread-safe.
//
//   PgPool pool(conninfo, 4);
//   PgPool::Lease c = pool.acquire();
//   c->exec("SELECT 1");
class PgPool {
public:
    class Lease {
    public:
        Lease(PgPool& pool, std::unique_ptr<PgConnection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        PgConnection* operator->() const { return connection_.get(); }
        PgConnection& operator*() const { return *connection_; }

    private:
        PgPool* pool_;
        std::unique_ptr<PgConnection> connection_;
    };

    // Opens the first connection, so a wrong address fails here. Throws PgError.
    PgPool(std::string conninfo, std::size_t size);
    PgPool(const PgPool&) = delete;
    PgPool& operator=(const PgPool&) = delete;

    // A connection outside any transaction, waiting while all `size` are lent. Throws PgError
    // when a new one cannot be opened.
    Lease acquire();
    std::size_t size() const { return size_; }
    // Connections opened so far.
    std::size_t opened() const;

private:
    void giveBack(std::unique_ptr<PgConnection> connection);

    const std::string conninfo_;
    const std::size_t size_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    std::size_t opened_ = 0;
};

} // namespace server
