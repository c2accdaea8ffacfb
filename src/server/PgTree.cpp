#include "server/PgTree.h"

#include "server/TreeRowsRead.h"

namespace server {
namespace {

// Rows below "p" lie in ["p/", "p0"): "0" is the byte after "/".
std::string Below(const std::string& key) {
    return key + "/";
}
std::string AfterBelow(const std::string& key) {
    return key + "0";
}

// Leaves of a normalised value, as (path text, value text).
void Leaves(const std::string& prefix, const Json& value,
            std::vector<std::pair<std::string, std::string>>& out) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            Leaves(prefix.empty() ? key : prefix + "/" + key, member, out);
        }
        return;
    }
    out.emplace_back(prefix, value.dump());
}

} // namespace

PgTree::PgTree(const std::string& conninfo, std::string database, std::string origin)
    : database_(std::move(database)), origin_(std::move(origin)) {
    connection_.open(conninfo);
}

PgResult PgTree::range(const Path& path, const char* columns) {
    const std::string key = path.text();
    if (path.isRoot()) {
        return connection_.exec(std::string("SELECT ") + columns + " FROM tree_nodes WHERE db = $1",
                                {database_});
    }
    return connection_.exec(std::string("SELECT ") + columns +
                                " FROM tree_nodes WHERE db = $1 AND path >= $2 AND path < $3",
                            {database_, Below(key), AfterBelow(key)});
}

TreeRows PgTree::readRows(const Path& path) {
    if (inWrite_) {
        return readRowsInSnapshot(path);
    }
    // The reads below are several statements: one snapshot keeps them consistent. A read is
    // run again once on a new connection when the old one turns out to be lost.
    for (int attempt = 1;; ++attempt) {
        try {
            connection_.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
            TreeRows rows = readRowsInSnapshot(path);
            connection_.exec("COMMIT");
            return rows;
        } catch (const StorageError&) {
            try {
                connection_.exec("ROLLBACK");
            } catch (const StorageError&) {
            }
            if (attempt == 2 || !connection_.broken()) {
                throw;
            }
        }
    }
}

TreeRows PgTree::readRowsInSnapshot(const Path& path) {
    return ReadTreeRows(
        path,
        [this](const std::string& key) {
            PgResult leaf = connection_.exec(
                "SELECT value FROM tree_nodes WHERE db = $1 AND path = $2", {database_, key});
            return leaf.rows() > 0 ? std::optional<std::string>(leaf.text(0, 0)) : std::nullopt;
        },
        [this](const Path& below, const TreeRowVisitor& visit) {
            PgResult rows = range(below, "path, value");
            for (int i = 0; i < rows.rows() && visit(rows.text(i, 0), rows.text(i, 1)); ++i) {
            }
        });
}

std::size_t PgTree::countChildren(const Path& path, std::size_t limit) {
    return CountTreeChildren(path, limit, [this](const Path& below, const TreeRowVisitor& visit) {
        PgResult rows = range(below, "path");
        for (int i = 0; i < rows.rows() && visit(rows.text(i, 0), {}); ++i) {
        }
    });
}

bool PgTree::holds(const Path& path) {
    if (path.isRoot()) {
        return !empty();
    }
    const std::string key = path.text();
    return connection_
               .exec("SELECT 1 FROM tree_nodes WHERE db = $1 AND (path = $2 OR (path >= $3 AND "
                     "path < $4)) LIMIT 1",
                     {database_, key, Below(key), AfterBelow(key)})
               .rows() > 0;
}

void PgTree::replace(const Path& path, const std::optional<Json>& value) {
    const std::string key = path.text();
    if (path.isRoot()) {
        connection_.exec("DELETE FROM tree_nodes WHERE db = $1", {database_});
    } else {
        // The leaves above (at most one exists) and the path's own rows.
        std::vector<std::optional<std::string>> params{database_, key, Below(key), AfterBelow(key)};
        std::string sql =
            "DELETE FROM tree_nodes WHERE db = $1 AND (path = $2 OR (path >= $3 AND path < $4)";
        for (std::size_t depth = 0; depth < path.depth(); ++depth) {
            Path above(std::vector<std::string>(path.segments().begin(),
                                                path.segments().begin() +
                                                    static_cast<std::ptrdiff_t>(depth)));
            params.emplace_back(above.text());
            sql += " OR path = $" + std::to_string(params.size());
        }
        connection_.exec(sql + ")", params);
    }
    if (!value) {
        return;
    }
    std::vector<std::pair<std::string, std::string>> leaves;
    Leaves(key, *value, leaves);
    // Many rows per statement: a wide value costs a few round trips, not one per leaf.
    constexpr std::size_t kBatch = 500;
    for (std::size_t start = 0; start < leaves.size(); start += kBatch) {
        std::vector<std::optional<std::string>> params{database_};
        std::string sql = "INSERT INTO tree_nodes(db, path, value) VALUES ";
        for (std::size_t i = start; i < std::min(leaves.size(), start + kBatch); ++i) {
            params.emplace_back(std::move(leaves[i].first));
            params.emplace_back(std::move(leaves[i].second));
            sql += (i == start ? "" : ", ") + std::string("($1, $") +
                   std::to_string(params.size() - 1) + ", $" + std::to_string(params.size()) + ")";
        }
        connection_.exec(sql, params);
    }
}

bool PgTree::empty() {
    return connection_.exec("SELECT 1 FROM tree_nodes WHERE db = $1 LIMIT 1", {database_}).rows() ==
           0;
}

void PgTree::begin() {
    connection_.exec("BEGIN");
    inWrite_ = true;
}

void PgTree::lock(const std::vector<WriteLock>& locks) {
    if (locks.empty()) {
        return;
    }
    // One round trip, the locks taken left to right in the order given. The key is a 64-bit
    // digest of database and path; two subtrees that share one only take turns needlessly.
    std::string sql = "SELECT ";
    std::vector<std::optional<std::string>> params;
    for (const WriteLock& lock : locks) {
        params.emplace_back(database_ + ":" + lock.path.text());
        sql += std::string(params.size() > 1 ? ", " : "") +
               (lock.exclusive ? "pg_advisory_xact_lock" : "pg_advisory_xact_lock_shared") +
               "(hashtextextended($" + std::to_string(params.size()) + ", 0))";
    }
    connection_.exec(sql, params);
}

void PgTree::commit() {
    inWrite_ = false;
    connection_.exec("COMMIT");
}

void PgTree::rollback() {
    inWrite_ = false;
    connection_.exec("ROLLBACK");
}

std::string PgTree::Payload(const std::string& origin, const std::string& database,
                            const std::vector<Path>& written) {
    Json payload = Json::object();
    payload["o"] = origin;
    payload["d"] = database;
    Json paths = Json::array();
    std::size_t size = 0;
    for (const Path& path : written) {
        std::string text = path.text();
        size += text.size() + 3;
        if (size > kMaxPayload) {
            break;
        }
        paths.push_back(std::move(text));
    }
    payload["p"] = std::move(paths);
    std::string text = payload.dump();
    if (size > kMaxPayload || text.size() > kMaxPayload) {
        // Escapes can make the text longer than the paths: the measure is the text itself.
        payload.erase("p");
        payload["all"] = true;
        text = payload.dump();
    }
    return text;
}

void PgTree::announce(const std::vector<Path>& written) {
    connection_.exec("SELECT pg_notify($1, $2)",
                     {std::string(kChannel), Payload(origin_, database_, written)});
}

} // namespace server
