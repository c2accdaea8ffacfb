#include "server/Backend.h"

#include "server/StoreIdentity.h"

#include <sys/stat.h>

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
    storeId_ = StoreIdentity::Establish(StoreFiles(settings_.dataDir));
    common_.open(FileOf(settings_.dataDir, DatabaseKind::Common));
    user_.open(FileOf(settings_.dataDir, DatabaseKind::User));
    ranking_.open(FileOf(settings_.dataDir, DatabaseKind::Ranking));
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

bool Backend::tryOpenStream() {
    std::size_t open = openStreams_.load();
    while (open < settings_.maxStreams) {
        if (openStreams_.compare_exchange_weak(open, open + 1)) {
            return true;
        }
    }
    return false;
}

void Backend::closeStream() {
    openStreams_.fetch_sub(1);
}

void Backend::beginStop() {
    stopping_.store(true);
    common_.closeSubscriptions();
    user_.closeSubscriptions();
    ranking_.closeSubscriptions();
}

} // namespace server
