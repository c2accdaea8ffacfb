// The PostgreSQL connections of one process: never more than its budget, and a connection
// that comes back inside a transaction is clean for its next holder.
#include "server/PgPool.h"
#include "PgSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using server::PgPool;

class PgPoolTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_PG(); }
};

TEST_F(PgPoolTest, ManyHoldersShareTheBudgetAndEachGetsItsTurn) {
    PgPool pool(testsupport::PgConninfo(), 2);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                PgPool::Lease connection = pool.acquire();
                const int now = ++inside;
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                connection->exec("SELECT pg_sleep(0.002)");
                --inside;
                ++done;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(done, 40);
    EXPECT_LE(most, 2);
    EXPECT_EQ(pool.opened(), 2u);
}

TEST_F(PgPoolTest, AConnectionGivenBackInsideATransactionIsRolledBack) {
    PgPool pool(testsupport::PgConninfo(), 1);
    const std::string db = testsupport::UniqueDbName("pool");
    {
        PgPool::Lease connection = pool.acquire();
        connection->exec("BEGIN");
        connection->exec("INSERT INTO tree_nodes(db, path, value) VALUES($1, 'a', '1')", {db});
        // The holder failed here and let go without COMMIT or ROLLBACK.
    }
    PgPool::Lease next = pool.acquire();
    EXPECT_FALSE(next->inTransaction());
    EXPECT_EQ(next->exec("SELECT 1 FROM tree_nodes WHERE db = $1", {db}).rows(), 0);
}

TEST_F(PgPoolTest, AWrongAddressFailsAtOnce) {
    EXPECT_THROW(PgPool("host=/nonexistent-folder dbname=none connect_timeout=2", 3),
                 server::PgError);
}

} // namespace
