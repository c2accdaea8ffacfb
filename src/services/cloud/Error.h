#pragma once
#include <string>

namespace cloud {

// The outcome of a backend call: empty code means success. `code` is the
// backend's error code ("permission_denied", "conflict", ...) or one of the
// client's own: "network" (no answer), "bad_response", "invalid_argument",
// "not_signed_in", "max_retries", "transaction_function_failed".
struct Error {
    std::string code;
    std::string message;
    int status = 0; // HTTP status of the answer, 0 when there was none

    explicit operator bool() const { return !code.empty(); }
    bool ok() const { return code.empty(); }
    // "code: message", for logs.
    std::string ToString() const { return message.empty() ? code : code + ": " + message; }

    static Error Make(std::string code, std::string message, int status = 0) {
        return Error{std::move(code), std::move(message), status};
    }
};

} // namespace cloud
