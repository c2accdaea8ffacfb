/*
 * Keeps callable functions in a map behind a reader-writer lock and turns error codes into HTTP
 * statuses and wire names. Lookups share the lock, while adding and removing take it alone.
 */
#include "server/FunctionRegistry.h"

#include <algorithm>
#include <mutex>

namespace server {

int FunctionResult::Status(FunctionErrorCode code) {
    switch (code) {
    case FunctionErrorCode::InvalidArgument:
    case FunctionErrorCode::FailedPrecondition:
        return 400;
    case FunctionErrorCode::Unauthenticated:
        return 401;
    case FunctionErrorCode::PermissionDenied:
        return 403;
    case FunctionErrorCode::NotFound:
        return 404;
    case FunctionErrorCode::Internal:
        return 500;
    }
    // Each enumerator returns above, so just a value cast from outside the enum lands here.
    return 500;
}

const char* FunctionResult::CodeName(FunctionErrorCode code) {
    switch (code) {
    case FunctionErrorCode::InvalidArgument:
        return "invalid_argument";
    case FunctionErrorCode::FailedPrecondition:
        return "failed_precondition";
    case FunctionErrorCode::Unauthenticated:
        return "unauthenticated";
    case FunctionErrorCode::PermissionDenied:
        return "permission_denied";
    case FunctionErrorCode::NotFound:
        return "not_found";
    case FunctionErrorCode::Internal:
        return "internal";
    }
    return "internal";
}

bool FunctionRegistry::IsValidName(const std::string& name) {
    // Spelled-out ASCII ranges do not depend on the locale, as std::isalnum would. A name of 64
    // characters passes, one of 65 fails.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

bool FunctionRegistry::add(const std::string& name, Function function, FunctionAccess access) {
    // An empty std::function is refused here because calling one later would throw
    // std::bad_function_call.
    if (!IsValidName(name) || !function) {
        return false;
    }
    std::unique_lock lock(mutex_);
    functions_[name] = Entry{std::move(function), access};
    return true;
}

bool FunctionRegistry::remove(const std::string& name) {
    std::unique_lock lock(mutex_);
    return functions_.erase(name) > 0;
}

std::optional<FunctionRegistry::Entry> FunctionRegistry::find(const std::string& name) const {
    std::shared_lock lock(mutex_);
    auto it = functions_.find(name);
    if (it == functions_.end()) {
        return std::nullopt;
    }
    // The entry is copied while the lock is held, so a later remove or replacement cannot destroy
    // a function that a caller is running.
    return it->second;
}

} // namespace server
