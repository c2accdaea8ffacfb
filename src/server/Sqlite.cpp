/*
 * Wraps SQLite's C interface in move-only statements, a connection and a scoped write transaction,
 * and reports failed opens, prepares, binds, steps and execs as SqliteError. A connection is
 * opened first and then prepares statements, which keep its raw handle for their error messages.
 * Values are bound, rows are read through step() and the column getters, and reset() readies the
 * statement for another round. A transaction sends its BEGIN, COMMIT and ROLLBACK through the same
 * connection, so it covers whatever statements run there meanwhile.
 */
#include "server/Sqlite.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <utility>

namespace server {
namespace {

// The message belongs to the connection's latest failed call, so call this before another call on
// `db` replaces it.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
    // The size is passed, so `sql` needs no terminating null. Only the first statement in it is
    // compiled.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        Fail(db, "prepare");
    }
}

SqliteStatement::~SqliteStatement() {
    if (stmt_ != nullptr) {
        sqlite3_finalize(stmt_);
    }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Without this test a self-move would finalize the statement and then keep the dead pointer.
    if (this != &other) {
        if (stmt_ != nullptr) {
            sqlite3_finalize(stmt_);
        }
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away before
    // step().
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail(db_, "bind");
    }
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const void* data, std::size_t size) {
    if (sqlite3_bind_blob(stmt_, index, data, static_cast<int>(size), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        Fail(db_, "bind");
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
        Fail(db_, "bind");
    }
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) {
        Fail(db_, "bind");
    }
    return *this;
}

bool SqliteStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Ends the failed run so that the statement does not stay active; the reset keeps the error
    // for Fail to report.
    sqlite3_reset(stmt_);
    Fail(db_, "step");
}

void SqliteStatement::run() {
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    // Bindings go back to NULL, so each value must be bound again before the next run.
    sqlite3_clear_bindings(stmt_);
}

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its length, since fetching may convert the value and the length
    // must be that of the converted form. NULL reads as an empty string; isNull() tells them
    // apart.
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string();
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteConnection::~SqliteConnection() {
    close();
}

void SqliteConnection::open(const std::filesystem::path& file) {
    close();
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // once.
    int rc =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails; its message is copied before
        // close() frees it.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        throw SqliteError("open " + file.string() + ": " + message);
    }
    // Accounts and records are the players' own; the WAL files take the same mode.
    ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
    // Waits up to 10 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);
    // SQLite reads the file only here; a damaged or foreign file fails now, and the message
    // must say which of the stores it is.
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
        exec("SELECT count(*) FROM sqlite_master");
    } catch (const SqliteError& e) {
        close();
        throw SqliteError(file.string() + ": " + e.what());
    }
}

void SqliteConnection::close() {
    if (db_ != nullptr) {
        // The v2 close waits for unfinalized statements, so one that outlives the connection can
        // still be finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteConnection::exec(std::string_view sql) {
    std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string error = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw SqliteError(error);
    }
}

int SqliteConnection::changes() const {
    return sqlite3_changes(db_);
}

SqliteStatement SqliteConnection::prepare(std::string_view sql) {
    return SqliteStatement(db_, sql);
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
    // Takes the write lock at once, so contention shows here and not at a later write.
    connection_.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (!done_) {
        try {
            connection_.exec("ROLLBACK");
        } catch (const SqliteError&) {
            // A failed statement may already have ended the transaction.
        }
    }
}

void SqliteTransaction::commit() {
    connection_.exec("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    done_ = true;
}

} // namespace server
