#pragma once
#include "server/TreeStore.h"

#include <functional>
#include <optional>
#include <string>

namespace server {

// The read rules every TreeStore shares, over the store's own two queries.
//   exact(key): the value text of the row keyed `key`, if any;
//   below(path, visit): visits each (key, value text) row of the subtree below `path` (every row
//   at the root), in any order, until visit returns false.
using TreeRowVisitor = std::function<bool(std::string key, std::string value)>;
using TreeExactRow = std::function<std::optional<std::string>(const std::string& key)>;
using TreeRowsBelow = std::function<void(const Path& path, const TreeRowVisitor& visit)>;

// A leaf at the path, else the rows below it, else a leaf above it (an array, or a scalar
// where a branch was asked for).
TreeRows ReadTreeRows(const Path& path, const TreeExactRow& exact, const TreeRowsBelow& below);

// The distinct children of the branch at `path`, counted up to `limit` + 1. A child's rows need
// not sit together ("a-b" sorts between "a" and "a/x"), so first keys are counted.
std::size_t CountTreeChildren(const Path& path, std::size_t limit, const TreeRowsBelow& below);

} // namespace server
