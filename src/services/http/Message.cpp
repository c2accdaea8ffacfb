/*
 * Maps request methods to their HTTP verbs and builds requests from a URL, with or without a body,
 * leaving fields that are not passed at their defaults.
 */
#include "services/http/Message.h"

namespace http {

const char* MethodName(Method method) {
    switch (method) {
    case Method::Get:
        return "GET";
    case Method::Head:
        return "HEAD";
    case Method::Post:
        return "POST";
    case Method::Put:
        return "PUT";
    case Method::Patch:
        return "PATCH";
    case Method::Delete:
        return "DELETE";
    }
    return "GET";
}

Request Request::Get(std::string url) {
    Request r;
    r.url = std::move(url);
    return r;
}

Request Request::WithBody(Method method, std::string url, std::string body,
                          std::string contentType) {
    Request r;
    r.method = method;
    r.url = std::move(url);
    r.body = std::move(body);
    // An empty content type leaves the header out altogether instead of storing an empty one.
    if (!contentType.empty()) {
        r.headers.Set("Content-Type", std::move(contentType));
    }
    return r;
}

} // namespace http
