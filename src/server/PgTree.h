#pragma once
#include "server/PgPool.h"
#include "server/Postgres.h"
#include "server/TreeStore.h"

#include <memory>
#include <optional>
#include <string>

namespace server {

// One database's tree in the shared PostgreSQL table "tree_nodes" (one row per leaf, keyed by
// the database's name and the path text in byte order, COLLATE "C", so a subtree is one index
// range under any locale).
//
// Several server processes write the same rows, and PostgreSQL has no gap locks: two writers
// that both check an absent path, or both count a board of 99 entries, would both pass. So a
// write transaction first takes transaction-scoped advisory locks on the subtrees it checks and
// writes (Database chooses them; exclusive on the subtree, shared on the levels above it), and
// overlapping writers of any process take turns. Reads outside a write run in one REPEATABLE
// READ snapshot. Each write NOTIFYs the paths it changed inside its own transaction,
// so other processes hear of it at commit, in commit order (PgListener).
class PgTree : public TreeStore {
public:
    // NOTIFY payloads stay below PostgreSQL's 8000-byte cap; a longer list is sent as the
    // marker {"all": true} that makes receivers read again what they watch.
    static constexpr std::size_t kMaxPayload = 7900;
    static constexpr const char* kChannel = "poptower_tree";

    // `origin` names this process in its notifications, so its own listener skips them. A
    // connection of `pool` is held for each read and for the whole of each write.
    PgTree(std::shared_ptr<PgPool> pool, std::string database, std::string origin);
    // A tree with one connection of its own (the administrator's command). Throws PgError.
    PgTree(const std::string& conninfo, std::string database, std::string origin)
        : PgTree(std::make_shared<PgPool>(conninfo, 1), std::move(database), std::move(origin)) {}

    TreeRows readRows(const Path& path) override;
    // With a limit, the database picks out each child's value to order by, and only the
    // selected children's rows travel.
    TreeRows readQueryRows(const Path& path, const ChildQuery& query) override;
    std::size_t countChildren(const Path& path, std::size_t limit) override;
    bool holds(const Path& path) override;
    void replace(const Path& path, const std::optional<Json>& value) override;
    bool empty() override;
    void begin() override;
    void lock(const std::vector<WriteLock>& locks) override;
    void commit() override;
    void rollback() override;
    void announce(const std::vector<Path>& written) override;

    // The payload a write of `written` sends (the marker when the list is too long).
    static std::string Payload(const std::string& origin, const std::string& database,
                               const std::vector<Path>& written);

private:
    TreeRows readRowsInSnapshot(PgConnection& connection, const Path& path);
    TreeRows readQueryRowsInSnapshot(PgConnection& connection, const Path& path,
                                     const ChildQuery& query);
    // Runs `body` in one read-only snapshot (on the write's connection inside a write).
    template <class Body> TreeRows inSnapshot(Body&& body);
    // The rows below `path` (every row at the root); `columns` is one of this file's lists.
    PgResult range(PgConnection& connection, const Path& path, const char* columns);
    // Runs `body` on the write's connection, or on one lent for the call outside a write.
    template <class Body> auto withConnection(Body&& body);

    std::shared_ptr<PgPool> pool_;
    std::optional<PgPool::Lease> write_; // held from begin() to commit() or rollback()
    const std::string database_;
    const std::string origin_;
};

} // namespace server
