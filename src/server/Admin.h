#pragma once
#include "server/ApiError.h"
#include "server/TreeValue.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The administrator's commands, run on a data folder (also while a server serves it).
class Admin {
public:
    // What keeps the folder's stores from being served ("<file>: <what is wrong>"), checked as
    // the server checks them at start; empty when they are sound.
    static std::vector<std::string> Check(const std::filesystem::path& dataDir);
    // Replaces the whole Common database by `value`, a JSON object.
    static std::optional<ApiError> SetCommon(const std::filesystem::path& dataDir,
                                             const Json& value);
    // The new account's uid.
    static Result<std::string> AddEmailAccount(const std::filesystem::path& dataDir,
                                               const std::string& email,
                                               const std::string& password);

    // The same on the shared PostgreSQL database (`conninfo` empty: the PG* variables).
    // Migrate creates or upgrades its schema; the version reached.
    static Result<int> Migrate(const std::string& conninfo);
    static std::vector<std::string> CheckShared(const std::string& conninfo);
    static std::optional<ApiError> SetCommonShared(const std::string& conninfo, const Json& value);
    static Result<std::string> AddEmailAccountShared(const std::string& conninfo,
                                                     const std::string& email,
                                                     const std::string& password);
};

} // namespace server
