#include "server/Admin.h"

#include "server/AuthService.h"
#include "server/Backend.h"
#include "server/Database.h"
#include "server/StoreCheck.h"

namespace server {
namespace {

// The commands write only into folders a server could serve.
std::optional<ApiError> Refusal(const std::filesystem::path& dataDir) {
    auto findings = StoreCheck::Run(dataDir);
    if (findings.empty()) {
        return std::nullopt;
    }
    return ApiError::Internal("the stores cannot be used:\n" + StoreCheck::Describe(findings));
}

} // namespace

std::vector<std::string> Admin::Check(const std::filesystem::path& dataDir) {
    std::vector<std::string> out;
    for (const auto& finding : StoreCheck::Run(dataDir)) {
        out.push_back(finding.text());
    }
    return out;
}

std::optional<ApiError> Admin::SetCommon(const std::filesystem::path& dataDir, const Json& value) {
    if (!value.is_object()) {
        return ApiError::InvalidValue("the common settings are a JSON object");
    }
    if (auto invalid = TreeValue::Validate(value, 0)) {
        return invalid;
    }
    try {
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
