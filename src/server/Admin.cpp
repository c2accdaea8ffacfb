#include "server/Admin.h"

#include "server/AuthService.h"
#include "server/Backend.h"
#include "server/Database.h"

namespace server {

std::optional<ApiError> Admin::SetCommon(const std::filesystem::path& dataDir, const Json& value) {
    if (!value.is_object()) {
        return ApiError::InvalidValue("the common settings are a JSON object");
    }
    if (auto invalid = TreeValue::Validate(value, 0)) {
        return invalid;
    }
    try {
        Backend::EnsureDataDir(dataDir);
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
        AuthService auth;
        auth.open(Backend::AuthFile(dataDir), AuthService::Settings{});
        return auth.addEmailAccount(email, password);
    } catch (const std::exception& e) {
        return ApiError::Internal(e.what());
    }
}

} // namespace server
