#pragma once
#include "server/HttpMessage.h"
#include "server/JsonBody.h"

#include <cstddef>

namespace server {

class Backend;

// The HTTP face of the backend: database reads, queries, updates, conditional writes and event
// streams, sign-in, callable functions, the server time. Bodies are JSON read once within the
// body limits; every refusal is a JSON error with a 4xx status and leaves the stores
// untouched. Thread-safe: the server runs each request where LaneOf says.
class ApiRoutes {
public:
    static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

    // Where a request runs: on the I/O thread (no store work), on the strand of the database
    // it names, or on the store pool.
    enum class Lane { Inline, Common, User, Ranking, Store };
    static Lane LaneOf(const HttpRequest& request);

    ApiRoutes(Backend& backend, BodyLimits limits) : backend_(backend), limits_(limits) {}
    HttpReply handle(const HttpRequest& request) const;

private:
    Backend& backend_;
    const BodyLimits limits_;
};

} // namespace server
