#include "server/Database.h"

#include <algorithm>
#include <map>

namespace server {
namespace {

// Writes `value` at `rel` below `root`, as the tree does: leaves on the way become branches,
// branches left empty disappear. Members stay in the tree's key order.
void WriteBelow(std::optional<Json>& root, const Path& rel, const std::optional<Json>& value) {
    if (rel.isRoot()) {
        root = value;
        return;
    }
    if (!root || !root->is_object()) {
        root = Json::object();
    }
    std::vector<Json*> chain{&*root};
    const auto& keys = rel.segments();
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        Json& node = *chain.back();
        auto it = node.find(keys[i]);
        if (it == node.end()) {
            if (!value) {
                break; // nothing there to remove
            }
            TreeValue::SetMember(node, keys[i], Json::object());
            it = node.find(keys[i]);
        } else if (!it->is_object()) {
            *it = Json::object();
        }
        chain.push_back(&*it);
    }
    if (chain.size() == keys.size()) {
        if (value) {
            TreeValue::SetMember(*chain.back(), keys.back(), *value);
        } else {
            chain.back()->erase(keys.back());
        }
    }
    for (std::size_t i = chain.size(); i-- > 1;) {
        if (chain[i]->empty()) {
            chain[i - 1]->erase(keys[i - 1]);
        }
    }
    if (root->empty()) {
        root.reset();
    }
}

// The advisory locks of a write on a shared store.
std::vector<TreeStore::WriteLock> LocksFor(const std::vector<Path>& written,
                                           const Database::WriteCheck* check) {
    // Each subtree is locked at most kLockDepth levels down, exclusively, and every level above
    // it shared: two writes that overlap always meet on one lock, one of them exclusive, while
    // writes in different players' records ("users/<uid>") pass each other.
    constexpr std::size_t kLockDepth = 2;
    std::map<Path, bool> locks;
    auto add = [&](const Path& path) {
        const auto& keys = path.segments();
        const std::size_t depth = std::min(keys.size(), kLockDepth);
        for (std::size_t i = 0; i <= depth; ++i) {
            Path prefix(std::vector<std::string>(keys.begin(),
                                                 keys.begin() + static_cast<std::ptrdiff_t>(i)));
            locks[prefix] = locks[prefix] || i == depth;
        }
    };
    for (const Path& path : written) {
        add(path);
    }
    if (check != nullptr) {
        for (const Path& root : check->roots(written)) {
            add(root); // what the check reads stays as it saw it
        }
    }
    std::vector<TreeStore::WriteLock> out;
    for (const auto& [path, exclusive] : locks) {
        out.push_back({path, exclusive});
    }
    return out;
}

} // namespace

Json Database::Snapshot::toJson() const {
    Json out = Json::object();
    out["exists"] = exists;
    out["value"] = value;
    out["tag"] = tag;
    out["version"] = version;
    return out;
}

Database::Snapshot Database::SnapshotOf(std::optional<Json> value) {
    Snapshot snapshot;
    snapshot.tag = TreeValue::Tag(value);
    snapshot.exists = value.has_value();
    if (value) {
        snapshot.value = std::move(*value);
    }
    return snapshot;
}

Database::~Database() {
    closeSubscriptions();
    stopNotifier();
}

void Database::stopNotifier() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    if (notifier_.joinable()) {
        notifier_.join(); // after what is queued, the closing of every stream included
    }
}

void Database::open(const std::filesystem::path& file) {
    {
        std::lock_guard lock(mutex_);
        tree_.reset();
    }
    open(std::make_unique<SqliteTree>(file));
}

void Database::open(std::unique_ptr<TreeStore> store) {
    std::lock_guard lock(mutex_);
    tree_ = std::move(store);
    dataVersion_ = tree_->outsideVersion();
    if (!notifier_.joinable()) {
        notifier_ = std::thread([this] { notifyLoop(); });
    }
}

Database::Snapshot Database::get(const Path& path) {
    JsonTree::Rows rows;
    std::uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        rows = tree_->readRows(path);
        version = version_;
    }
    Snapshot snapshot = SnapshotOf(JsonTree::Assemble(std::move(rows)));
    snapshot.version = version;
    return snapshot;
}

std::optional<Json> Database::query(const Path& path, const ChildQuery& query) {
    JsonTree::Rows rows;
    {
        std::lock_guard lock(mutex_);
        rows = tree_->readQueryRows(path, query);
    }
    return JsonTree::Assemble(std::move(rows));
}

bool Database::empty() {
    std::lock_guard lock(mutex_);
    return tree_->empty();
}

std::optional<ApiError> Database::CheckOverlaps(std::vector<Path> paths) {
    // Sorted by segments, a path that lies above another sorts right before it or before
    // paths that also lie below it, so neighbours are enough.
    std::sort(paths.begin(), paths.end());
    for (std::size_t i = 1; i < paths.size(); ++i) {
        if (paths[i - 1].isAncestorOrSelfOf(paths[i])) {
            return ApiError{400, "overlapping_paths",
                            "the paths \"" + paths[i - 1].text() + "\" and \"" + paths[i].text() +
                                "\" overlap"};
        }
    }
    return std::nullopt;
}

std::vector<std::size_t>
Database::grownBranchesLocked(const std::vector<std::pair<Path, Value>>& writes) {
    // A write can take a branch over the cap only where it brings in a key the branch did not
    // hold; the branches below that key are new and hold one child each. kNone: no such key.
    std::vector<std::size_t> grown(writes.size(), kNone);
    if (cap_.maxChildren == 0) {
        return grown;
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const auto& keys = writes[i].first.segments();
        if (keys.size() <= cap_.fromDepth || !writes[i].second->has_value()) {
            continue;
        }
        for (std::size_t depth = cap_.fromDepth; depth < keys.size(); ++depth) {
            Path key(std::vector<std::string>(
                keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(depth + 1)));
            if (!tree_->holds(key)) {
                grown[i] = depth;
                break;
            }
        }
    }
    return grown;
}

std::optional<ApiError> Database::checkCapLocked(const std::vector<std::pair<Path, Value>>& writes,
                                                 const std::vector<std::size_t>& grown) {
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (grown[i] == kNone) {
            continue;
        }
        const auto& keys = writes[i].first.segments();
        Path branch(std::vector<std::string>(keys.begin(),
                                             keys.begin() + static_cast<std::ptrdiff_t>(grown[i])));
        if (tree_->countChildren(branch, cap_.maxChildren) > cap_.maxChildren) {
            return ApiError::InvalidValue("\"" + branch.text() + "\" would hold more than " +
                                          std::to_string(cap_.maxChildren) + " children");
        }
    }
    return std::nullopt;
}

std::optional<ApiError> Database::writeLocked(const std::vector<std::pair<Path, Value>>& writes,
                                              const WriteCheck* check) {
    std::vector<Path> written;
    written.reserve(writes.size());
    for (const auto& write : writes) {
        written.push_back(write.first);
    }
    std::vector<Path> roots;
    std::vector<std::optional<Json>> before;
    if (check != nullptr) {
        roots = check->roots(written);
        for (const Path& root : roots) {
            before.push_back(JsonTree::Assemble(tree_->readRows(root)));
        }
    }
    std::vector<std::size_t> grown = grownBranchesLocked(writes);
    for (const auto& [path, value] : writes) {
        tree_->replace(path, *value);
    }
    if (auto error = checkCapLocked(writes, grown)) {
        return error;
    }
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (auto error =
                check->check(roots[i], before[i], JsonTree::Assemble(tree_->readRows(roots[i])))) {
            return error;
        }
    }
    tree_->announce(written);
    return std::nullopt;
}

std::optional<ApiError> Database::update(const std::vector<Update>& updates,
                                         const WriteCheck* check) {
    std::vector<Path> paths;
    std::vector<std::pair<Path, Value>> writes;
    for (const auto& [path, value] : updates) {
        paths.push_back(path);
        writes.emplace_back(
            path, std::make_shared<const std::optional<Json>>(TreeValue::Normalize(value)));
    }
    if (auto error = CheckOverlaps(paths)) {
        return error;
    }
    if (updates.empty()) {
        return std::nullopt;
    }
    const auto locks = LocksFor(paths, check);
    std::lock_guard lock(mutex_);
    std::optional<ApiError> error;
    try {
        transactLocked([&] {
            tree_->lock(locks);
            error = writeLocked(writes, check);
            return !error;
        });
    } catch (const StorageError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
    if (error) {
        return error;
    }
    enqueueLocked(Change{std::move(writes), nullptr, {}, false, {}, ++version_});
    return std::nullopt;
}

Database::SetOutcome Database::set(const Path& path, const Json& value,
                                   const std::optional<std::string>& ifTag,
                                   const WriteCheck* check) {
    SetOutcome outcome;
    Value normalized = std::make_shared<const std::optional<Json>>(TreeValue::Normalize(value));
    // The stored form is the normalised value in key order, so its tag is known beforehand.
    std::string newTag = TreeValue::Tag(*normalized);
    const auto locks = LocksFor({path}, check);
    {
        std::lock_guard lock(mutex_);
        try {
            transactLocked([&] {
                outcome = SetOutcome{};
                tree_->lock(locks);
                if (ifTag) {
                    Snapshot current = SnapshotOf(JsonTree::Assemble(tree_->readRows(path)));
                    if (current.tag != *ifTag) {
                        outcome.conflict = true;
                        outcome.error =
                            ApiError{409, "conflict", "the value changed since it was read"};
                        outcome.current = std::move(current);
                        return false;
                    }
                }
                outcome.error = writeLocked({{path, normalized}}, check);
                return !outcome.error;
            });
        } catch (const StorageError& e) {
            outcome = SetOutcome{};
            outcome.error = ApiError::Internal(std::string("storage failure: ") + e.what());
            return outcome;
        }
        if (outcome.error) {
            return outcome;
        }
        enqueueLocked(Change{{{path, normalized}}, nullptr, {}, false, {}, ++version_});
    }
    outcome.tag = std::move(newTag);
    return outcome;
}

bool Database::transactLocked(const std::function<bool()>& body) {
    // Each attempt waits for the writers it met to finish, so a few attempts are plenty.
    constexpr int kAttempts = 48;
    for (int attempt = 1;; ++attempt) {
        tree_->begin();
        try {
            if (!body()) {
                tree_->rollback();
                return false;
            }
            tree_->commit();
            return true;
        } catch (const StorageConflict&) {
            try {
                tree_->rollback();
            } catch (const StorageError&) {
                // The store ended the transaction itself.
            }
            if (attempt == kAttempts) {
                throw;
            }
            // Writers that keep meeting each other take turns instead of colliding again.
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::min(20000, 250 * attempt * attempt)));
        } catch (...) {
            try {
                tree_->rollback();
            } catch (const StorageError&) {
            }
            throw;
        }
    }
}

void Database::noticeOutsideWrites() {
    std::lock_guard lock(mutex_);
    if (!tree_ || !dataVersion_) {
        return;
    }
    try {
        std::optional<std::int64_t> version = tree_->outsideVersion();
        if (version == dataVersion_) {
            return;
        }
        dataVersion_ = version;
        Change change;
        change.rows = tree_->readRows(Path());
        change.version = ++version_;
        enqueueLocked(std::move(change)); // no writes and no subscriber: the whole tree anew
    } catch (const StorageError&) {
        // Checked again next time.
    }
}

void Database::noticeOutsideWrites(const std::vector<Path>& paths) {
    std::lock_guard lock(mutex_);
    if (!tree_) {
        return;
    }
    try {
        std::vector<Path> read = paths;
        if (read.empty()) {
            // Anything may have changed: what is listened to is read again, not the whole tree.
            std::lock_guard queueLock(queueMutex_);
            read.assign(watched_.begin(), watched_.end());
        }
        if (read.empty()) {
            return;
        }
        Change change;
        // Read under the store lock, so this change sits in the queue where it happened among
        // this process's own commits; every listener of a path shares the one read.
        for (const Path& path : read) {
            change.writes.emplace_back(path, std::make_shared<const std::optional<Json>>(
                                                 JsonTree::Assemble(tree_->readRows(path))));
        }
        change.version = ++version_;
        enqueueLocked(std::move(change));
    } catch (const StorageError&) {
        // The listeners keep their last value; the next change of these paths reaches them.
    }
}

std::shared_ptr<Subscription> Database::subscribe(const Path& path, std::string session) {
    std::lock_guard lock(mutex_);
    if (subscriptionsClosed_) {
        return nullptr;
    }
    auto sub = std::make_shared<Subscription>(path, std::move(session));
    bool watched = false;
    {
        std::lock_guard queueLock(queueMutex_);
        watched = !watched_.insert(path).second;
        ++joining_[path];
    }
    // Only the first listener of a path reads its value; the others join its watch.
    enqueueLocked(
        Change{{}, sub, watched ? JsonTree::Rows{} : tree_->readRows(path), watched, {}, version_});
    return sub;
}

void Database::closeSubscriptions() {
    std::lock_guard lock(mutex_);
    if (subscriptionsClosed_) {
        return;
    }
    subscriptionsClosed_ = true;
    Change change;
    change.closeSession = "*"; // sessions are random ids of letters and digits
    enqueueLocked(std::move(change));
}

void Database::closeSession(const std::string& session) {
    if (session.empty()) {
        return;
    }
    std::lock_guard lock(mutex_);
    Change change;
    change.closeSession = session;
    enqueueLocked(std::move(change));
}

void Database::enqueueLocked(Change change) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(change));
    }
    queued_.notify_one();
}

void Database::pollOutsideWrites(std::chrono::milliseconds every) {
    {
        std::lock_guard lock(queueMutex_);
        pollEvery_ = every;
    }
    queued_.notify_one();
}

void Database::notifyLoop() {
    std::unique_lock lock(queueMutex_);
    for (;;) {
        auto ready = [&] { return stopping_ || !queue_.empty(); };
        const bool polling = pollEvery_.count() > 0;
        if (!queued_.wait_for(lock, polling ? pollEvery_ : std::chrono::milliseconds(1000),
                              ready)) {
            if (polling) {
                lock.unlock();
                noticeOutsideWrites();
                lock.lock();
            }
            continue;
        }
        if (queue_.empty()) {
            return;
        }
        Change change = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        apply(change);
        lock.lock();
    }
}

void Database::apply(Change& change) {
    // Sends the watch's value to its listeners when it changed; false when it sent nothing.
    auto publish = [&change](Watch& watch) {
        std::erase_if(watch.subscribers,
                      [](const std::weak_ptr<Subscription>& weak) { return weak.expired(); });
        if (watch.subscribers.empty()) {
            watch.stale = true;
            return false;
        }
        std::string tag = TreeValue::Tag(watch.value);
        const bool same = tag == watch.tag && watch.payload;
        watch.stale = false;
        if (same) {
            return false;
        }
        Snapshot snapshot;
        snapshot.exists = watch.value.has_value();
        if (watch.value) {
            snapshot.value = *watch.value;
        }
        snapshot.tag = tag;
        snapshot.version = change.version;
        watch.tag = std::move(tag);
        watch.payload = std::make_shared<const std::string>(snapshot.toJson().dump());
        for (const auto& weak : watch.subscribers) {
            if (auto sub = weak.lock()) {
                sub->push(watch.tag, watch.payload);
            }
        }
        return true;
    };

    if (!change.closeSession.empty()) {
        const bool all = change.closeSession == "*";
        for (auto& [path, watch] : watches_) {
            for (const auto& weak : watch.subscribers) {
                auto sub = weak.lock();
                if (sub && (all || sub->session() == change.closeSession)) {
                    sub->close();
                }
            }
        }
        return;
    }

    if (change.subscriber) {
        const Path& path = change.subscriber->path();
        auto it = watches_.find(path);
        if (it == watches_.end()) {
            it = watches_.emplace(path, Watch{}).first;
            it->second.value = JsonTree::Assemble(std::move(change.rows));
        }
        {
            std::lock_guard lock(queueMutex_);
            auto joining = joining_.find(path);
            if (joining != joining_.end() && --joining->second == 0) {
                joining_.erase(joining);
            }
        }
        Watch& watch = it->second;
        watch.subscribers.push_back(change.subscriber);
        // A new listener always gets a first event: the fresh value when it changed while
        // nobody listened, else the one last sent (also when it changed back to it).
        const bool sent = (watch.stale || !watch.payload) && publish(watch);
        if (!sent) {
            change.subscriber->push(watch.tag, watch.payload);
        }
        // Paths nobody listens to any more go now and then.
        if (++subscribes_ % 256 != 0) {
            return;
        }
        std::lock_guard lock(queueMutex_);
        for (auto dead = watches_.begin(); dead != watches_.end();) {
            std::erase_if(dead->second.subscribers,
                          [](const std::weak_ptr<Subscription>& weak) { return weak.expired(); });
            if (dead->second.subscribers.empty() && joining_.count(dead->first) == 0) {
                watched_.erase(dead->first);
                dead = watches_.erase(dead);
            } else {
                ++dead;
            }
        }
        return;
    }

    std::vector<std::pair<Path, Value>> writes = std::move(change.writes);
    if (writes.empty()) {
        // Written by another process: the whole tree is new.
        writes.emplace_back(Path(), std::make_shared<const std::optional<Json>>(
                                        JsonTree::Assemble(std::move(change.rows))));
    }
    std::vector<std::map<Path, Watch>::iterator> touched;
    for (const auto& [written, value] : writes) {
        // Listeners at or above the written path: the change lands inside their value.
        for (std::size_t depth = 0; depth <= written.depth(); ++depth) {
            Path above(std::vector<std::string>(written.segments().begin(),
                                                written.segments().begin() +
                                                    static_cast<std::ptrdiff_t>(depth)));
            auto it = watches_.find(above);
            if (it != watches_.end()) {
                WriteBelow(it->second.value, above.relativeOf(written), *value);
                touched.push_back(it);
            }
        }
        // Listeners below it: their value is a part of the written one.
        for (auto it = watches_.upper_bound(written);
             it != watches_.end() && written.isAncestorOrSelfOf(it->first); ++it) {
            it->second.value =
                *value ? TreeValue::Descend(**value, written.relativeOf(it->first)) : std::nullopt;
            touched.push_back(it);
        }
    }
    std::sort(touched.begin(), touched.end(),
              [](const auto& a, const auto& b) { return a->first < b->first; });
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (auto it : touched) {
        publish(it->second);
    }
}

} // namespace server
