#pragma once
#include "server/Path.h"
#include "server/Postgres.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server {

// The one LISTEN connection of a process on a shared PostgreSQL store: it hears every other
// process's committed writes (PgTree announces them) in commit order and hands them on, one
// call per notification. The process's own notifications are skipped: its writes reached its
// listeners already.
class PgListener {
public:
    struct Notice {
        std::string origin;
        std::string database;
        // Empty: anything in `database` may have changed (the writer's list was too long, or
        // the connection broke and notifications may be lost), so watched values are read again.
        std::vector<Path> paths;
        std::string signedOut; // or: the sign-in session that ended (its streams close)
    };
    using Handler = std::function<void(const Notice& notice)>;

    // Connects and LISTENs before it returns, so every write committed afterwards is heard.
    // Throws PgError.
    PgListener(std::string conninfo, std::string origin, std::vector<std::string> databases,
               Handler handler);
    ~PgListener();
    PgListener(const PgListener&) = delete;
    PgListener& operator=(const PgListener&) = delete;

    // The payload that tells the other processes a session signed out.
    static std::string SignOutPayload(const std::string& origin, const std::string& session);

    // Ends the thread; no handler call runs after it returns.
    void stop();

    // Reads a payload; nullopt for one this build did not send.
    static std::optional<Notice> Parse(const std::string& payload);

private:
    void connect();
    void loop();

    const std::string conninfo_;
    const std::string origin_;
    const std::vector<std::string> databases_;
    Handler handler_;
    PgConnection connection_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace server
