/*
 * Keeps a JSON tree as one row per leaf and answers reads, limited queries, writes and change
 * notices with SQL. A write calls begin(), which parks a leased connection in write_, then lock(),
 * replace() and announce(), and ends with commit() or rollback(). While write_ is set, every
 * statement goes through that connection, so the write sees its own changes. Otherwise each call
 * leases a connection from the pool, and row reads run in a read-only snapshot.
 */
#include "server/PgTree.h"

#include "server/TreeRowsRead.h"

namespace server {
namespace {

// Rows below "p" lie in ["p/", "p0"): "0" is the byte after "/".
std::string Below(const std::string& key) {
    // For "a/b" the range from "a/b/" up to "a/b0" holds "a/b/c", but neither "a/b" itself nor its
    // siblings "a/bc" and "a/b-x". The root must not come here: "/" to "0" would miss ordinary
    // paths such as "a", so callers branch on isRoot() first.
    return key + "/";
}
std::string AfterBelow(const std::string& key) {
    return key + "0";
}

// Leaves of a normalised value, as (path text, value text).
void Leaves(const std::string& prefix, const Json& value,
            std::vector<std::pair<std::string, std::string>>& out) {
    // Under prefix "x", {"a":{"b":1},"c":[2]} gives ("x/a/b", "1") and ("x/c", "[2]"): an array
    // stays whole in one row. An empty object gives no row at all.
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            Leaves(prefix.empty() ? key : prefix + "/" + key, member, out);
        }
        return;
    }
    out.emplace_back(prefix, value.dump());
}

} // namespace

PgTree::PgTree(std::shared_ptr<PgPool> pool, std::string database, std::string origin)
    : pool_(std::move(pool)), database_(std::move(database)), origin_(std::move(origin)) {}

// The body must use the write's connection when there is one, because uncommitted rows are visible
// only there. Outside a write the lease ends when the body returns.
template <class Body> auto PgTree::withConnection(Body&& body) {
    if (write_) {
        return body(**write_);
    }
    PgPool::Lease lease = pool_->acquire();
    return body(*lease);
}

// Leaves out the row at the path itself, so a caller that may meet a leaf has to look it up
// separately. `columns` is pasted into the SQL and must stay a constant. There is no ORDER BY, so
// row order is not promised.
PgResult PgTree::range(PgConnection& connection, const Path& path, const char* columns) {
    const std::string key = path.text();
    if (path.isRoot()) {
        return connection.exec(std::string("SELECT ") + columns + " FROM tree_nodes WHERE db = $1",
                               {database_});
    }
    return connection.exec(std::string("SELECT ") + columns +
                               " FROM tree_nodes WHERE db = $1 AND path >= $2 AND path < $3",
                           {database_, Below(key), AfterBelow(key)});
}

template <class Body> TreeRows PgTree::inSnapshot(Body&& body) {
    // Inside a write a transaction is already open, so no second BEGIN is sent, and nothing is
    // retried: the changes made so far would be gone with a lost connection.
    if (write_) {
        return body(**write_);
    }
    // The reads are several statements: one snapshot keeps them consistent. A read is run
    // again once on a new connection when the old one turns out to be lost.
    PgPool::Lease lease = pool_->acquire();
    PgConnection& connection = *lease;
    for (int attempt = 1;; ++attempt) {
        try {
            connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
            TreeRows rows = body(connection);
            connection.exec("COMMIT");
            return rows;
        } catch (const StorageError&) {
            // Needed even on a lost connection: exec() then clears its transaction flag and throws
            // without reconnecting. Otherwise the BEGIN of the second attempt would be refused as
            // part of a broken transaction instead of making the connection again.
            try {
                connection.exec("ROLLBACK");
            } catch (const StorageError&) {
            }
            // Only a lost connection earns a second attempt; any other failure goes to the caller
            // at once.
            if (attempt == 2 || !connection.broken()) {
                throw;
            }
        }
    }
}

TreeRows PgTree::readRows(const Path& path) {
    return inSnapshot(
        [&](PgConnection& connection) { return readRowsInSnapshot(connection, path); });
}

TreeRows PgTree::readQueryRows(const Path& path, const ChildQuery& query) {
    if (!query.first && !query.last) {
        return readRows(path); // every child is answered
    }
    return inSnapshot(
        [&](PgConnection& connection) { return readQueryRowsInSnapshot(connection, path, query); });
}

TreeRows PgTree::readQueryRowsInSnapshot(PgConnection& connection, const Path& path,
                                         const ChildQuery& query) {
    // Every row below `path` splits into its child's key and the rest ("tail"). A child's
    // value to order by is a leaf on the way down to the ordering path (the child itself, a
    // level of the path, or its end: an array or scalar there is descended in C++), or, when
    // rows lie below the path's end, an object.
    const std::string prefix = path.isRoot() ? std::string() : path.text() + "/";
    // The tails at which a child's ordering value may sit as a leaf. Ordering by child "a/b" gives
    // "", "a" and "a/b", with "a/b/" as the start of anything deeper. In the other orders only ""
    // remains, and the empty branch prefix matches every row.
    std::vector<std::string> onTheWay{""};
    std::string walked;
    if (query.orderBy == ChildQuery::OrderBy::Child) {
        for (const std::string& segment : query.child.segments()) {
            walked += (walked.empty() ? "" : "/") + segment;
            onTheWay.push_back(walked);
        }
    }
    const std::string branchBelow = walked.empty() ? "" : walked + "/";
    const std::string scope =
        path.isRoot() ? " WHERE db = $1" : " WHERE db = $1 AND path >= $2 AND path < $3";
    std::vector<std::optional<std::string>> params{database_};
    if (!path.isRoot()) {
        params.emplace_back(Below(path.text()));
        params.emplace_back(AfterBelow(path.text()));
    }
    // Each placeholder number is taken just before its value is appended, so the order of these
    // lines matters. At the root the parameters are db, prefix, way, branch ($1 to $4); elsewhere
    // the two range bounds come second and third and the prefix is $4.
    const std::string rest =
        "substr(path, char_length($" + std::to_string(params.size() + 1) + ") + 1)";
    params.emplace_back(prefix);
    const std::string wayParam = "$" + std::to_string(params.size() + 1);
    params.emplace_back(PgTextArray(onTheWay));
    const std::string branchParam = "$" + std::to_string(params.size() + 1);
    params.emplace_back(branchBelow);
    // Below "s", the row "s/k1/a/b" becomes k = "k1" and tail = "a/b". The columns are key, tail
    // of the leaf on the way, its value, and whether rows lie below the ordering path. The two
    // max() calls describe the same row because replace() never leaves a leaf above another, so a
    // child has at most one leaf on the way.
    PgResult children = connection.exec(
        "SELECT k, max(tail) FILTER (WHERE tail = ANY(" + wayParam +
            "::text[])), max(value) FILTER (WHERE tail = ANY(" + wayParam +
            "::text[])), bool_or(starts_with(tail, " + branchParam +
            ")) FROM (SELECT split_part(r, '/', 1) AS k, CASE WHEN strpos(r, '/') = 0 THEN '' "
            "ELSE substr(r, strpos(r, '/') + 1) END AS tail, value FROM (SELECT " +
            rest + " AS r, value FROM tree_nodes" + scope + ") AS rows) AS parts GROUP BY k",
        params);
    const std::size_t limit = query.first ? *query.first : *query.last;
    // The range skips the row at `path`, so a leaf shows up here as zero children, and
    // readRowsInSnapshot looks it up by its exact key. `first` wins if both limits are set.
    if (static_cast<std::size_t>(children.rows()) <= limit) {
        return readRowsInSnapshot(connection, path); // a leaf, nothing, or every child
    }
    std::vector<ChildQuery::SortItem> items;
    items.reserve(static_cast<std::size_t>(children.rows()));
    for (int i = 0; i < children.rows(); ++i) {
        std::optional<Json> sortValue;
        if (query.orderBy != ChildQuery::OrderBy::Key) {
            if (!children.isNull(i, 1)) {
                Json leaf = Json::parse(children.text(i, 2));
                const std::string tail = children.text(i, 1);
                // Ordering by "a/b" with a leaf found at "a" gives depth 1, so the remaining
                // segment "b" is looked up inside that leaf's JSON. With the leaf at "a/b" the
                // depth equals the segment count and the value is used as it is.
                const std::size_t depth = tail.empty() ? 0 : Path::Parse(tail).value().depth();
                const auto& segments = query.child.segments();
                sortValue =
                    depth == segments.size()
                        ? std::optional<Json>(std::move(leaf))
                        : TreeValue::Descend(
                              leaf, Path(std::vector<std::string>(
                                        segments.begin() + static_cast<std::ptrdiff_t>(depth),
                                        segments.end())));
            } else if (children.text(i, 3) == "t") {
                // An empty object stands in for the branch, whose members are not fetched. A child
                // with neither a leaf on the way nor rows below keeps an empty sortValue.
                sortValue = Json::object();
            }
        }
        items.emplace_back(children.text(i, 0), std::move(sortValue));
    }
    std::vector<std::string> keys = query.selectKeys(std::move(items));
    // The way and branch parameters have to go: the second statement does not mention them, and
    // PostgreSQL rejects a parameter whose type it cannot infer. The keys then become $3 at the
    // root and $5 elsewhere.
    params.resize(path.isRoot() ? 2 : 4); // scope and prefix stay
    const std::string keysParam = "$" + std::to_string(params.size() + 1);
    params.emplace_back(PgTextArray(keys));
    PgResult rows =
        connection.exec("SELECT " + rest + ", value FROM tree_nodes" + scope + " AND split_part(" +
                            rest + ", '/', 1) = ANY(" + keysParam + "::text[])",
                        params);
    TreeRows out;
    out.below.reserve(static_cast<std::size_t>(rows.rows()));
    for (int i = 0; i < rows.rows(); ++i) {
        out.below.emplace_back(rows.text(i, 0), rows.text(i, 1));
    }
    return out;
}

// Gives ReadTreeRows two ways to fetch: one row by its exact path, and all rows below a path. The
// visitor can end the loop by returning false, though the result has been received in full by
// then.
TreeRows PgTree::readRowsInSnapshot(PgConnection& connection, const Path& path) {
    return ReadTreeRows(
        path,
        [&](const std::string& key) {
            PgResult leaf = connection.exec(
                "SELECT value FROM tree_nodes WHERE db = $1 AND path = $2", {database_, key});
            return leaf.rows() > 0 ? std::optional<std::string>(leaf.text(0, 0)) : std::nullopt;
        },
        [&](const Path& below, const TreeRowVisitor& visit) {
            PgResult rows = range(connection, below, "path, value");
            for (int i = 0; i < rows.rows() && visit(rows.text(i, 0), rows.text(i, 1)); ++i) {
            }
        });
}

std::size_t PgTree::countChildren(const Path& path, std::size_t limit) {
    return withConnection([&](PgConnection& connection) {
        return CountTreeChildren(path, limit, [&](const Path& below, const TreeRowVisitor& visit) {
            // Only paths are selected, so no values travel for a count; the visitor gets an empty
            // one.
            PgResult rows = range(connection, below, "path");
            for (int i = 0; i < rows.rows() && visit(rows.text(i, 0), {}); ++i) {
            }
        });
    });
}

// A path exists if it is a leaf or has a row below it; objects have no row of their own. LIMIT 1
// lets the search end at the first match.
bool PgTree::holds(const Path& path) {
    if (path.isRoot()) {
        return !empty();
    }
    const std::string key = path.text();
    return withConnection([&](PgConnection& connection) {
        return connection
                   .exec("SELECT 1 FROM tree_nodes WHERE db = $1 AND (path = $2 OR (path >= $3 "
                         "AND path < $4)) LIMIT 1",
                         {database_, key, Below(key), AfterBelow(key)})
                   .rows() > 0;
    });
}

// Deletes whatever the new value would overlap, then inserts its leaves. Both halves rely on the
// open transaction, so readers elsewhere never see the gap between them.
void PgTree::replace(const Path& path, const std::optional<Json>& value) {
    if (!write_) {
        throw StorageError("a tree is written only inside a write transaction");
    }
    PgConnection& connection = **write_;
    const std::string key = path.text();
    if (path.isRoot()) {
        connection.exec("DELETE FROM tree_nodes WHERE db = $1", {database_});
    } else {
        // The leaves above (at most one exists) and the path's own rows.
        std::vector<std::optional<std::string>> params{database_, key, Below(key), AfterBelow(key)};
        std::string sql =
            "DELETE FROM tree_nodes WHERE db = $1 AND (path = $2 OR (path >= $3 AND path < $4)";
        // Writing "a/b/c" also deletes rows at the root, "a" and "a/b", since a scalar or array
        // there cannot coexist with something below it. The first four parameters are fixed, so
        // these start at $5.
        for (std::size_t depth = 0; depth < path.depth(); ++depth) {
            Path above(std::vector<std::string>(path.segments().begin(),
                                                path.segments().begin() +
                                                    static_cast<std::ptrdiff_t>(depth)));
            params.emplace_back(above.text());
            sql += " OR path = $" + std::to_string(params.size());
        }
        connection.exec(sql + ")", params);
    }
    // No value means delete only. An empty object ends the same way, as it yields no leaves to
    // insert.
    if (!value) {
        return;
    }
    std::vector<std::pair<std::string, std::string>> leaves;
    Leaves(key, *value, leaves);
    // Many rows per statement: a wide value costs a few round trips, not one per leaf.
    constexpr std::size_t kBatch = 500;
    // 1200 leaves go out as statements of 500, 500 and 200 rows. A full batch binds 1001
    // parameters, well under the protocol's limit of 65535; keep that in mind when raising kBatch.
    for (std::size_t start = 0; start < leaves.size(); start += kBatch) {
        std::vector<std::optional<std::string>> params{database_};
        std::string sql = "INSERT INTO tree_nodes(db, path, value) VALUES ";
        for (std::size_t i = start; i < std::min(leaves.size(), start + kBatch); ++i) {
            params.emplace_back(std::move(leaves[i].first));
            params.emplace_back(std::move(leaves[i].second));
            // All rows share $1 for the database: the first reads ($1, $2, $3), the second ($1,
            // $4, $5).
            sql += (i == start ? "" : ", ") + std::string("($1, $") +
                   std::to_string(params.size() - 1) + ", $" + std::to_string(params.size()) + ")";
        }
        connection.exec(sql, params);
    }
}

bool PgTree::empty() {
    return withConnection([&](PgConnection& connection) {
        return connection.exec("SELECT 1 FROM tree_nodes WHERE db = $1 LIMIT 1", {database_})
                   .rows() == 0;
    });
}

void PgTree::begin() {
    PgPool::Lease lease = pool_->acquire();
    lease->exec("BEGIN");
    // Set only after BEGIN succeeded, so a failed begin() leaves no write open and its lease ends
    // here.
    write_.emplace(std::move(lease));
}

// Call it between begin() and commit(): the locks last until the transaction ends, and outside one
// they would be gone after this statement. Writers should list overlapping locks in a consistent
// order; a deadlock surfaces as PgConflict.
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
    withConnection([&](PgConnection& connection) { connection.exec(sql, params); });
}

void PgTree::commit() {
    // The connection goes back to the pool whatever COMMIT answers (a failed one rolled back).
    std::optional<PgPool::Lease> lease = std::move(write_);
    // A moved-from optional still counts as set. Without the reset, later calls would take the
    // emptied lease for an open write.
    write_.reset();
    if (!lease) {
        throw StorageError("COMMIT without a write transaction");
    }
    (*lease)->exec("COMMIT");
}

// Does nothing when no write is open, unlike commit(), which throws.
void PgTree::rollback() {
    std::optional<PgPool::Lease> lease = std::move(write_);
    write_.reset();
    if (lease) {
        (*lease)->exec("ROLLBACK");
    }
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
        // The 3 stands for two quotes and a comma: "a/b" counts as 6 bytes.
        size += text.size() + 3;
        // Leaving the loop keeps `size` above the cap, which makes the check below drop the
        // partial list. 1000 paths of 10 bytes would count 13000, so they end as the marker.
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
    withConnection([&](PgConnection& connection) {
        // pg_notify() is used because the NOTIFY statement takes no bound parameters. On the
        // write's connection the notice is sent at commit and dropped on rollback.
        connection.exec("SELECT pg_notify($1, $2)",
                        {std::string(kChannel), Payload(origin_, database_, written)});
    });
}

} // namespace server
