#pragma once
#include <httplib.h>

#include <cstddef>

namespace server {

class Backend;

// The HTTP face of the backend: database reads, queries, updates, conditional writes and event
// streams, sign-in, callable functions, the server time. Bodies are JSON; every refusal is a
// JSON error with a 4xx status and leaves the stores untouched.
class ApiRoutes {
public:
    static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
    static void Install(httplib::Server& http, Backend& backend);
};

} // namespace server
