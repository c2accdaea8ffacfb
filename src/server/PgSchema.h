#pragma once
#include "server/Postgres.h"

#include <string>

namespace server {

// The PostgreSQL schema and its version. Only `poptower-server admin migrate` creates or
// changes it (Migrate, under an advisory lock so two migrating processes take turns); a
// server checks the version at start and refuses any other than its own (Require).
class PgSchema {
public:
    // The schema this build reads and writes.
    static constexpr int kVersion = 2;

    // Brings the schema from whatever version it has up to kVersion, each step in one
    // transaction; the version reached. Refuses a schema newer than this build. Throws PgError.
    static int Migrate(PgConnection& connection);
    // The version recorded in the database (0: never migrated). Throws PgError.
    static int Version(PgConnection& connection);
    // Throws PgError unless the schema is kVersion.
    static void Require(PgConnection& connection);
    // The store's identity, made by the first migration.
    static std::string StoreId(PgConnection& connection);
};

} // namespace server
