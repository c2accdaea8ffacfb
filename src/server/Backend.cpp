#include "server/Backend.h"

#include "server/PgSchema.h"
#include "server/PgTree.h"
#include "server/StoreCheck.h"
#include "server/StoreIdentity.h"

#include <sys/stat.h>

#include <boost/asio/ip/address.hpp>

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
    if (settings_.postgres) {
        openShared(*settings_.postgres);
        return;
    }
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

void Backend::openShared(const std::string& conninfo) {
    pool_ = std::make_shared<PgPool>(conninfo, settings_.pgConnections);
    {
        PgPool::Lease meta = pool_->acquire();
        PgSchema::Require(*meta);
        storeId_ = PgSchema::StoreId(*meta);
    }
    // Names this process in its notifications, so its listener skips its own writes.
    const std::string origin = StoreIdentity::NewId();
    for (DatabaseKind kind : {DatabaseKind::Common, DatabaseKind::User, DatabaseKind::Ranking}) {
        const std::string name = AccessRules::Name(kind);
        database(kind).open(std::make_unique<PgTree>(pool_, name, origin));
    }
    user_.setChildCap({settings_.maxChildren, 2});
    auth_.open(SqlConnection::OpenPostgres(pool_), settings_.auth);
    origin_ = origin;
    shared_ = SqlConnection::OpenPostgres(pool_);
    leases_ = std::make_unique<StreamLeases>(pool_, origin, settings_.streamLeaseTtl);
    listener_ = std::make_unique<PgListener>(
        conninfo, origin, std::vector<std::string>{"common", "user", "ranking"},
        [this](const PgListener::Notice& notice) {
            if (!notice.signedOut.empty()) {
                closeLocalSessionStreams(notice.signedOut);
                return;
            }
            for (DatabaseKind kind :
                 {DatabaseKind::Common, DatabaseKind::User, DatabaseKind::Ranking}) {
                if (notice.database == AccessRules::Name(kind)) {
                    database(kind).noticeOutsideWrites(notice.paths);
                }
            }
        });
    if (common_.empty()) {
        // Several processes may seed at once: they all write the same value.
        if (auto error = common_.update({{Path(), Json{{"aosVer", settings_.seedVersion}}}})) {
            throw StorageError("seeding the common database failed: " + error->message);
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

struct Backend::StreamPlace {
    bool anonymous = false;
    std::string holder;                 // the uid, or the address without a token
    std::optional<std::string> leaseId; // PostgreSQL: the place in the shared count
};

std::shared_ptr<void> Backend::openStream(const std::string& uid, const std::string& address) {
    StreamPlace place{uid.empty(), uid.empty() ? address : uid, std::nullopt};
    const std::size_t quota =
        place.anonymous ? settings_.maxAnonymousStreams : settings_.maxStreamsPerPlayer;
    {
        std::lock_guard lock(streamsMutex_);
        if (openStreams_ >= settings_.maxStreams) {
            return nullptr;
        }
        if (!leases_) {
            auto& counts = place.anonymous ? anonymousByAddress_ : streamsByUid_;
            auto [it, fresh] = counts.try_emplace(place.holder, 0);
            if (it->second >= quota) {
                if (fresh) {
                    counts.erase(it);
                }
                return nullptr;
            }
            ++it->second;
        }
        ++openStreams_;
    }
    if (leases_) {
        try {
            place.leaseId = leases_->acquire((place.anonymous ? "a:" : "u:") + place.holder, quota);
        } catch (const StorageError&) {
            // Without the shared count the quota cannot be kept: refused like a full one.
        }
        if (!place.leaseId) {
            closeStream(place);
            return nullptr;
        }
    }
    // The ticket gives its place back when the stream's last holder lets go.
    struct Ticket {
        Backend* backend;
        StreamPlace place;
        ~Ticket() { backend->closeStream(place); }
    };
    return std::shared_ptr<Ticket>(new Ticket{this, std::move(place)});
}

void Backend::closeStream(const StreamPlace& place) {
    if (place.leaseId) {
        leases_->release(*place.leaseId);
    }
    std::lock_guard lock(streamsMutex_);
    --openStreams_;
    if (leases_) {
        return;
    }
    auto& counts = place.anonymous ? anonymousByAddress_ : streamsByUid_;
    if (auto it = counts.find(place.holder); it != counts.end() && --it->second == 0) {
        counts.erase(it);
    }
}

std::size_t Backend::openStreams() const {
    std::lock_guard lock(streamsMutex_);
    return openStreams_;
}

void Backend::closeSessionStreams(const std::string& session) {
    closeLocalSessionStreams(session);
    if (shared_) {
        // The session's streams on the other processes close too.
        std::lock_guard lock(sharedMutex_);
        try {
            shared_->prepare("SELECT pg_notify(?1, ?2)")
                ->bind(1, PgTree::kChannel)
                .bind(2, PgListener::SignOutPayload(origin_, session))
                .step();
        } catch (const StorageError&) {
            // The tokens are gone already, so nothing new opens with them; streams that other
            // processes hold open stay until they end.
        }
    }
}

void Backend::closeLocalSessionStreams(const std::string& session) {
    common_.closeSession(session);
    user_.closeSession(session);
    ranking_.closeSession(session);
}

bool Backend::allowSignIn(const std::string& address) {
    if (settings_.signInsPerMinute == 0) {
        return true;
    }
    const double capacity = static_cast<double>(settings_.signInsPerMinute);
    if (shared_) {
        return allowSharedSignIn(address, capacity);
    }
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

bool Backend::allowSharedSignIn(const std::string& address, double capacity) {
    // The same bucket as above in one statement: the row lock orders processes that count
    // the same address at once. No row comes back when the budget is spent.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    std::lock_guard lock(sharedMutex_);
    try {
        auto statement = shared_->prepare(
            "INSERT INTO sign_in_budgets AS b(address, tokens, at_ms) "
            "VALUES(?1, ?2::double precision - 1, ?3) ON CONFLICT (address) DO UPDATE SET "
            "tokens = LEAST(?2::double precision, b.tokens + GREATEST(0, ?3 - b.at_ms) * "
            "?2::double precision / 60000.0) - 1, at_ms = GREATEST(b.at_ms, ?3) "
            "WHERE LEAST(?2::double precision, b.tokens + GREATEST(0, ?3 - b.at_ms) * "
            "?2::double precision / 60000.0) >= 1 RETURNING tokens");
        statement->bind(1, address).bind(2, std::to_string(capacity)).bind(3, std::int64_t{ms});
        return statement->step();
    } catch (const StorageError&) {
        return true; // a storage failure must not lock players out; the sign-in itself reports it
    }
}

std::string Backend::clientAddress(const std::string& peer, const std::string& forwardedFor) const {
    const auto& trusted = settings_.trustedProxies;
    auto isTrusted = [&](const std::string& address) {
        return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
    };
    if (forwardedFor.empty() || !isTrusted(peer)) {
        return peer;
    }
    // Each proxy appends the address it heard from: read from the right, past our proxies.
    std::vector<std::string> hops;
    std::size_t start = 0;
    while (start <= forwardedFor.size()) {
        std::size_t end = forwardedFor.find(',', start);
        if (end == std::string::npos) {
            end = forwardedFor.size();
        }
        std::string hop = forwardedFor.substr(start, end - start);
        hop.erase(0, hop.find_first_not_of(" \t"));
        hop.erase(hop.find_last_not_of(" \t") + 1);
        hops.push_back(hop);
        start = end + 1;
    }
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        if (!isTrusted(*it)) {
            boost::system::error_code ec;
            boost::asio::ip::make_address(*it, ec);
            return ec ? peer : *it; // a hop that is no address was not written by our proxy
        }
    }
    return hops.front();
}

void Backend::beginStop() {
    stopping_.store(true);
    if (listener_) {
        listener_->stop(); // no outside change is queued after this
    }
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
