/*
 * Stores a JSON tree as rows of leaf path and value text, and builds JSON back from them. A read
 * collects the rows around a path and Assemble turns them into one value; a write deletes whatever
 * overlaps the path, then inserts one row per leaf. The prepared statements are shared between
 * calls, so a stepped statement has to be reset before its next use and calls must not overlap.
 */
#include "server/JsonTree.h"

#include "server/TreeRowsRead.h"

#include <map>
#include <memory>
#include <string_view>

namespace server {
namespace {

// Branches are assembled in tree order before they become JSON objects.
struct Node {
    std::optional<Json> leaf;
    // Path text order is not tree order: "a-b/x" sorts between "a" and "a/c" because "-" is below
    // "/". The map therefore sorts the keys level by level.
    std::map<std::string, std::unique_ptr<Node>, TreeValue::KeyOrder> children;

    Node& at(const std::string& key) {
        auto& slot = children[key];
        if (!slot) {
            slot = std::make_unique<Node>();
        }
        return *slot;
    }

    Json toJson() {
        // A leaf wins over children. It is moved out, so a node can be converted only once.
        if (leaf) {
            return std::move(*leaf);
        }
        Json out = Json::object();
        for (auto& [key, child] : children) {
            TreeValue::AppendMember(out, key, child->toJson());
        }
        return out;
    }
};

// Splits a stored relative key ("a/b/c") into its segments.
void AddRow(Node& root, std::string_view relative, std::string valueText) {
    Node* node = &root;
    std::size_t start = 0;
    // Each turn goes one level down and creates the node if needed: "a/b" leads to "a", then "b",
    // where the parsed text becomes the leaf.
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

// The rows below `path` ("all" at the root): every key below "p" lies in ["p/", "p0"), "0" being
// the byte after "/".
void VisitBelow(SqliteStatement& all, SqliteStatement& range, const Path& path,
                const TreeRowVisitor& visit) {
    SqliteStatement& rows = path.isRoot() ? all : range;
    if (!path.isRoot()) {
        const std::string key = path.text();
        rows.bind(1, key + "/").bind(2, key + "0");
    }
    // The guard resets the statement when visit stops the loop early and also when it throws, so
    // the next bind finds it ready.
    struct Reset {
        SqliteStatement& statement;
        ~Reset() { statement.reset(); }
    } reset{rows};
    while (rows.step() && visit(rows.text(0), rows.text(1))) {
    }
}

} // namespace

JsonTree::JsonTree(SqliteConnection& connection) : connection_(connection) {
    // The table must exist before the statements are prepared, since SQLite resolves table names
    // then. WITHOUT ROWID stores the rows in path order, which keeps a subtree together.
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
    anyBelow_ = connection_.prepare(
        "SELECT 1 FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3) LIMIT 1");
}

JsonTree::Rows JsonTree::readRows(const Path& path) {
    return ReadTreeRows(
        path,
        [this](const std::string& key) {
            std::optional<std::string> value;
            selectExact_.bind(1, key);
            if (selectExact_.step()) {
                value = selectExact_.text(0);
            }
            selectExact_.reset();
            return value;
        },
        [this](const Path& below, const TreeRowVisitor& visit) {
            VisitBelow(selectAll_, selectRange_, below, visit);
        });
}

std::optional<Json> JsonTree::Assemble(Rows rows) {
    if (rows.leaf && rows.below.empty()) {
        return Json::parse(*rows.leaf);
    }
    if (!rows.below.empty()) {
        Node root;
        if (rows.leaf) {
            root.leaf = Json::parse(*rows.leaf);
        }
        for (auto& [relative, text] : rows.below) {
            AddRow(root, relative, std::move(text));
        }
        return root.toJson();
    }
    // With no row at or below the path, the value can still lie inside a leaf stored higher up, so
    // Descend looks for it there.
    if (rows.above) {
        return TreeValue::Descend(Json::parse(rows.above->first), rows.above->second);
    }
    return std::nullopt;
}

std::size_t JsonTree::countChildren(const Path& path, std::size_t limit) {
    return CountTreeChildren(path, limit, [this](const Path& below, const TreeRowVisitor& visit) {
        VisitBelow(selectAll_, selectRange_, below, visit);
    });
}

bool JsonTree::holds(const Path& path) {
    if (path.isRoot()) {
        return !empty();
    }
    const std::string key = path.text();
    // A leaf higher up does not count: with only "a" stored, "a/b" is not held.
    anyBelow_.bind(1, key).bind(2, key + "/").bind(3, key + "0");
    bool found = anyBelow_.step();
    anyBelow_.reset();
    return found;
}

void JsonTree::replace(const Path& path, const std::optional<Json>& value) {
    const std::string key = path.text();
    if (path.isRoot()) {
        deleteAll_.run();
    } else {
        // A path cannot be both leaf and branch, so a leaf at any ancestor has to go. For "a/b/c"
        // the deletes name "", "a" and "a/b"; depth 0 is the root's own row.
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
    // Only objects are split; an array or scalar is stored whole. Under "a", {"b":1,"c":{"d":2}}
    // gives "a/b" = 1 and "a/c/d" = 2, while an empty object gives no row.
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

SqliteTree::SqliteTree(const std::filesystem::path& file) {
    connection_.open(file);
    tree_ = std::make_unique<JsonTree>(connection_);
}

std::optional<std::int64_t> SqliteTree::outsideVersion() {
    // SQLite changes this number when another connection commits, not for commits made here, so it
    // has meaning only next to an earlier reading from this same connection.
    auto statement = connection_.prepare("PRAGMA data_version");
    statement.step();
    return statement.integer(0);
}

} // namespace server
