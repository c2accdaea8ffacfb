#pragma once
#include "server/Path.h"
#include "server/Sqlite.h"
#include "server/TreeValue.h"

#include <optional>

namespace server {

// A JSON tree kept in one SQLite table, one row per leaf keyed by its path text. A subtree
// is a range of keys, so reading it or replacing it is one index range; branches exist only
// through their leaves. The caller holds the transaction and serialises access.
class JsonTree {
public:
    // Creates the table when missing.
    explicit JsonTree(SqliteConnection& connection);

    std::optional<Json> read(const Path& path);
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
};

} // namespace server
