/*
 * Runs one-shot maintenance commands in two variants, on a data folder and on a shared PostgreSQL
 * database. The commands that write first make sure the store is usable, then open it themselves
 * for this one call and write through the same Database or AuthService class the server uses.
 * Common settings are validated before any store is touched. The shared commands and the folder
 * writes turn exceptions into an error the caller can print.
 */
#include "server/Admin.h"

#include "server/AuthService.h"
#include "server/Backend.h"
#include "server/Database.h"
#include "server/PgSchema.h"
#include "server/PgTree.h"
#include "server/StoreCheck.h"
#include "server/StoreIdentity.h"

namespace server {
namespace {

// The commands write only into folders a server could serve.
std::optional<ApiError> Refusal(const std::filesystem::path& dataDir) {
    // The same run as in Admin::Check, so a command is refused for what that check would list.
    auto findings = StoreCheck::Run(dataDir);
    if (findings.empty()) {
        return std::nullopt;
    }
    return ApiError::Internal("the stores cannot be used:\n" + StoreCheck::Describe(findings));
}

// The value becomes the root of the tree, hence depth 0. Null fails the object test and is refused
// too.
std::optional<ApiError> CheckCommon(const Json& value) {
    if (!value.is_object()) {
        return ApiError::InvalidValue("the common settings are a JSON object");
    }
    return TreeValue::Validate(value, 0);
}

// The shared database at this build's schema, or why not.
std::optional<ApiError> SharedRefusal(const std::string& conninfo) {
    // An exception from open leaves this function, as it is outside the try; only a PgError from
    // Require becomes a refusal here. Callers therefore need their own try block.
    PgConnection connection;
    connection.open(conninfo);
    try {
        PgSchema::Require(connection);
    } catch (const PgError& e) {
        return ApiError::Internal(e.what());
    }
    return std::nullopt;
}

} // namespace

Result<int> Admin::Migrate(const std::string& conninfo) {
    try {
        PgConnection connection;
        connection.open(conninfo);
        // SharedRefusal is not asked first: it demands this build's schema, which this call is
        // there to bring about.
        return PgSchema::Migrate(connection);
    } catch (const std::exception& e) {
        return ApiError::Internal(e.what());
    }
}

std::vector<std::string> Admin::CheckShared(const std::string& conninfo) {
    try {
        if (auto refused = SharedRefusal(conninfo)) {
            // The check stops at its first failure, so the list has one line at most.
            return {refused->message};
        }
    } catch (const std::exception& e) {
        return {e.what()};
    }
    return {};
}

std::optional<ApiError> Admin::SetCommonShared(const std::string& conninfo, const Json& value) {
    if (auto invalid = CheckCommon(value)) {
        return invalid;
    }
    try {
        if (auto refused = SharedRefusal(conninfo)) {
            return refused;
        }
        // Written like any server's write: every running process hears it and updates its
        // Common streams.
        Database common("common");
        common.open(std::make_unique<PgTree>(conninfo, "common", StoreIdentity::NewId()));
        // The empty Path is the root, so this single update replaces the whole database.
        return common.update({{Path(), value}});
    } catch (const std::exception& e) {
        return ApiError::Internal(e.what());
    }
}

Result<std::string> Admin::AddEmailAccountShared(const std::string& conninfo,
                                                 const std::string& email,
                                                 const std::string& password) {
    try {
        if (auto refused = SharedRefusal(conninfo)) {
            return *refused;
        }
        AuthService auth;
        auth.open(SqlConnection::OpenPostgres(conninfo), AuthService::Settings{});
        return auth.addEmailAccount(email, password);
    } catch (const std::exception& e) {
        return ApiError::Internal(e.what());
    }
}

std::vector<std::string> Admin::Check(const std::filesystem::path& dataDir) {
    std::vector<std::string> out;
    // The folder is taken as it is: unlike the writing commands, this one does not call
    // EnsureDataDir.
    for (const auto& finding : StoreCheck::Run(dataDir)) {
        out.push_back(finding.text());
    }
    return out;
}

std::optional<ApiError> Admin::SetCommon(const std::filesystem::path& dataDir, const Json& value) {
    if (auto invalid = CheckCommon(value)) {
        return invalid;
    }
    try {
        // Comes before the check, so that Refusal judges the folder as EnsureDataDir leaves it.
        Backend::EnsureDataDir(dataDir);
        if (auto refused = Refusal(dataDir)) {
            return refused;
        }
        Database common("common");
        common.open(Backend::FileOf(dataDir, DatabaseKind::Common));
        return common.update({{Path(), value}});
    } catch (const std::exception& e) {
        return ApiError::Internal(e.what());
    }
}

Result<std::string> Admin::AddEmailAccount(const std::filesystem::path& dataDir,
                                           const std::string& email, const std::string& password) {
    try {
        Backend::EnsureDataDir(dataDir);
        if (auto refused = Refusal(dataDir)) {
            return *refused;
        }
        AuthService auth;
        auth.open(Backend::AuthFile(dataDir), AuthService::Settings{});
        return auth.addEmailAccount(email, password);
    } catch (const std::exception& e) {
        return ApiError::Internal(e.what());
    }
}

} // namespace server
