// The throwaway PostgreSQL cluster of a test run (scripts/pg-cluster.sh).
#pragma once
#include "server/PgSchema.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

namespace testsupport {

// The cluster's connection string, or empty when this run has none.
inline std::string PgConninfo() {
    const char* conninfo = std::getenv("POPTOWER_TEST_PG");
    return conninfo != nullptr ? conninfo : "";
}

inline bool PgRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// Migrates the test database once per process (the advisory lock orders parallel tests).
inline void MigrateTestDatabase() {
    static std::once_flag once;
    std::call_once(once, [] {
        server::PgConnection connection;
        connection.open(PgConninfo());
        server::PgSchema::Migrate(connection);
    });
}

// A database name no other test of this run uses: tests share the cluster's tables.
inline std::string UniqueDbName(const std::string& stem) {
    static std::atomic<int> counter{0};
    return stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

} // namespace testsupport

// Skips the test without a cluster, except under CI=true, where a missing cluster fails it.
#define REQUIRE_PG()                                                                               \
    do {                                                                                           \
        if (testsupport::PgConninfo().empty()) {                                                   \
            if (testsupport::PgRequired()) {                                                       \
                GTEST_FAIL() << "CI=true and no PostgreSQL cluster (POPTOWER_TEST_PG)";            \
            }                                                                                      \
            GTEST_SKIP() << "no PostgreSQL cluster (run through ./test.sh)";                       \
        }                                                                                          \
        testsupport::MigrateTestDatabase();                                                        \
    } while (false)
