#include "server/StoreCheck.h"

#include "server/Backend.h"
#include "server/StoreIdentity.h"

#include <sqlite3.h>

#include <optional>

namespace server {
namespace {

// One store file opened as it is (never created): SQLite's own verdict and a few counts.
class Probe {
public:
    explicit Probe(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        }
        if (db_ != nullptr) {
            sqlite3_busy_timeout(db_, 10000);
        }
    }
    ~Probe() { sqlite3_close_v2(db_); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    const std::string& error() const { return error_; }

    // "ok", or the first problem SQLite's quick check names.
    std::string quickCheck() {
        std::optional<std::string> first = text("PRAGMA quick_check");
        return first ? *first : error_;
    }
    bool hasTable(const std::string& name) {
        return count("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" + name +
                     "'") > 0;
    }
    // The first column of the first row of `sql` as a number, -1 on failure.
    long long count(const std::string& sql) {
        auto value = text(sql);
        return value ? std::stoll(*value) : -1;
    }

private:
    std::optional<std::string> text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return std::nullopt;
        }
        std::optional<std::string> out;
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
            out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
            error_ = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(statement);
        return out;
    }

    sqlite3* db_ = nullptr;
    std::string error_;
};

struct StoreFile {
    std::filesystem::path path;
    const char* table; // the table every such file holds
    bool exists = false;
    bool sound = false;  // passed the checks of its own
    long long rows = -1; // leaves of player records (user) or signed-in players (auth)
    std::string id{};    // the store identity it carries
};

} // namespace

std::string StoreCheck::Finding::text() const {
    return file.string() + ": " + problem;
}

std::string StoreCheck::Describe(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& finding : findings) {
        out += (out.empty() ? "" : "\n") + finding.text();
    }
    return out;
}

std::vector<StoreCheck::Finding> StoreCheck::Run(const std::filesystem::path& dataDir) {
    StoreFile common{Backend::FileOf(dataDir, DatabaseKind::Common), "nodes"};
    StoreFile user{Backend::FileOf(dataDir, DatabaseKind::User), "nodes"};
    StoreFile ranking{Backend::FileOf(dataDir, DatabaseKind::Ranking), "nodes"};
    StoreFile auth{Backend::AuthFile(dataDir), "accounts"};
    StoreFile* files[] = {&common, &user, &ranking, &auth};

    std::vector<Finding> findings;
    int present = 0;
    for (StoreFile* file : files) {
        std::error_code ec;
        file->exists = std::filesystem::exists(file->path, ec);
        if (!file->exists) {
            continue;
        }
        ++present;
        if (std::filesystem::file_size(file->path, ec) == 0 && !ec) {
            findings.push_back({file->path, "is empty"});
            continue;
        }
        Probe probe(file->path);
        if (!probe.error().empty()) {
            findings.push_back({file->path, "cannot be opened: " + probe.error()});
            continue;
        }
        std::string verdict = probe.quickCheck();
        if (verdict != "ok") {
            findings.push_back({file->path, "is damaged: " + verdict});
            continue;
        }
        if (!probe.hasTable(file->table)) {
            findings.push_back(
                {file->path, std::string("holds no store (no table \"") + file->table + "\")"});
            continue;
        }
        file->sound = true;
        file->id = StoreIdentity::Read(file->path);
        if (file == &auth) {
            // Players who signed in (not only accounts the administrator made).
            file->rows =
                probe.count("SELECT count(*) FROM identities WHERE provider <> 'password'");
        } else if (file == &user) {
            file->rows = probe.count(
                "SELECT count(*) FROM nodes WHERE path >= 'users/' AND path < 'users0'");
        }
    }
    if (present == 0) {
        return findings; // a new folder
    }
    // Once the store has its identity, every file carries it: a file that is missing, new or
    // copied from elsewhere is not this store's.
    const StoreFile* named = nullptr;
    for (const StoreFile* file : files) {
        if (!file->id.empty()) {
            named = file;
            break;
        }
    }
    if (named != nullptr) {
        for (const StoreFile* file : files) {
            if (!file->exists) {
                findings.push_back({file->path, "is missing (the other files carry the store's "
                                                "identity)"});
            } else if (file->sound && file->id.empty()) {
                findings.push_back({file->path, "carries no store identity: it was made apart "
                                                "from the store in " +
                                                    named->path.filename().string()});
            } else if (file->sound && file->id != named->id) {
                findings.push_back({file->path, "belongs to another store than " +
                                                    named->path.filename().string()});
            }
        }
        return findings;
    }
    // The server makes all four files at its first start: once players have signed in,
    // every file must be there. Before that the folder may only be prepared (an operator
    // seeded a store or made an account), unless it holds players' records.
    if (auth.sound && auth.rows > 0) {
        for (StoreFile* file : {&common, &user, &ranking}) {
            if (!file->exists) {
                findings.push_back({file->path, "is missing while " +
                                                    auth.path.filename().string() +
                                                    " lists players who signed in"});
            }
        }
    } else if (!auth.exists && user.sound && user.rows > 0) {
        findings.push_back({auth.path, "is missing while " + user.path.filename().string() +
                                           " holds players' records"});
    }
    return findings;
}

} // namespace server
