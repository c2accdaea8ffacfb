/*
 * Runs a real server inside the test process and gives tests several ways to talk to it. Harness
 * fills the options, starts the server and keeps its port; its helpers open a new HTTP client per
 * call and turn the result into a Reply, so a transport error reads like any other answer.
 * RawConnection writes bytes straight to a socket on that port. StreamReader holds one listen
 * request open on a thread and shares the parsed events with the test under a mutex. The clock
 * option points at TestClock, which stands still until a test advances it.
 */
#pragma once
// A real server on an ephemeral loopback port with its own data folder and a clock the test
// moves, plus small HTTP helpers. Every wait has a deadline.
#include "server/Server.h"
#include "server/TreeValue.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace servertest {

// A refused request may be answered and closed while the client still writes its body; the
// write must fail, not kill the test program.
inline const bool kSigpipeIgnored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

using Json = server::Json;
using namespace std::chrono_literals;

inline constexpr auto kDeadline = 10s;

// Stored values come back in key order while literals keep theirs: compare member sets.
inline nlohmann::json Unordered(const Json& value) {
    // Json keeps member order while plain nlohmann::json sorts its keys, so after this round trip
    // {"b":1,"a":2} equals {"a":2,"b":1}.
    return nlohmann::json::parse(value.dump());
}

// A fixed instant the test moves by hand: 2024-03-05 06:07:08 UTC plus the advance.
class TestClock {
public:
    static std::chrono::system_clock::time_point Base() {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1709618828));
    }
    std::chrono::system_clock::time_point now() const {
        return Base() + std::chrono::seconds(advance_.load());
    }
    void advance(std::chrono::seconds by) { advance_ += by.count(); }
    std::int64_t unixSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
    }

private:
    // Atomic because a test may advance it while server threads read the clock.
    std::atomic<std::int64_t> advance_{0};
};

struct Reply {
    int status = 0; // 0: no answer (transport error)
    Json body;
    std::string text;
    // Looks up body["error"][field]: {"error":{"code":"invalid_value"}} gives "invalid_value". A
    // body that is not an object, or lacks the field, gives an empty string, so this can be called
    // on a success too.
    std::string error(const char* field = "code") const {
        if (body.is_object() && body.contains("error") && body["error"].contains(field)) {
            return body["error"][field].get<std::string>();
        }
        return {};
    }
};

struct Player {
    std::string uid;
    std::string token;
    std::string refreshToken;
};

// The read limit covers the wait for the next bytes, not the whole answer, so a listen stream can
// outlive ten seconds while keep-alives arrive.
inline void SetTimeouts(httplib::Client& client) {
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    client.set_write_timeout(10, 0);
    client.set_tcp_nodelay(true);
}

inline Reply ToReply(const httplib::Result& result) {
    Reply reply;
    if (!result) {
        return reply;
    }
    reply.status = result->status;
    reply.text = result->body;
    // The false turns parse exceptions off: a body that is not JSON becomes a discarded value and
    // can still be read in text.
    reply.body = Json::parse(result->body, nullptr, false);
    return reply;
}

// An empty token adds no Authorization header at all, which is how tests send unauthenticated
// requests.
inline httplib::Headers AuthHeaders(const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    return headers;
}

// Members are destroyed in reverse order: the server first, then the options with their clock
// callback, the clock, and last the data folder. The callback captures this, so a Harness has to
// stay where it was built.
class Harness {
public:
    using Tweak = std::function<void(server::Server::Options&)>;

    explicit Harness(Tweak tweak = {}, const std::filesystem::path& dataDir = {}) {
        options.dataDir = dataDir.empty() ? dir.path() / "data" : dataDir;
        options.clock = [this] { return clock.now(); };
        options.keepAliveInterval = 200ms;
        // Tests sign up players by the dozen; the rate-limit test sets its own limit.
        options.signInsPerMinute = 0;
        // Runs after the defaults and before the start, so a tweak can override what was set
        // above.
        if (tweak) {
            tweak(options);
        }
        start();
    }

    // A failed start is recorded without ending the test and leaves port at 0; a test that cannot
    // go on without a server checks port itself.
    void start() {
        port = server.Start(options);
        if (port == 0) {
            ADD_FAILURE() << "server did not start: " << server.error();
        }
    }
    // The options stay, so data folder and clock carry over. The port is taken anew: a client or
    // stream made before the restart still holds the old number.
    void restart() {
        server.Stop();
        start();
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        SetTimeouts(c);
        return c;
    }

    Reply get(const std::string& path, const std::string& token = {},
              const httplib::Params& params = {}) const {
        auto c = client();
        return ToReply(c.Get(path.c_str(), params, AuthHeaders(token)));
    }
    Reply read(const std::string& db, const std::string& path, const std::string& token) const {
        return get("/db/" + db, token, {{"path", path}});
    }
    Reply post(const std::string& path, const std::string& body,
               const std::string& token = {}) const {
        auto c = client();
        return ToReply(c.Post(path.c_str(), AuthHeaders(token), body, "application/json"));
    }
    Reply post(const std::string& path, const Json& body, const std::string& token = {}) const {
        return post(path, body.dump(), token);
    }
    Reply update(const std::string& db, const Json& updates, const std::string& token) const {
        return post("/db/" + db + "/update", Json{{"updates", updates}}, token);
    }

    // On a refusal the failure is recorded and an empty Player returned; its empty token makes
    // later calls unauthenticated.
    Player signInAnonymously() const {
        Reply reply = post("/auth/anonymous", Json::object());
        EXPECT_EQ(reply.status, 200) << reply.text;
        if (reply.status != 200) {
            return {};
        }
        return Player{reply.body["uid"], reply.body["accessToken"], reply.body["refreshToken"]};
    }

    testsupport::TempDir dir;
    TestClock clock;
    server::Server::Options options;
    server::Server server;
    int port = 0;
};

// A socket to the server for requests no well-behaved client sends.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Bounds a single send or recv call, and on Linux the connect too. An answer that keeps
        // arriving in pieces starts the limit again with each recv.
        timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // False once the server closed the connection (or the send timed out).
    bool send(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Everything until the server closes the connection, or until the read deadline (10 s).
    std::string readToEnd() {
        std::string out;
        char buffer[65536];
        for (;;) {
            // Zero is an orderly close, negative a timeout or an error; both end the read and keep
            // what has arrived.
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return out;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // The status of the first answer read, 0 when none came.
    int status() {
        // Reads up to the close, so a connection the server holds open costs the full read
        // timeout, and the bytes are gone for a later call.
        std::string text = readToEnd();
        if (text.rfind("HTTP/1.1 ", 0) != 0) {
            return 0;
        }
        // "HTTP/1.1 " is nine characters long, so atoi starts at the code: "HTTP/1.1 400 Bad
        // Request" gives 400.
        return std::atoi(text.c_str() + 9);
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Reads one event stream on its own thread and hands out the value events in order.
class StreamReader {
public:
    StreamReader(int port, std::string db, std::string path, std::string token,
                 httplib::Headers extra = {})
        : client_("127.0.0.1", port) {
        SetTimeouts(client_);
        // Started in the constructor body, when the members it uses all exist. The strings and
        // headers are captured by value because the request outlives the constructor's parameters.
        thread_ = std::thread([this, db, path, token, extra] {
            httplib::Headers headers = AuthHeaders(token);
            headers.insert(extra.begin(), extra.end());
            std::string target = "/db/" + db + "/listen";
            auto result = client_.Get(
                target, httplib::Params{{"path", path}}, headers,
                [this](const httplib::Response& response) {
                    std::lock_guard lock(mutex_);
                    status_ = response.status;
                    // False cancels the request, so the body of an error answer is not parsed as
                    // events; status() still reports the code.
                    return response.status == 200;
                },
                [this](const char* data, std::size_t size) {
                    std::lock_guard lock(mutex_);
                    buffer_.append(data, size);
                    parseLocked();
                    changed_.notify_all();
                    return !stop_.load();
                });
            // Get returns once the stream closes, fails or is cancelled. Setting ended_ wakes
            // waiters that would otherwise sit out their deadline.
            std::lock_guard lock(mutex_);
            ended_ = true;
            changed_.notify_all();
        });
    }
    ~StreamReader() {
        // The flag stops the request at the next callback, while stop() below ends a read that is
        // blocked. The join has to follow, since the thread uses the members until it returns.
        stop_ = true;
        client_.stop(); // closing the socket ends the read at once
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // The next value event, or nothing when the deadline passes or the stream ends first.
    std::optional<Json> next(std::chrono::milliseconds deadline = kDeadline) {
        std::unique_lock lock(mutex_);
        // Events queued before the end are still handed out, because the check below looks at
        // events_ and not at ended_.
        changed_.wait_for(lock, deadline, [&] { return !events_.empty() || ended_; });
        if (events_.empty()) {
            return std::nullopt;
        }
        Json event = std::move(events_.front());
        events_.pop_front();
        return event;
    }
    // True when the stream ended before the deadline.
    bool waitEnded(std::chrono::milliseconds deadline = kDeadline) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, deadline, [&] { return ended_; });
    }
    int keepAlives() {
        std::lock_guard lock(mutex_);
        return keepAlives_;
    }
    int status() {
        std::lock_guard lock(mutex_);
        return status_;
    }

private:
    // Call with mutex_ held. Network chunks do not follow event borders, so a block is taken once
    // its blank line has arrived and the rest waits in buffer_: "event: value\ndata: 5\n\neve"
    // queues 5 and leaves "eve".
    void parseLocked() {
        std::size_t end;
        while ((end = buffer_.find("\n\n")) != std::string::npos) {
            std::string block = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            // A leading colon marks a comment in the event stream format; it is counted for
            // keepAlives() and not queued.
            if (block.rfind(":", 0) == 0) {
                ++keepAlives_;
                continue;
            }
            std::string event;
            std::string data;
            std::size_t start = 0;
            while (start <= block.size()) {
                std::size_t nl = block.find('\n', start);
                std::string line =
                    block.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
                if (line.rfind("event: ", 0) == 0) {
                    event = line.substr(7);
                } else if (line.rfind("data: ", 0) == 0) {
                    data += line.substr(6);
                }
                if (nl == std::string::npos) {
                    break;
                }
                start = nl + 1;
            }
            // Events with another name are dropped here, so next() does not show them.
            if (event == "value") {
                events_.push_back(Json::parse(data));
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string buffer_;
    std::deque<Json> events_;
    int keepAlives_ = 0;
    // Stays 0 until the response headers arrive, so wait for an event or the end before reading
    // it.
    int status_ = 0;
    bool ended_ = false;
    std::atomic<bool> stop_{false};
    httplib::Client client_;
    std::thread thread_;
};

} // namespace servertest
