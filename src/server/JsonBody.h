#pragma once
#include "server/ApiError.h"
#include "server/TreeValue.h"

#include <cstddef>
#include <string_view>

namespace server {

// What one request body may hold. Every body goes through JsonBody::Parse before anything
// copies or walks it, so a hostile body costs at most one linear pass.
struct BodyLimits {
    std::size_t maxBytes = 1024 * 1024;
    // Objects and arrays inside each other; stored values allow 32 levels below their path
    // and the body wraps them in two more.
    std::size_t maxDepth = 64;
    // Object keys in the whole body.
    std::size_t maxKeys = 100000;
    // Bytes of one key (an update's key is a whole path: 32 keys of up to 768 bytes).
    std::size_t maxKeyBytes = 32 * 1024;
    // Members of any one object.
    std::size_t maxChildren = 10000;
};

class JsonBody {
public:
    // The body as a JSON object: 413 payload_too_large over maxBytes, 400 bad_request for
    // anything that is not JSON, not an object or over a limit. An empty body is `{}`.
    // Duplicate keys keep the last value, as other JSON readers do.
    static Result<Json> Parse(std::string_view text, const BodyLimits& limits);
};

} // namespace server
