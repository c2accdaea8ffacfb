#pragma once
#include "server/ApiError.h"
#include "server/JsonTree.h"
#include "server/Path.h"
#include "server/Sqlite.h"
#include "server/Subscription.h"
#include "server/TreeStore.h"
#include "server/TreeValue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace server {

// One JSON-tree database in its own SQLite file, or in the PostgreSQL store several processes
// share (TreeStore): reads, all-or-nothing multi-path updates, conditional writes by version
// tag and value-changed subscriptions. Thread-safe.
//
// The store lock covers only the storage work: answers are made into JSON after it, and the
// events for listeners are computed by the database's own notifier thread from each committed
// change (listeners of one path share one copy of its value and one event text), in commit
// order.
class Database {
public:
    struct Snapshot {
        bool exists = false;
        Json value; // null when absent
        std::string tag;
        // Committed changes so far: a read and a stream event of one path order by it.
        std::uint64_t version = 0;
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

    // Objects at `fromDepth` levels and deeper hold at most `maxChildren` children after a
    // write (400 invalid_value otherwise); 0 turns the cap off.
    struct ChildCap {
        std::size_t maxChildren = 0;
        std::size_t fromDepth = 0;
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
    // Serves from `store` (PostgreSQL for the standalone server).
    void open(std::unique_ptr<TreeStore> store);
    const std::string& name() const { return name_; }
    void setChildCap(ChildCap cap) { cap_ = cap; }

    Snapshot get(const Path& path);
    // What `path` holds, or of a branch at least the children `query` selects (so apply it to
    // the answer); nullopt when nothing is there.
    std::optional<Json> query(const Path& path, const ChildQuery& query);
    bool empty();

    // Paths must not overlap (see CheckOverlaps); values are checked by TreeValue::Validate.
    std::optional<ApiError> update(const std::vector<Update>& updates,
                                   const WriteCheck* check = nullptr);
    // Writes `value` at `path` only when the stored value's tag is `ifTag` (when given).
    SetOutcome set(const Path& path, const Json& value, const std::optional<std::string>& ifTag,
                   const WriteCheck* check = nullptr);

    // A subscription that gets the current value, then an event after every later commit that
    // changes the value at its path. Null once closeSubscriptions ran.
    std::shared_ptr<Subscription> subscribe(const Path& path, std::string session = {});
    // Ends every subscription and refuses new ones.
    void closeSubscriptions();
    // Runs what is queued (events, closings) and ends the thread that delivers events, so no
    // stream's waker is called afterwards. Later changes deliver nothing.
    void stopNotifier();
    // Closes the subscriptions opened with `session`.
    void closeSession(const std::string& session);

    // Another process (the administrator's command) may have written the file: when it did,
    // the listeners hear the new values. Cheap when nothing changed.
    void noticeOutsideWrites();
    // Another process committed writes to these paths of a shared store: each is read once and
    // its listeners hear the value. An empty list means "anything may have changed".
    void noticeOutsideWrites(const std::vector<Path>& paths);
    // Looks for such writes this often from now on (zero: never).
    void pollOutsideWrites(std::chrono::milliseconds every);

    // Refuses paths of which one equals another or lies above it.
    static std::optional<ApiError> CheckOverlaps(std::vector<Path> paths);

private:
    using Value = std::shared_ptr<const std::optional<Json>>;
    struct Change {
        std::vector<std::pair<Path, Value>> writes; // normalised values, in no order
        std::shared_ptr<Subscription> subscriber;   // or a new listener and its first rows,
        JsonTree::Rows rows;                        // none when it joins a watched path
        bool joins = false;
        std::string closeSession;  // or a sign-out
        std::uint64_t version = 0; // the change count once it is applied
    };
    struct Watch {
        std::optional<Json> value;
        std::string tag;
        Subscription::Payload payload;
        bool stale = true; // the value changed while nobody listened: tag and payload are old
        std::vector<std::weak_ptr<Subscription>> subscribers;
    };

    std::optional<ApiError> writeLocked(const std::vector<std::pair<Path, Value>>& writes,
                                        const WriteCheck* check);
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> grownBranchesLocked(const std::vector<std::pair<Path, Value>>& writes);
    std::optional<ApiError> checkCapLocked(const std::vector<std::pair<Path, Value>>& writes,
                                           const std::vector<std::size_t>& grown);
    // Runs `body` in one write transaction, again from the start when the store met another
    // writer; commits when it returns true, else rolls back. Throws StorageError.
    bool transactLocked(const std::function<bool()>& body);
    void enqueueLocked(Change change);
    void notifyLoop();
    void apply(Change& change);
    static Snapshot SnapshotOf(std::optional<Json> value);

    const std::string name_;
    ChildCap cap_;
    std::mutex mutex_; // the store
    std::unique_ptr<TreeStore> tree_;
    std::optional<std::int64_t> dataVersion_;
    std::uint64_t version_ = 0; // committed changes since open, outside ones included
    bool subscriptionsClosed_ = false;

    // The notifier's queue; watches are the notifier thread's own.
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<Change> queue_;
    bool stopping_ = false;
    std::chrono::milliseconds pollEvery_{0};
    std::thread notifier_;
    std::map<Path, Watch> watches_;
    std::size_t subscribes_ = 0;
    // Shared with the writers under queueMutex_: the paths that have a watch, and the new
    // listeners on their way to one (a watch is kept until they arrive). A listener that joins
    // a watched path costs no read of its value.
    std::set<Path> watched_;
    std::map<Path, std::size_t> joining_;
};

} // namespace server
