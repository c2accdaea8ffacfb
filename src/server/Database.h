#pragma once
#include "server/ApiError.h"
#include "server/JsonTree.h"
#include "server/Path.h"
#include "server/Sqlite.h"
#include "server/Subscription.h"
#include "server/TreeValue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

// One JSON-tree database in its own SQLite file: reads, all-or-nothing multi-path updates,
// conditional writes by version tag and value-changed subscriptions. Thread-safe.
class Database {
public:
    struct Snapshot {
        bool exists = false;
        Json value; // null when absent
        std::string tag;
        Json toJson() const;
    };

    // A path and the value that replaces what it holds (null removes).
    using Update = std::pair<Path, Json>;

    // Rules checked inside the write transaction on the stored result: `roots` names the
    // subtrees the written paths touch, `check` sees each of them before and after the write
    // and refuses with an error (everything is then rolled back).
    struct WriteCheck {
        std::function<std::vector<Path>(const std::vector<Path>& written)> roots;
        std::function<std::optional<ApiError>(const Path& root, const std::optional<Json>& before,
                                              const std::optional<Json>& after)>
            check;
    };

    struct SetOutcome {
        std::optional<ApiError> error; // a refusal, a conflict included
        bool conflict = false;
        Snapshot current; // on conflict: the stored value and its tag
        std::string tag;  // on success: the new tag
    };

    explicit Database(std::string name) : name_(std::move(name)) {}
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Throws SqliteError when the file cannot be opened.
    void open(const std::filesystem::path& file);
    const std::string& name() const { return name_; }

    Snapshot get(const Path& path);
    bool empty();

    // Paths must not overlap (see CheckOverlaps); values are checked by TreeValue::Validate.
    std::optional<ApiError> update(const std::vector<Update>& updates,
                                   const WriteCheck* check = nullptr);
    // Writes `value` at `path` only when the stored value's tag is `ifTag` (when given).
    SetOutcome set(const Path& path, const Json& value, const std::optional<std::string>& ifTag,
                   const WriteCheck* check = nullptr);

    // A subscription holding the current value; later commits that change the value at its
    // path queue snapshots. Null once closeSubscriptions ran.
    std::shared_ptr<Subscription> subscribe(const Path& path);
    // Ends every subscription and refuses new ones.
    void closeSubscriptions();

    // Refuses paths of which one equals another or lies above it.
    static std::optional<ApiError> CheckOverlaps(std::vector<Path> paths);

private:
    Snapshot snapshotLocked(const Path& path);
    std::optional<ApiError> writeLocked(const std::vector<Update>& updates,
                                        const WriteCheck* check);
    void notifyLocked(const std::vector<Path>& written);

    const std::string name_;
    std::mutex mutex_;
    SqliteConnection connection_;
    std::unique_ptr<JsonTree> tree_;
    std::vector<std::weak_ptr<Subscription>> subscriptions_;
    bool subscriptionsClosed_ = false;
};

} // namespace server
