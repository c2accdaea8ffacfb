#pragma once
#include "server/TreeStore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace server {

class PgPool;

// A prepared statement of either engine: values bound by 1-based index (`?1` in the SQL
// text), rows read by 0-based column. The statement texts are the server's own constants,
// written in the SQL both engines speak; outside values only ever travel as bound values.
class SqlStatement {
public:
    virtual ~SqlStatement() = default;
    virtual SqlStatement& bind(int index, std::string_view text) = 0;
    virtual SqlStatement& bindBlob(int index, const void* data, std::size_t size) = 0;
    virtual SqlStatement& bind(int index, std::int64_t value) = 0;
    SqlStatement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    SqlStatement& bind(int index, const std::string& text) {
        return bind(index, std::string_view(text));
    }
    // Advances to the next row: true while a row is there. Throws StorageError.
    virtual bool step() = 0;
    // Runs a statement that yields no rows, then resets it; the rows it changed.
    virtual int run() = 0;
    // Back to before the first row; the bound values stay.
    virtual void reset() = 0;
    virtual std::string text(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
};

// A connection of either engine, for the tables beside the trees (accounts and tokens).
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual std::unique_ptr<SqlStatement> prepare(std::string_view sql) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // A SQLite file (the tables are made by their owner).
    static std::unique_ptr<SqlConnection> OpenSqlite(const std::filesystem::path& file);
    // A PostgreSQL database through the process's pool (the tables are made by `admin
    // migrate`).
    static std::unique_ptr<SqlConnection> OpenPostgres(std::shared_ptr<PgPool> pool);
    // One with a connection of its own (the administrator's command).
    static std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo);

    // Runs statements that take no values (the embedded store sets its tables up so).
    virtual void script(std::string_view sql) = 0;
};

// A write transaction, rolled back unless commit() ran.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection& connection) : connection_(connection) {
        connection_.begin();
    }
    ~SqlTransaction() {
        if (!done_) {
            try {
                connection_.rollback();
            } catch (const StorageError&) {
            }
        }
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void commit() {
        connection_.commit();
        done_ = true;
    }

private:
    SqlConnection& connection_;
    bool done_ = false;
};

} // namespace server
