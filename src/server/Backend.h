#pragma once
#include "server/AccessRules.h"
#include "server/AuthService.h"
#include "server/Database.h"
#include "server/FunctionRegistry.h"
#include "server/ServerTime.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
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
        std::size_t maxStreams = 448;
        std::string seedVersion;
    };

    Backend(Settings settings, FunctionRegistry& functions);

    // Opens (and creates) the stores in the data folder and seeds an empty Common database.
    // Throws SqliteError.
    void open();

    Database& database(DatabaseKind kind);
    // The random id every file of this store carries; fixed once open() returned.
    const std::string& storeId() const { return storeId_; }
    AuthService& auth() { return auth_; }
    FunctionRegistry& functions() { return functions_; }
    const Settings& settings() const { return settings_; }
    std::chrono::system_clock::time_point now() const;
    std::string timeText() const { return settings_.time.format(now()); }

    // Event streams: counted so they never take every worker.
    bool tryOpenStream();
    void closeStream();
    std::size_t openStreams() const { return openStreams_.load(); }

    // Ends every stream and refuses new ones.
    void beginStop();
    bool stopping() const { return stopping_.load(); }

    static std::filesystem::path FileOf(const std::filesystem::path& dataDir, DatabaseKind kind);
    static std::filesystem::path AuthFile(const std::filesystem::path& dataDir);
    // Every SQLite file of the store in a data folder.
    static std::vector<std::filesystem::path> StoreFiles(const std::filesystem::path& dataDir);
    // The folder is made with mode 0700 when missing.
    static void EnsureDataDir(const std::filesystem::path& dataDir);

private:
    Settings settings_;
    std::string storeId_;
    FunctionRegistry& functions_;
    Database common_{"common"};
    Database user_{"user"};
    Database ranking_{"ranking"};
    AuthService auth_;
    std::atomic<std::size_t> openStreams_{0};
    std::atomic<bool> stopping_{false};
};

} // namespace server
