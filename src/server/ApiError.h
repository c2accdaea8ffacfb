/*
 * Carries refusals from the rules and stores up to the HTTP layer. A function that only may fail
 * returns an optional ApiError, one that also yields something returns a Result. The factories
 * keep each status and its code paired.
 */
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace server {

// A refusal as the HTTP layer answers it: status, a stable machine code and a readable message.
struct ApiError {
    // The defaults make an error that nobody filled in a 500.
    int status = 500;
    std::string code = "internal";
    std::string message;

    static ApiError BadRequest(std::string message) {
        return {400, "bad_request", std::move(message)};
    }
    static ApiError InvalidPath(std::string message) {
        return {400, "invalid_path", std::move(message)};
    }
    static ApiError InvalidValue(std::string message) {
        return {400, "invalid_value", std::move(message)};
    }
    static ApiError Unauthenticated(std::string message) {
        return {401, "unauthenticated", std::move(message)};
    }
    static ApiError PermissionDenied(std::string message) {
        return {403, "permission_denied", std::move(message)};
    }
    static ApiError NotFound(std::string message) { return {404, "not_found", std::move(message)}; }
    static ApiError Internal(std::string message) { return {500, "internal", std::move(message)}; }
};

// A value or the refusal that took its place.
template <class T> class Result {
public:
    // Both constructors are implicit, so a function can return a plain value or an ApiError.
    Result(T value) : value_(std::move(value)) {}
    Result(ApiError error) : error_(std::move(error)) {}

    // Only value_ decides success; on success error_ merely holds its defaults.
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The accessors do not test for a value, so ask ok() first.
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    const ApiError& error() const { return error_; }

private:
    std::optional<T> value_;
    ApiError error_;
};

} // namespace server
