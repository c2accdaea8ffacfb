#pragma once
#include "server/AccessRules.h"
#include "server/AuthService.h"
#include "server/Database.h"
#include "server/FunctionRegistry.h"
#include "server/PgListener.h"
#include "server/PgPool.h"
#include "server/ServerTime.h"
#include "server/SqlConnection.h"
#include "server/StreamLeases.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

// Everything the HTTP routes serve from: the three databases, the accounts, the functions and
// the clock. Owned by Server for one run.
class Backend {
public:
    struct Settings {
        std::filesystem::path dataDir;
        ServerTime time;
        AuthService::Settings auth;
        std::function<std::chrono::system_clock::time_point()> clock;
        std::chrono::milliseconds keepAliveInterval{10000};
        // Open event streams: in all (per process), per signed-in player, and without a token
        // per client address (Common only). On PostgreSQL the last two count every process.
        std::size_t maxStreams = 10000;
        std::size_t maxStreamsPerPlayer = 64;
        std::size_t maxAnonymousStreams = 32;
        // Children of one object below "users/<uid>" (request bodies have their own cap).
        std::size_t maxChildren = 10000;
        // Anonymous sign-ups and e-mail sign-in attempts per client address and minute; 0: no
        // limit.
        std::size_t signInsPerMinute = 30;
        std::string seedVersion;
        // Serve from the shared PostgreSQL database (a libpq connection text; empty: the PG*
        // variables, PGSERVICEFILE and PGPASSFILE) instead of the SQLite files in dataDir.
        std::optional<std::string> postgres;
        // Peers whose X-Forwarded-For header names the client: the proxy in front.
        std::vector<std::string> trustedProxies;
        // PostgreSQL only: the storage connections of this process (its LISTEN connection
        // comes on top), and how long a stream's place outlives its process.
        std::size_t pgConnections = 5;
        std::chrono::milliseconds streamLeaseTtl{30000};
    };

    Backend(Settings settings, FunctionRegistry& functions);

    // Opens (and creates) the stores in the data folder, or the shared PostgreSQL database at
    // this build's schema, and seeds an empty Common database. Throws StorageError.
    void open();

    Database& database(DatabaseKind kind);
    // The random id every file of this store carries; fixed once open() returned.
    const std::string& storeId() const { return storeId_; }
    AuthService& auth() { return auth_; }
    FunctionRegistry& functions() { return functions_; }
    const Settings& settings() const { return settings_; }
    std::chrono::system_clock::time_point now() const;
    std::string timeText() const { return settings_.time.format(now()); }

    // A place for an event stream of `uid` (empty: no token, counted by the client's
    // `address`), held for as long as the stream is open; null when that quota or the total is
    // used up, or the shared count cannot be reached.
    std::shared_ptr<void> openStream(const std::string& uid, const std::string& address);
    std::size_t openStreams() const;
    // Ends the streams opened with the tokens of `session`.
    void closeSessionStreams(const std::string& session);

    // Counts one anonymous sign-up or e-mail attempt from `address`; false when its budget
    // for the minute is spent. On PostgreSQL the budgets are shared by every process.
    bool allowSignIn(const std::string& address);

    // The client's address: the peer's, or, when the peer is a trusted proxy, the last address
    // in X-Forwarded-For that is not one of the trusted proxies.
    std::string clientAddress(const std::string& peer, const std::string& forwardedFor) const;

    // Ends every stream and refuses new ones; once it returns no event is delivered.
    void beginStop();
    bool stopping() const { return stopping_.load(); }

    static std::filesystem::path FileOf(const std::filesystem::path& dataDir, DatabaseKind kind);
    static std::filesystem::path AuthFile(const std::filesystem::path& dataDir);
    // Every SQLite file of the store in a data folder.
    static std::vector<std::filesystem::path> StoreFiles(const std::filesystem::path& dataDir);
    // The folder is made with mode 0700 when missing.
    static void EnsureDataDir(const std::filesystem::path& dataDir);

private:
    struct StreamPlace;
    void closeStream(const StreamPlace& place);
    void openShared(const std::string& conninfo);
    void closeLocalSessionStreams(const std::string& session);
    bool allowSharedSignIn(const std::string& address, double capacity);

    Settings settings_;
    std::string storeId_;
    FunctionRegistry& functions_;
    Database common_{"common"};
    Database user_{"user"};
    Database ranking_{"ranking"};
    AuthService auth_;
    mutable std::mutex streamsMutex_;
    std::size_t openStreams_ = 0;
    // SQLite only: open streams by player and, without a token, by client address.
    std::unordered_map<std::string, std::size_t> streamsByUid_;
    std::unordered_map<std::string, std::size_t> anonymousByAddress_;
    std::mutex rateMutex_;
    struct Budget {
        double tokens = 0;
        std::chrono::system_clock::time_point at;
    };
    std::unordered_map<std::string, Budget> budgets_;
    std::atomic<bool> stopping_{false};
    // PostgreSQL only: the storage connections, the process's LISTEN connection, the
    // sign-in budgets and sign-out notices, the shared stream quotas; the name of this process
    // in notices.
    std::shared_ptr<PgPool> pool_;
    std::unique_ptr<PgListener> listener_;
    std::mutex sharedMutex_;
    std::unique_ptr<SqlConnection> shared_;
    std::string origin_;
    std::unique_ptr<StreamLeases> leases_;
};

} // namespace server
