#include "server/Backend.h"

#include "server/StoreCheck.h"
#include "server/StoreIdentity.h"

#include <sys/stat.h>

#include <algorithm>

namespace server {

Backend::Backend(Settings settings, FunctionRegistry& functions)
    : settings_(std::move(settings)), functions_(functions) {}

std::filesystem::path Backend::FileOf(const std::filesystem::path& dataDir, DatabaseKind kind) {
    return dataDir / (std::string(AccessRules::Name(kind)) + ".db");
}

std::filesystem::path Backend::AuthFile(const std::filesystem::path& dataDir) {
    return dataDir / "auth.db";
}

std::vector<std::filesystem::path> Backend::StoreFiles(const std::filesystem::path& dataDir) {
    return {FileOf(dataDir, DatabaseKind::Common), FileOf(dataDir, DatabaseKind::User),
            FileOf(dataDir, DatabaseKind::Ranking), AuthFile(dataDir)};
}

void Backend::EnsureDataDir(const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (!std::filesystem::exists(dataDir, ec)) {
        std::filesystem::create_directories(dataDir, ec);
        ::chmod(dataDir.c_str(), S_IRWXU);
    }
    if (!std::filesystem::is_directory(dataDir, ec)) {
        throw SqliteError("the data folder " + dataDir.string() + " cannot be made");
    }
}

void Backend::open() {
    EnsureDataDir(settings_.dataDir);
    // A damaged, empty, missing or foreign store is never served, nor replaced by a new empty
    // one; a sound folder from before identities is adopted here.
    if (auto findings = StoreCheck::Run(settings_.dataDir); !findings.empty()) {
        throw SqliteError("the stores in " + settings_.dataDir.string() + " cannot be served:\n" +
                          StoreCheck::Describe(findings));
    }
    storeId_ = StoreIdentity::Establish(StoreFiles(settings_.dataDir));
    common_.open(FileOf(settings_.dataDir, DatabaseKind::Common));
    user_.open(FileOf(settings_.dataDir, DatabaseKind::User));
    ranking_.open(FileOf(settings_.dataDir, DatabaseKind::Ranking));
    // Players grow their own records only so wide; the server grows "users" itself.
    user_.setChildCap({settings_.maxChildren, 2});
    // The administrator's command writes Common from its own process.
    common_.pollOutsideWrites(std::chrono::milliseconds(500));
    auth_.open(AuthFile(settings_.dataDir), settings_.auth);
    if (common_.empty()) {
        // A fresh server passes the game's version check.
        if (auto error = common_.update({{Path(), Json{{"aosVer", settings_.seedVersion}}}})) {
            throw SqliteError("seeding the common database failed: " + error->message);
        }
    }
}

Database& Backend::database(DatabaseKind kind) {
    switch (kind) {
    case DatabaseKind::Common:
        return common_;
    case DatabaseKind::User:
        return user_;
    case DatabaseKind::Ranking:
        break;
    }
    return ranking_;
}

std::chrono::system_clock::time_point Backend::now() const {
    return settings_.clock ? settings_.clock() : std::chrono::system_clock::now();
}

std::shared_ptr<void> Backend::openStream(const std::string& uid) {
    std::lock_guard lock(streamsMutex_);
    if (openStreams_ >= settings_.maxStreams) {
        return nullptr;
    }
    if (uid.empty()) {
        if (anonymousStreams_ >= settings_.maxAnonymousStreams) {
            return nullptr;
        }
        ++anonymousStreams_;
    } else {
        std::size_t& mine = streamsByUid_[uid];
        if (mine >= settings_.maxStreamsPerPlayer) {
            return nullptr;
        }
        ++mine;
    }
    ++openStreams_;
    // The ticket gives its place back when the stream's last holder lets go.
    struct Ticket {
        Backend* backend;
        std::string uid;
        ~Ticket() { backend->closeStream(uid); }
    };
    return std::shared_ptr<Ticket>(new Ticket{this, uid});
}

void Backend::closeStream(const std::string& uid) {
    std::lock_guard lock(streamsMutex_);
    --openStreams_;
    if (uid.empty()) {
        --anonymousStreams_;
    } else if (auto it = streamsByUid_.find(uid); it != streamsByUid_.end() && --it->second == 0) {
        streamsByUid_.erase(it);
    }
}

std::size_t Backend::openStreams() const {
    std::lock_guard lock(streamsMutex_);
    return openStreams_;
}

void Backend::closeSessionStreams(const std::string& session) {
    common_.closeSession(session);
    user_.closeSession(session);
    ranking_.closeSession(session);
}

bool Backend::allowSignIn(const std::string& address) {
    if (settings_.signInsPerMinute == 0) {
        return true;
    }
    const double capacity = static_cast<double>(settings_.signInsPerMinute);
    const auto at = now();
    std::lock_guard lock(rateMutex_);
    if (budgets_.size() > 100000) {
        // Addresses quiet for a minute are back to a full budget: forget them.
        std::erase_if(budgets_, [&](const auto& entry) {
            return at - entry.second.at > std::chrono::minutes(1);
        });
    }
    auto [it, fresh] = budgets_.try_emplace(address, Budget{capacity, at});
    Budget& budget = it->second;
    if (!fresh) {
        double seconds = std::chrono::duration<double>(at - budget.at).count();
        budget.tokens = std::min(capacity, budget.tokens + std::max(0.0, seconds) * capacity / 60);
        budget.at = at;
    }
    if (budget.tokens < 1) {
        return false;
    }
    budget.tokens -= 1;
    return true;
}

void Backend::beginStop() {
    stopping_.store(true);
    common_.closeSubscriptions();
    user_.closeSubscriptions();
    ranking_.closeSubscriptions();
    // The streams' wakers post to the HTTP server's threads, which go next: every closing is
    // delivered, and nothing calls a waker, before that.
    common_.stopNotifier();
    user_.stopNotifier();
    ranking_.stopNotifier();
}

} // namespace server
