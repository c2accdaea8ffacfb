#include "server/PgSchema.h"

#include "server/StoreIdentity.h"

#include <functional>
#include <vector>

namespace server {
namespace {

// Any 64-bit number shared by every migrating process of this game.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7310447245126021)";

// Step n brings the schema from version n - 1 to n. Steps are never changed once released:
// a later change is a new step.
const std::vector<std::function<void(PgConnection&)>>& Steps() {
    static const std::vector<std::function<void(PgConnection&)>> steps{
        [](PgConnection& c) {
            c.exec(R"sql(
CREATE TABLE tree_nodes(
    db text COLLATE "C" NOT NULL,
    path text COLLATE "C" NOT NULL,
    value text NOT NULL,
    PRIMARY KEY (db, path))
)sql");
            c.exec("CREATE TABLE store_meta(key text PRIMARY KEY, value text NOT NULL)");
            // Accounts and tokens as the embedded server keeps them; tokens only as digests.
            c.exec("CREATE TABLE accounts(uid text PRIMARY KEY, created bigint NOT NULL)");
            c.exec("CREATE TABLE identities(provider text NOT NULL, subject text NOT NULL, "
                   "uid text NOT NULL REFERENCES accounts(uid), secret text, "
                   "PRIMARY KEY (provider, subject))");
            c.exec("CREATE INDEX identities_by_uid ON identities(uid, provider)");
            c.exec("CREATE TABLE tokens(hash bytea PRIMARY KEY, kind integer NOT NULL, "
                   "session text NOT NULL, uid text NOT NULL, provider text NOT NULL, "
                   "expires bigint NOT NULL)");
            c.exec("CREATE INDEX tokens_by_session ON tokens(session)");
            c.exec("CREATE INDEX tokens_by_expiry ON tokens(expires)");
            c.exec("CREATE TABLE used_codes(hash bytea PRIMARY KEY, expires bigint NOT NULL)");
            // Sign-in budgets per client address, shared by every process.
            c.exec("CREATE TABLE sign_in_budgets(address text PRIMARY KEY, "
                   "tokens double precision NOT NULL, at_ms bigint NOT NULL)");
            c.exec("INSERT INTO store_meta(key, value) VALUES('store_id', $1)",
                   {StoreIdentity::NewId()});
        },
        [](PgConnection& c) {
            // One row per open event stream of every process, so a player's (or an address's)
            // stream quota holds across processes. A process renews its rows while it runs:
            // the rows of one that died expire on their own.
            c.exec("CREATE TABLE stream_leases(id text PRIMARY KEY, holder text NOT NULL, "
                   "expires_ms bigint NOT NULL)");
            c.exec("CREATE INDEX stream_leases_by_holder ON stream_leases(holder, expires_ms)");
            c.exec("CREATE INDEX stream_leases_by_expiry ON stream_leases(expires_ms)");
        },
    };
    return steps;
}

int VersionIn(PgConnection& connection) {
    PgResult table = connection.exec("SELECT to_regclass('schema_version') IS NOT NULL");
    if (table.text(0, 0) != "t") {
        return 0;
    }
    PgResult row = connection.exec("SELECT max(version) FROM schema_version");
    return row.isNull(0, 0) ? 0 : std::stoi(row.text(0, 0));
}

} // namespace

int PgSchema::Version(PgConnection& connection) {
    return VersionIn(connection);
}

int PgSchema::Migrate(PgConnection& connection) {
    static_assert(kVersion >= 1);
    for (;;) {
        connection.exec("BEGIN");
        try {
            connection.exec(kMigrationLock);
            connection.exec("CREATE TABLE IF NOT EXISTS schema_version(version integer PRIMARY "
                            "KEY, applied timestamptz NOT NULL DEFAULT now())");
            const int version = VersionIn(connection);
            if (version > kVersion) {
                throw PgError("the database's schema is version " + std::to_string(version) +
                                  ", newer than this server's " + std::to_string(kVersion),
                              "");
            }
            if (version == kVersion) {
                connection.exec("COMMIT");
                return version;
            }
            Steps().at(static_cast<std::size_t>(version))(connection);
            connection.exec("INSERT INTO schema_version(version) VALUES($1)",
                            {std::to_string(version + 1)});
            connection.exec("COMMIT");
        } catch (...) {
            try {
                connection.exec("ROLLBACK");
            } catch (const StorageError&) {
            }
            throw;
        }
    }
}

void PgSchema::Require(PgConnection& connection) {
    const int version = VersionIn(connection);
    if (version != kVersion) {
        throw PgError("the database's schema is version " + std::to_string(version) +
                          ", this server needs " + std::to_string(kVersion) +
                          ": run `poptower-server admin --storage postgres migrate`",
                      "");
    }
}

std::string PgSchema::StoreId(PgConnection& connection) {
    PgResult row = connection.exec("SELECT value FROM store_meta WHERE key = 'store_id'");
    if (row.rows() == 0) {
        throw PgError("the database has no store id: run `poptower-server admin --storage "
                      "postgres migrate`",
                      "");
    }
    return row.text(0, 0);
}

} // namespace server
