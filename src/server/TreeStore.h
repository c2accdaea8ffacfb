#pragma once
#include "server/ChildQuery.h"
#include "server/Path.h"
#include "server/TreeValue.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace server {

// A storage engine failed (a file, a connection, a statement). The request fails whole.
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The engine gave up a transaction because it ran into another one (PostgreSQL's
// serialisation failures and deadlocks): running it again from the start is expected to work.
struct StorageConflict : StorageError {
    using StorageError::StorageError;
};

// What the store holds for one path, as stored text: read under the caller's lock and made into
// JSON after it (JsonTree::Assemble), so a wide value is never built while others wait.
struct TreeRows {
    std::optional<std::string> leaf;                        // a leaf at the path
    std::vector<std::pair<std::string, std::string>> below; // relative key, value text
    std::optional<std::pair<std::string, Path>> above;      // a leaf above: text, rest
};

// One JSON tree kept as one row per leaf keyed by its path text, so a subtree is one range of
// keys in byte order. Database runs every call of one store under its own lock; writes happen
// only between begin() and commit()/rollback(). Implemented on SQLite (the embedded default)
// and on PostgreSQL (the standalone server shared by several processes).
class TreeStore {
public:
    virtual ~TreeStore() = default;

    // Reads see one committed state, also when the engine lets other writers in between calls.
    virtual TreeRows readRows(const Path& path) = 0;
    // What a query of the children of `path` needs, in one committed state: at least the rows
    // of the children it selects (ChildQuery::apply orders and cuts them), or all of readRows.
    virtual TreeRows readQueryRows(const Path& path, const ChildQuery& query) {
        (void)query;
        return readRows(path);
    }
    // The children of the branch at `path`, counted up to `limit` + 1.
    virtual std::size_t countChildren(const Path& path, std::size_t limit) = 0;
    // Something is stored at or below `path`.
    virtual bool holds(const Path& path) = 0;
    // Replaces what `path` holds by `value` (already normalised; nullopt removes). A leaf above
    // `path` is replaced by the branch the value needs.
    virtual void replace(const Path& path, const std::optional<Json>& value) = 0;
    virtual bool empty() = 0;

    // A write transaction. Every call may throw StorageError; StorageConflict means the whole
    // transaction (reads included) is to run again.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // A subtree a write transaction keeps other processes' overlapping writes out of until it
    // ends: all of them when exclusive, else only those at or above the path.
    struct WriteLock {
        Path path;
        bool exclusive = true;
    };
    // Called first in a write transaction, with the locks in path order. Stores that serialise
    // every writer anyway need not do anything.
    virtual void lock(const std::vector<WriteLock>& locks) { (void)locks; }

    // Called inside a write transaction with the paths it wrote, before commit: a store shared
    // by several processes tells the others here, so they learn of it exactly when it commits.
    virtual void announce(const std::vector<Path>& written) { (void)written; }

    // A number that moves when another connection committed to this store, for stores that
    // have no way to tell (nullopt: the store announces its writes instead).
    virtual std::optional<std::int64_t> outsideVersion() { return std::nullopt; }
};

} // namespace server
