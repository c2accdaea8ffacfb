#pragma once
#include "server/HttpMessage.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace server {

// The server's HTTP/1.1 layer on Boost.Beast over Asio: one pool of I/O threads, no thread per
// connection. Every request arrives whole within its deadline and its header and body limits
// or the connection ends; every write has a deadline; an idle keep-alive connection is closed
// after a while. The handler decides where a request runs (its `done` may be called from any
// thread), so slow store work never holds an I/O thread.
//
//   HttpServer http(limits, 4, [](HttpRequest request, HttpServer::Done done) {
//       done(HttpReply{200, "text/plain", "hello"});
//   });
//   int port = http.listen("127.0.0.1", 0, &error);
class HttpServer {
public:
    struct Limits {
        std::size_t maxHeaderBytes = 16 * 1024;
        std::size_t maxBodyBytes = 1024 * 1024;
        // From the first byte of a request to its last.
        std::chrono::milliseconds requestTimeout{10000};
        // For each write of an answer or an event.
        std::chrono::milliseconds writeTimeout{10000};
        // A kept-alive connection with no request in flight.
        std::chrono::milliseconds idleTimeout{5000};
        // Event streams write a comment line after this much quiet.
        std::chrono::milliseconds keepAliveInterval{10000};
        // Connections beyond this are closed as they arrive.
        std::size_t maxConnections = 10000;
    };
    using Done = std::function<void(HttpReply)>;
    using Handler = std::function<void(HttpRequest, Done)>;

    HttpServer(Limits limits, std::size_t threads, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds (port 0 picks a free one) with the system's largest listen backlog and starts the
    // threads; the bound port, or 0 with `error` filled.
    int listen(const std::string& host, int port, std::string* error);
    // Stops accepting, closes idle connections, lets requests in flight finish (their
    // connections then close) and joins the threads. Event streams end when their
    // subscriptions close.
    void stop();

    std::size_t connections() const;

    // The JSON error body every refusal of the HTTP layer carries.
    static std::string ErrorBody(const std::string& code, const std::string& message);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace server
