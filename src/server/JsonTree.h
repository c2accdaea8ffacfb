#pragma once
#include "server/Path.h"
#include "server/Sqlite.h"
#include "server/TreeValue.h"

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

    // What the store holds for one path, as stored text: read under the caller's lock, made
    // into JSON after it (Assemble), so a wide value is never built while others wait.
    struct Rows {
        std::optional<std::string> leaf;                        // a leaf at the path
        std::vector<std::pair<std::string, std::string>> below; // relative key, value text
        std::optional<std::pair<std::string, Path>> above;      // a leaf above: text, rest
    };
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

} // namespace server
