/*
 * Answers a read from the store's two queries by precedence: an exact row, then the subtree's
 * rows, then the nearest ancestor leaf. An empty result means none of the three exists. The child
 * count uses only the subtree query.
 */
#include "server/TreeRowsRead.h"

#include <string_view>
#include <unordered_set>

namespace server {

TreeRows ReadTreeRows(const Path& path, const TreeExactRow& exact, const TreeRowsBelow& below) {
    TreeRows rows;
    const std::string key = path.text();
    if (!path.isRoot()) {
        if (auto leaf = exact(key)) {
            rows.leaf = std::move(leaf);
            return rows;
        }
    }
    // Rows carry full keys: for path "a/b" skip is 4, so "a/b/c/d" is kept as "c/d".
    const std::size_t skip = path.isRoot() ? 0 : key.size() + 1;
    below(path, [&](std::string rowPath, std::string value) {
        if (path.isRoot() && rowPath.empty()) {
            rows.leaf = std::move(value); // the whole database is one leaf
        } else {
            rows.below.emplace_back(rowPath.substr(skip), std::move(value));
        }
        return true;
    });
    if (rows.leaf || !rows.below.empty()) {
        return rows;
    }
    // Nearest ancestor first: "a/b/c" tries "a/b", then "a", then the path without segments.
    for (std::size_t depth = path.depth(); depth-- > 0;) {
        Path above(std::vector<std::string>(
            path.segments().begin(), path.segments().begin() + static_cast<std::ptrdiff_t>(depth)));
        if (auto leaf = exact(above.text())) {
            rows.above.emplace(std::move(*leaf), above.relativeOf(path));
            return rows;
        }
    }
    return rows;
}

std::size_t CountTreeChildren(const Path& path, std::size_t limit, const TreeRowsBelow& below) {
    const std::size_t skip = path.isRoot() ? 0 : path.text().size() + 1;
    std::unordered_set<std::string> children;
    below(path, [&](std::string rowPath, std::string) {
        std::string_view relative =
            std::string_view(rowPath).substr(std::min(skip, rowPath.size()));
        children.emplace(relative.substr(0, relative.find('/')));
        // The visit ends at the first child past the limit: with limit 2, a result of 3 means
        // "more than 2".
        return children.size() <= limit;
    });
    return children.size();
}

} // namespace server
