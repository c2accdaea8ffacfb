#include "server/Database.h"

#include <algorithm>

namespace server {

Json Database::Snapshot::toJson() const {
    Json out = Json::object();
    out["exists"] = exists;
    out["value"] = value;
    out["tag"] = tag;
    return out;
}

Database::~Database() {
    closeSubscriptions();
}

void Database::open(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    tree_.reset();
    connection_.open(file);
    tree_ = std::make_unique<JsonTree>(connection_);
}

Database::Snapshot Database::snapshotLocked(const Path& path) {
    std::optional<Json> value = tree_->read(path);
    Snapshot snapshot;
    snapshot.tag = TreeValue::Tag(value);
    snapshot.exists = value.has_value();
    if (value) {
        snapshot.value = std::move(*value);
    }
    return snapshot;
}

Database::Snapshot Database::get(const Path& path) {
    std::lock_guard lock(mutex_);
    return snapshotLocked(path);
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

std::optional<ApiError> Database::writeLocked(const std::vector<Update>& updates,
                                              const WriteCheck* check) {
    std::vector<Path> written;
    written.reserve(updates.size());
    for (const auto& update : updates) {
        written.push_back(update.first);
    }
    std::vector<Path> roots;
    std::vector<std::optional<Json>> before;
    if (check != nullptr) {
        roots = check->roots(written);
        for (const Path& root : roots) {
            before.push_back(tree_->read(root));
        }
    }
    for (const auto& [path, value] : updates) {
        tree_->replace(path, TreeValue::Normalize(value));
    }
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (auto error = check->check(roots[i], before[i], tree_->read(roots[i]))) {
            return error;
        }
    }
    return std::nullopt;
}

std::optional<ApiError> Database::update(const std::vector<Update>& updates,
                                         const WriteCheck* check) {
    std::vector<Path> written;
    for (const auto& update : updates) {
        written.push_back(update.first);
    }
    if (auto error = CheckOverlaps(written)) {
        return error;
    }
    if (updates.empty()) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    try {
        SqliteTransaction transaction(connection_);
        if (auto error = writeLocked(updates, check)) {
            return error;
        }
        transaction.commit();
    } catch (const SqliteError& e) {
        return ApiError::Internal(std::string("storage failure: ") + e.what());
    }
    notifyLocked(written);
    return std::nullopt;
}

Database::SetOutcome Database::set(const Path& path, const Json& value,
                                   const std::optional<std::string>& ifTag,
                                   const WriteCheck* check) {
    SetOutcome outcome;
    std::lock_guard lock(mutex_);
    try {
        SqliteTransaction transaction(connection_);
        if (ifTag) {
            Snapshot current = snapshotLocked(path);
            if (current.tag != *ifTag) {
                outcome.conflict = true;
                outcome.error = ApiError{409, "conflict", "the value changed since it was read"};
                outcome.current = std::move(current);
                return outcome;
            }
        }
        if (auto error = writeLocked({{path, value}}, check)) {
            outcome.error = std::move(error);
            return outcome;
        }
        outcome.tag = TreeValue::Tag(tree_->read(path));
        transaction.commit();
    } catch (const SqliteError& e) {
        outcome.error = ApiError::Internal(std::string("storage failure: ") + e.what());
        return outcome;
    }
    notifyLocked({path});
    return outcome;
}

void Database::notifyLocked(const std::vector<Path>& written) {
    std::erase_if(subscriptions_, [](const std::weak_ptr<Subscription>& weak) {
        auto sub = weak.lock();
        return !sub || sub->closed();
    });
    for (const auto& weak : subscriptions_) {
        auto sub = weak.lock();
        if (!sub) {
            continue;
        }
        bool touched = std::any_of(written.begin(), written.end(),
                                   [&](const Path& p) { return p.overlaps(sub->path()); });
        if (!touched) {
            continue;
        }
        try {
            Snapshot snapshot = snapshotLocked(sub->path());
            sub->push(snapshot.tag, snapshot.toJson().dump());
        } catch (const SqliteError&) {
            sub->close(); // the stream ends rather than miss a change
        }
    }
}

std::shared_ptr<Subscription> Database::subscribe(const Path& path) {
    std::lock_guard lock(mutex_);
    if (subscriptionsClosed_) {
        return nullptr;
    }
    auto sub = std::make_shared<Subscription>(path);
    Snapshot snapshot = snapshotLocked(path);
    sub->push(snapshot.tag, snapshot.toJson().dump());
    subscriptions_.push_back(sub);
    return sub;
}

void Database::closeSubscriptions() {
    std::vector<std::shared_ptr<Subscription>> open;
    {
        std::lock_guard lock(mutex_);
        subscriptionsClosed_ = true;
        for (const auto& weak : subscriptions_) {
            if (auto sub = weak.lock()) {
                open.push_back(std::move(sub));
            }
        }
        subscriptions_.clear();
    }
    for (const auto& sub : open) {
        sub->close();
    }
}

} // namespace server
