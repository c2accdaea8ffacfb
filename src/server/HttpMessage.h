#pragma once
#include "server/Subscription.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace server {

// A request as the routes see it: the HTTP layer has read it whole and within its limits.
struct HttpRequest {
    std::string method;                        // "GET", "POST", …
    std::string path;                          // percent-decoded, without the query
    std::map<std::string, std::string> params; // query parameters, decoded ("+" is a space)
    std::string authorization;                 // the Authorization header, or empty
    std::string body;
    std::string remoteAddress; // the peer's IP address as text
    std::string forwardedFor;  // the X-Forwarded-For header, or empty (trusted from proxies only)

    std::string param(const std::string& name) const {
        auto it = params.find(name);
        return it == params.end() ? std::string() : it->second;
    }
};

// An answer, or the start of an event stream (`stream` set, 200 text/event-stream).
struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::shared_ptr<Subscription> stream;
    // Held for as long as the stream is open (its place in the stream quotas).
    std::shared_ptr<void> streamTicket;
};

} // namespace server
