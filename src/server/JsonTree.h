#pragma once
#include "server/Path.h"
#include "server/Sqlite.h"
#include "server/TreeStore.h"
#include "server/TreeValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

// A JSON tree kept in one SQLite table, one row per leaf keyed by its path text. A subtree
// is a range of keys, so reading it or replacing it is one index range; branches exist only
// through their leaves. The caller holds the transaction and serialises access.
class JsonTree {
public:
    // Creates the table when missing.
    explicit JsonTree(SqliteConnection& connection);

    using Rows = TreeRows;
    Rows readRows(const Path& path);
    static std::optional<Json> Assemble(Rows rows);
    std::optional<Json> read(const Path& path) { return Assemble(readRows(path)); }

    // The children of the branch at `path`, counted up to `limit` + 1.
    std::size_t countChildren(const Path& path, std::size_t limit);
    // Something is stored at or below `path`.
    bool holds(const Path& path);
    // Replaces what `path` holds by `value` (already normalised; nullopt removes). A leaf above
    // `path` is replaced by the branch the value needs.
    void replace(const Path& path, const std::optional<Json>& value);
    bool empty();

private:
    void insertLeaves(const std::string& prefix, const Json& value);

    SqliteConnection& connection_;
    SqliteStatement selectExact_;
    SqliteStatement selectRange_;
    SqliteStatement selectAll_;
    SqliteStatement deleteExact_;
    SqliteStatement deleteRange_;
    SqliteStatement deleteAll_;
    SqliteStatement insert_;
    SqliteStatement any_;
    SqliteStatement anyBelow_;
};

// The tree in its own SQLite file (the embedded server's store): one connection, writes in
// BEGIN IMMEDIATE transactions, and other processes' commits seen through data_version.
class SqliteTree : public TreeStore {
public:
    // Throws SqliteError when the file cannot be opened.
    explicit SqliteTree(const std::filesystem::path& file);

    TreeRows readRows(const Path& path) override { return tree_->readRows(path); }
    std::size_t countChildren(const Path& path, std::size_t limit) override {
        return tree_->countChildren(path, limit);
    }
    bool holds(const Path& path) override { return tree_->holds(path); }
    void replace(const Path& path, const std::optional<Json>& value) override {
        tree_->replace(path, value);
    }
    bool empty() override { return tree_->empty(); }
    void begin() override { connection_.exec("BEGIN IMMEDIATE"); }
    void commit() override { connection_.exec("COMMIT"); }
    void rollback() override { connection_.exec("ROLLBACK"); }
    std::optional<std::int64_t> outsideVersion() override;

private:
    SqliteConnection connection_;
    std::unique_ptr<JsonTree> tree_;
};

} // namespace server
