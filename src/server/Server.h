#pragma once
#include "server/FunctionRegistry.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The game's backend: the Common, User and Ranking databases, sign-in, callable functions and
// the server time over HTTP on one port. Usable in-process (the game and the tests embed it,
// with small pools) and by poptower-server (pools of the machine's size).
class Server {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::string host = "127.0.0.1";
        int port = 0; // 0 picks a free port
        std::string timeZone = "UTC";
        // The Play Games signing secret; "<dataDir>/playgames.secret" when empty.
        std::filesystem::path playGamesSecretFile;
        std::chrono::seconds accessTokenLifetime{3600};
        std::chrono::seconds refreshTokenLifetime{std::chrono::hours(24 * 90)};
        // Comment lines keep idle event streams open and find closed ones.
        std::chrono::milliseconds keepAliveInterval{10000};

        // Threads for connections and for store work (0: one per core).
        std::size_t ioThreads = 2;
        std::size_t storeThreads = 2;

        // Request limits. A body over maxBodyBytes answers 413, headers over maxHeaderBytes 431;
        // bodies over the other limits answer 400.
        std::size_t maxHeaderBytes = 16 * 1024;
        std::size_t maxBodyBytes = 1024 * 1024;
        std::size_t maxBodyDepth = 64;
        std::size_t maxBodyKeys = 100000;
        std::size_t maxKeyBytes = 32 * 1024;
        // Children of one object in a body, and of one object below "users/<uid>".
        std::size_t maxChildren = 10000;

        // Deadlines: a request arrives whole, each write completes, an idle kept-alive
        // connection closes.
        std::chrono::milliseconds requestTimeout{10000};
        std::chrono::milliseconds writeTimeout{10000};
        std::chrono::milliseconds idleTimeout{5000};
        std::size_t maxConnections = 10000;

        // Event streams: in all, per signed-in player, without a token per client address
        // (Common only).
        std::size_t maxStreams = 10000;
        std::size_t maxStreamsPerPlayer = 64;
        std::size_t maxAnonymousStreams = 32;

        // Anonymous sign-ups and e-mail sign-in attempts per client address and minute (0: no
        // limit).
        std::size_t signInsPerMinute = 30;

        // Serve from the shared PostgreSQL database instead of the SQLite files in dataDir: a
        // libpq connection text, empty for the PG* variables, PGSERVICEFILE and PGPASSFILE
        // (so a password never appears on a command line). dataDir may then stay empty when
        // playGamesSecretFile is given; every process behind one address needs the same one.
        std::optional<std::string> postgres;
        // Peers whose X-Forwarded-For names the client (the proxy in front of the processes).
        std::vector<std::string> trustedProxies;
        // PostgreSQL only: storage connections of this process (one LISTEN connection comes on
        // top), and how long the stream places of a process that died stay taken.
        std::size_t pgConnections = 5;
        std::chrono::milliseconds streamLeaseTtl{30000};

        // The value "aosVer" that an empty Common database is seeded with.
        std::string seedVersion = POPTOWER_VERSION;
        // The server's clock; the system clock when empty.
        std::function<std::chrono::system_clock::time_point()> clock;
    };

    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the stores and starts serving; the bound port, or 0 with error() set.
    int Start(const Options& options);
    // Ends the event streams, lets running requests finish and closes the stores.
    void Stop();

    bool IsRunning() const;
    int Port() const;
    // "http://host:port"
    std::string BaseUrl() const;
    const std::string& error() const;

    // Functions may be added and removed while the server runs.
    FunctionRegistry& Functions();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace server
