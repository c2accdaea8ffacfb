#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/http/HeaderMap.h"

namespace http {

enum class Method { Get, Head, Post, Put, Patch, Delete };

const char* MethodName(Method method);

struct Request {
    Method method = Method::Get;
    std::string url;
    HeaderMap headers;
    // Sent as is; bytes are allowed. Ignored for GET and HEAD.
    std::string body;
    // Whole-transfer limit; none by default, so long-lived streams stay open.
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::chrono::milliseconds> connectTimeout;
    // Ends the transfer when nothing at all arrives for this long (a stream
    // whose server sends keep-alives can find a dead connection this way).
    std::optional<std::chrono::seconds> stallTimeout;
    // libcurl's own default is not to follow; callers that want redirects ask.
    bool followRedirects = false;
    // A body (of a plain request) longer than this ends the transfer as a transport error,
    // so a peer cannot make the game hold an answer of any size. None by default.
    std::optional<std::size_t> maxBodyBytes;

    static Request Get(std::string url);
    static Request WithBody(Method method, std::string url, std::string body,
                            std::string contentType = "application/json");
};

struct Response {
    // Empty when the transfer completed; otherwise the transport's error text
    // (no connection, time-out, TLS failure ...). HTTP error statuses are not
    // transport errors.
    std::string error;
    // libcurl's result code (0 on success).
    int errorCode = 0;
    bool timedOut = false;
    // 0 when no status line arrived.
    int status = 0;
    // The last status line received, e.g. "HTTP/1.1 200 OK" (after a followed
    // redirect or a 100 Continue only the final one counts).
    std::string statusLine;
    HeaderMap headers;
    // Raw bytes of the body; empty for a stream, whose body goes to its handlers.
    std::string body;

    bool TransportOk() const { return error.empty(); }
    // Completed with a 2xx status.
    bool Success() const { return TransportOk() && status >= 200 && status < 300; }
    const std::string& Text() const { return body; }
    std::vector<std::uint8_t> Bytes() const { return {body.begin(), body.end()}; }
};

} // namespace http
