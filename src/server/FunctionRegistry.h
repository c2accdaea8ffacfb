#pragma once
#include "server/TreeValue.h"

#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>

namespace server {

enum class FunctionAccess {
    Anyone,   // callable without signing in
    SignedIn, // the caller's uid is never empty
};

enum class FunctionErrorCode {
    InvalidArgument,
    FailedPrecondition,
    Unauthenticated,
    PermissionDenied,
    NotFound,
    Internal,
};

// What a callable function answers: a result value or an error for the caller.
class FunctionResult {
public:
    static FunctionResult Ok(Json value) { return FunctionResult(std::move(value)); }
    static FunctionResult Fail(FunctionErrorCode code, std::string message) {
        return FunctionResult(code, std::move(message));
    }

    bool ok() const { return !code_.has_value(); }
    const Json& value() const { return value_; }
    FunctionErrorCode code() const { return *code_; }
    const std::string& message() const { return message_; }

    static int Status(FunctionErrorCode code);
    static const char* CodeName(FunctionErrorCode code);

private:
    explicit FunctionResult(Json value) : value_(std::move(value)) {}
    FunctionResult(FunctionErrorCode code, std::string message)
        : code_(code), message_(std::move(message)) {}

    Json value_;
    std::optional<FunctionErrorCode> code_;
    std::string message_;
};

// Callable functions by name. A function gets the call's argument (null when none was sent)
// and the caller's uid (empty when not signed in); it runs on a server worker thread, so it
// must be safe to run several times at once. Thread-safe.
class FunctionRegistry {
public:
    using Function = std::function<FunctionResult(const Json& data, const std::string& uid)>;

    struct Entry {
        Function function;
        FunctionAccess access = FunctionAccess::SignedIn;
    };

    // Names are [A-Za-z0-9_-]{1,64}; false for another name. Replaces a function of that name.
    bool add(const std::string& name, Function function,
             FunctionAccess access = FunctionAccess::SignedIn);
    bool remove(const std::string& name);
    std::optional<Entry> find(const std::string& name) const;

    static bool IsValidName(const std::string& name);

private:
    mutable std::shared_mutex mutex_;
    std::map<std::string, Entry> functions_;
};

} // namespace server
