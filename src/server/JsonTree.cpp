#include "server/JsonTree.h"

#include <map>
#include <memory>

namespace server {
namespace {

// Branches are assembled in tree order before they become JSON objects.
struct Node {
    std::optional<Json> leaf;
    std::map<std::string, std::unique_ptr<Node>, TreeValue::KeyOrder> children;

    Node& at(const std::string& key) {
        auto& slot = children[key];
        if (!slot) {
            slot = std::make_unique<Node>();
        }
        return *slot;
    }

    Json toJson() {
        if (leaf) {
            return std::move(*leaf);
        }
        Json out = Json::object();
        for (auto& [key, child] : children) {
            out[key] = child->toJson();
        }
        return out;
    }
};

// Splits a stored relative key ("a/b/c") into its segments.
void AddRow(Node& root, std::string_view relative, std::string valueText) {
    Node* node = &root;
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        node = &node->at(std::string(relative.substr(start, end - start)));
        start = end + 1;
    }
    node->leaf = Json::parse(valueText);
}

} // namespace

JsonTree::JsonTree(SqliteConnection& connection) : connection_(connection) {
    connection_.exec("CREATE TABLE IF NOT EXISTS nodes("
                     "path TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID");
    selectExact_ = connection_.prepare("SELECT value FROM nodes WHERE path = ?1");
    // Every key below "p" lies in ["p/", "p0"): "0" is the byte after "/".
    selectRange_ =
        connection_.prepare("SELECT path, value FROM nodes WHERE path >= ?1 AND path < ?2");
    selectAll_ = connection_.prepare("SELECT path, value FROM nodes");
    deleteExact_ = connection_.prepare("DELETE FROM nodes WHERE path = ?1");
    deleteRange_ = connection_.prepare("DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
    deleteAll_ = connection_.prepare("DELETE FROM nodes");
    insert_ = connection_.prepare("INSERT OR REPLACE INTO nodes(path, value) VALUES(?1, ?2)");
    any_ = connection_.prepare("SELECT 1 FROM nodes LIMIT 1");
}

std::optional<Json> JsonTree::read(const Path& path) {
    const std::string key = path.text();
    if (!path.isRoot()) {
        selectExact_.bind(1, key);
        if (selectExact_.step()) {
            std::string text = selectExact_.text(0);
            selectExact_.reset();
            return Json::parse(text);
        }
        selectExact_.reset();
    }

    Node root;
    bool found = false;
    SqliteStatement& range = path.isRoot() ? selectAll_ : selectRange_;
    if (!path.isRoot()) {
        range.bind(1, key + "/").bind(2, key + "0");
    }
    const std::size_t skip = path.isRoot() ? 0 : key.size() + 1;
    while (range.step()) {
        std::string rowPath = range.text(0);
        if (path.isRoot() && rowPath.empty()) {
            // The whole database is one leaf.
            root.leaf = Json::parse(range.text(1));
        } else {
            AddRow(root, std::string_view(rowPath).substr(skip), range.text(1));
        }
        found = true;
    }
    range.reset();
    if (found) {
        return root.toJson();
    }

    // A leaf above the path (an array, or a scalar where a branch was asked for).
    for (std::size_t depth = path.depth(); depth-- > 0;) {
        Path above(std::vector<std::string>(
            path.segments().begin(), path.segments().begin() + static_cast<std::ptrdiff_t>(depth)));
        selectExact_.bind(1, above.text());
        if (selectExact_.step()) {
            Json leaf = Json::parse(selectExact_.text(0));
            selectExact_.reset();
            return TreeValue::Descend(leaf, above.relativeOf(path));
        }
        selectExact_.reset();
    }
    return std::nullopt;
}

void JsonTree::replace(const Path& path, const std::optional<Json>& value) {
    const std::string key = path.text();
    if (path.isRoot()) {
        deleteAll_.run();
    } else {
        for (std::size_t depth = 0; depth < path.depth(); ++depth) {
            Path above(std::vector<std::string>(path.segments().begin(),
                                                path.segments().begin() +
                                                    static_cast<std::ptrdiff_t>(depth)));
            deleteExact_.bind(1, above.text()).run();
        }
        deleteExact_.bind(1, key).run();
        deleteRange_.bind(1, key + "/").bind(2, key + "0").run();
    }
    if (value) {
        insertLeaves(key, *value);
    }
}

void JsonTree::insertLeaves(const std::string& prefix, const Json& value) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            insertLeaves(prefix.empty() ? key : prefix + "/" + key, member);
        }
        return;
    }
    insert_.bind(1, prefix).bind(2, value.dump()).run();
}

bool JsonTree::empty() {
    bool any = any_.step();
    any_.reset();
    return !any;
}

} // namespace server
