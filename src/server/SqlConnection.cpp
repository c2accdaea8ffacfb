/*
 * Puts SQLite and PostgreSQL behind one statement and connection interface, so callers write a
 * single SQL text with numbered "?1" placeholders. The SQLite side passes each call on to one open
 * connection. The PostgreSQL side collects bound values as text and sends them when the statement
 * runs, over a connection leased from a pool or the one its open transaction holds. Statements
 * keep a reference to the connection that prepared them and must not outlive it.
 */
#include "server/SqlConnection.h"

#include "server/PgPool.h"
#include "server/Postgres.h"
#include "server/Sqlite.h"

#include <optional>
#include <vector>

namespace server {
namespace {

class SqliteSqlStatement : public SqlStatement {
public:
    SqliteSqlStatement(SqliteConnection& connection, std::string_view sql)
        : connection_(connection), statement_(connection.prepare(sql)) {}
    SqlStatement& bind(int index, std::string_view text) override {
        statement_.bind(index, text);
        return *this;
    }
    SqlStatement& bindBlob(int index, const void* data, std::size_t size) override {
        statement_.bindBlob(index, data, size);
        return *this;
    }
    SqlStatement& bind(int index, std::int64_t value) override {
        statement_.bind(index, value);
        return *this;
    }
    bool step() override { return statement_.step(); }
    int run() override {
        statement_.run();
        // SQLite keeps the count per connection, so it is read right after the run, before another
        // statement can replace it.
        return connection_.changes();
    }
    void reset() override { statement_.reset(); }
    std::string text(int column) const override { return statement_.text(column); }
    std::int64_t integer(int column) const override { return statement_.integer(column); }

private:
    SqliteConnection& connection_;
    SqliteStatement statement_;
};

class SqliteSql : public SqlConnection {
public:
    explicit SqliteSql(const std::filesystem::path& file) { connection_.open(file); }
    std::unique_ptr<SqlStatement> prepare(std::string_view sql) override {
        return std::make_unique<SqliteSqlStatement>(connection_, sql);
    }
    // IMMEDIATE takes the write lock at the start, so a transaction that reads first cannot fail
    // later when it turns to writing.
    void begin() override { connection_.exec("BEGIN IMMEDIATE"); }
    void commit() override { connection_.exec("COMMIT"); }
    void rollback() override { connection_.exec("ROLLBACK"); }
    void script(std::string_view sql) override { connection_.exec(sql); }

private:
    SqliteConnection connection_;
};

// "?3" becomes "$3"; the texts are the server's constants and hold no quoted "?".
std::string PgPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    for (char c : sql) {
        // Only the one character changes and the number after it stays, so each placeholder in the
        // SQL has to carry its number.
        out += c == '?' ? '$' : c;
    }
    return out;
}

class PgSql;

// Runs on the first step() with the values bound so far, so reusing it costs no preparing.
class PgSqlStatement : public SqlStatement {
public:
    PgSqlStatement(PgSql& connection, std::string_view sql)
        : connection_(connection), sql_(PgPlaceholders(sql)) {}
    SqlStatement& bind(int index, std::string_view text) override {
        // The text is copied, so the caller's buffer may go away before the statement runs.
        slot(index) = std::string(text);
        return *this;
    }
    SqlStatement& bindBlob(int index, const void* data, std::size_t size) override {
        // bytea's text form: "\x" and two hex digits a byte.
        static const char hex[] = "0123456789abcdef";
        // The bytes 0x00 0x1f become "\x001f", high half first; a size of 0 leaves just "\x", an
        // empty blob.
        std::string text = "\\x";
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            text += hex[bytes[i] >> 4];
            text += hex[bytes[i] & 15];
        }
        slot(index) = std::move(text);
        return *this;
    }
    SqlStatement& bind(int index, std::int64_t value) override {
        slot(index) = std::to_string(value);
        return *this;
    }
    bool step() override;
    int run() override;
    // Drops the rows but keeps the bound values, so the next step() runs the SQL again with
    // whatever was not bound anew.
    void reset() override { result_.reset(); }
    // Valid only after a step() that returned true; before that there is no result or no current
    // row.
    std::string text(int column) const override { return result_->text(row_, column); }
    std::int64_t integer(int column) const override {
        return std::stoll(result_->text(row_, column));
    }

private:
    // Indexes start at 1: binding index 3 first grows the list to three and fills the last place,
    // leaving the two before it empty until they are bound.
    std::optional<std::string>& slot(int index) {
        if (params_.size() < static_cast<std::size_t>(index)) {
            params_.resize(static_cast<std::size_t>(index));
        }
        return params_[static_cast<std::size_t>(index - 1)];
    }

    PgSql& connection_;
    const std::string sql_;
    std::vector<std::optional<std::string>> params_;
    std::optional<PgResult> result_;
    int row_ = -1;
};

// Statements borrow a pooled connection for each run; a transaction keeps one from begin() to
// commit() or rollback(). A result is read after its connection went back.
class PgSql : public SqlConnection {
public:
    explicit PgSql(std::shared_ptr<PgPool> pool) : pool_(std::move(pool)) {}
    std::unique_ptr<SqlStatement> prepare(std::string_view sql) override {
        return std::make_unique<PgSqlStatement>(*this, sql);
    }
    void begin() override {
        PgPool::Lease lease = pool_->acquire();
        // If BEGIN throws, the lease ends with this scope and no transaction is recorded.
        lease->exec("BEGIN");
        transaction_.emplace(std::move(lease));
    }
    void commit() override { end("COMMIT"); }
    void rollback() override { end("ROLLBACK"); }
    void script(std::string_view sql) override { exec(sql, {}); }

    PgResult exec(std::string_view sql, const std::vector<std::optional<std::string>>& params) {
        // Inside a transaction the statement must use the held connection, because another one
        // would neither see its uncommitted changes nor be rolled back with it.
        if (transaction_) {
            return (*transaction_)->exec(sql, params);
        }
        PgPool::Lease lease = pool_->acquire();
        return lease->exec(sql, params);
    }

private:
    void end(std::string_view sql) {
        // The lease is taken out before the SQL is sent, so even a failing COMMIT gives the
        // connection back. A rollback() after that finds no transaction and throws.
        std::optional<PgPool::Lease> lease = std::move(transaction_);
        // A moved-from optional still counts as filled, so it has to be cleared by hand.
        transaction_.reset();
        if (!lease) {
            throw StorageError(std::string(sql) + " without a transaction");
        }
        (*lease)->exec(sql);
    }

    std::shared_ptr<PgPool> pool_;
    // Shared by the statements of this object: whatever runs while it is set becomes part of the
    // transaction.
    std::optional<PgPool::Lease> transaction_;
};

bool PgSqlStatement::step() {
    // The first call fetches the result and later calls only move on: with two rows it returns
    // true, true, false. Values bound in between have no effect until reset().
    if (!result_) {
        result_.emplace(connection_.exec(sql_, params_));
        row_ = -1;
    }
    return ++row_ < result_->rows();
}

int PgSqlStatement::run() {
    // Runs the SQL each time, even if step() has already done so, and drops any rows still held
    // from it.
    int changed = connection_.exec(sql_, params_).changes();
    reset();
    return changed;
}

} // namespace

std::unique_ptr<SqlConnection> SqlConnection::OpenSqlite(const std::filesystem::path& file) {
    return std::make_unique<SqliteSql>(file);
}

std::unique_ptr<SqlConnection> SqlConnection::OpenPostgres(std::shared_ptr<PgPool> pool) {
    return std::make_unique<PgSql>(std::move(pool));
}

std::unique_ptr<SqlConnection> SqlConnection::OpenPostgres(const std::string& conninfo) {
    // The pool belongs to the returned connection alone and ends with it.
    return OpenPostgres(std::make_shared<PgPool>(conninfo, 1));
}

} // namespace server
