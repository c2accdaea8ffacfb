#pragma once
#include "server/TreeStore.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

// A failed PostgreSQL call; `state` is the five-letter SQLSTATE when the server sent one.
struct PgError : StorageError {
    PgError(const std::string& what, std::string sqlState)
        : StorageError(what), state(std::move(sqlState)) {}
    std::string state;
};

// Serialisation failure or deadlock: PostgreSQL rolled the transaction back, run it again.
struct PgConflict : StorageConflict {
    using StorageConflict::StorageConflict;
};

// A text[] parameter in PostgreSQL's array text form.
std::string PgTextArray(const std::vector<std::string>& items);

// The rows of one statement; texts by 0-based row and column.
class PgResult {
public:
    explicit PgResult(pg_result* result) : result_(result, &Free) {}
    int rows() const;
    std::string text(int row, int column) const;
    bool isNull(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE changed.
    int changes() const;

private:
    static void Free(pg_result* result);
    std::unique_ptr<pg_result, void (*)(pg_result*)> result_;
};

// One libpq connection. Every value travels as a separate parameter, never inside the SQL.
// Not thread-safe: its owner serialises the calls.
class PgConnection {
public:
    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // `conninfo` may be empty: libpq then reads the standard PG* variables, PGSERVICEFILE and
    // PGPASSFILE, so a password never has to appear on a command line. Throws PgError.
    void open(const std::string& conninfo);
    bool isOpen() const { return conn_ != nullptr; }
    // The connection to the server is lost (the next statement outside a transaction makes it
    // again).
    bool broken() const;
    // A transaction of ours is open on the server.
    bool inTransaction() const { return inTransaction_; }
    void close();

    // Runs one statement; `params` are bound as $1, $2, ... A connection that broke is made
    // again before a statement outside a transaction. Throws PgError (PgConflict for
    // serialisation failures and deadlocks).
    PgResult exec(std::string_view sql, const std::vector<std::optional<std::string>>& params = {});

    // LISTEN support: the socket to wait on, and the notifications that arrived
    // (channel, payload), read without blocking. Throws PgError when the connection broke.
    int socket() const;
    std::vector<std::pair<std::string, std::string>> takeNotifications();

    // The server process id of this connection (a process's own NOTIFYs carry it).
    int backendPid() const;

private:
    pg_conn* conn_ = nullptr;
    // Whether the server holds an open transaction of ours: a broken connection is made again
    // only outside one, so no statement of a lost transaction ever runs on its own.
    bool inTransaction_ = false;
};

} // namespace server
