/*
 * Serves HTTP/1.1 with coroutines on a small pool of threads that run one io_context. The accept
 * loop started by listen gives each connection its own strand and session. A session reads a
 * request within its limits, awaits the handler's reply without holding a thread, then writes it
 * or passes a subscription to serveStream. The table of open connections, guarded by the mutex,
 * enforces the connection limit and lets stop reach waiting sessions. Shutdown depends on order:
 * the stopping flag first, then the wake-ups, then the join.
 */
#include "server/HttpServer.h"

#include "server/Asio.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {
namespace {

namespace http = beast::http;
using tcp = asio::ip::tcp;
using Stream = beast::tcp_stream;

constexpr auto kAwait = asio::use_awaitable;

// Gives 0 to 15, or -1 for a character that is no hex digit, which Decode uses to leave a bad
// escape as it stands.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text, so a cut-off escape such as "%4" at the end is
        // copied literally.
        if (c == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // "%2F" gives 2 * 16 + 15 = 47, a slash. The result is not scanned again, so
                // "%252F" becomes "%2F" and no more.
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        // Only a raw plus turns into a space; an escaped one, "%2B", was already appended above as
        // a real plus.
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

void SplitTarget(std::string_view target, HttpRequest& request) {
    std::size_t question = target.find('?');
    request.path = Decode(target.substr(0, question), false);
    if (question == std::string_view::npos) {
        return;
    }
    std::string_view query = target.substr(question + 1);
    // The query is cut at & and = before anything is decoded, so an escaped "%26" stays part of
    // its value. "a=1&a=2&b" gives a = "1" and b = "", and a pair with an empty key is dropped.
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        std::size_t eq = pair.find('=');
        std::string key = Decode(pair.substr(0, eq), true);
        std::string value = eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1), true);
        if (!key.empty()) {
            request.params.emplace(std::move(key), std::move(value)); // the first one counts
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query = query.substr(amp + 1);
    }
}

int ListenBacklog() {
    // The kernel caps the backlog at its own maximum; ask for all of it.
    std::ifstream file("/proc/sys/net/core/somaxconn");
    int value = 0;
    if (file >> value && value > 0) {
        return value;
    }
    // Used where the file cannot be read, as on systems without /proc, or holds no positive
    // number.
    return asio::socket_base::max_listen_connections;
}

// Runs the handler and resumes the awaiting connection on its own strand with the reply.
template <class Token>
auto AsyncHandle(const HttpServer::Handler& handler, HttpRequest request, Token&& token) {
    // The handler is captured by reference, so it must outlive the call; it lives in Impl, which
    // outlasts the sessions because stop joins the threads first.
    return asio::async_initiate<Token, void(HttpReply)>(
        [&handler](auto completion, HttpRequest request) {
            using Completion = decltype(completion);
            // Counted as work, so the I/O threads wait for the answer while the server stops.
            asio::any_io_executor home = asio::prefer(asio::get_associated_executor(completion),
                                                      asio::execution::outstanding_work.tracked);
            // std::function needs a copyable callable and the completion can only be moved, so the
            // callback holds it through a shared pointer. The completion is good for one call, so
            // a handler must answer once.
            auto shared = std::make_shared<Completion>(std::move(completion));
            handler(std::move(request), [shared, home](HttpReply reply) {
                // Posting, instead of calling straight through, covers a handler that answers from
                // another thread or before it has even returned.
                asio::post(home, [shared, reply = std::move(reply)]() mutable {
                    (*shared)(std::move(reply));
                });
            });
        },
        token, std::move(request));
}

} // namespace

// Gives {"error":{"code":"bad_request","message":"..."}}; the JSON library escapes quotes and
// control characters in either text.
std::string HttpServer::ErrorBody(const std::string& code, const std::string& message) {
    nlohmann::json body{{"error", {{"code", code}, {"message", message}}}};
    return body.dump();
}

struct HttpServer::Impl : std::enable_shared_from_this<Impl> {
    // The table holds the stream weakly, so an entry alone does not keep a socket open. The idle
    // flag is true only while the session waits for the first byte of a request.
    struct Connection {
        std::weak_ptr<Stream> stream;
        std::atomic<bool> idle{true};
    };

    Limits limits;
    std::size_t threadCount;
    Handler handler;
    asio::io_context io;
    // Keeps run() from returning while there is nothing to do; stop resets it so that the threads
    // can finish.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::optional<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
    // Set once by stop and not cleared again, so a server goes through one listen and stop cycle.
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    // This table and nextId are touched only with the mutex held.
    std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> open;
    std::uint64_t nextId = 0;

    // A thread count of 0 is raised to 1, since without a thread nothing would run the io_context.
    Impl(Limits l, std::size_t n, Handler h)
        : limits(l), threadCount(std::max<std::size_t>(1, n)), handler(std::move(h)) {}

    asio::awaitable<void> acceptLoop(tcp::acceptor& listener) {
        for (;;) {
            beast::error_code ec;
            // Each socket is created on a new strand, so one connection's handlers do not overlap
            // even though several threads run the io_context.
            tcp::socket socket = co_await listener.async_accept(
                asio::make_strand(io), asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                // Closing the acceptor can surface as an abort or, if no accept was pending, as
                // another error; the stopping flag covers the second case.
                if (ec == asio::error::operation_aborted || stopping) {
                    co_return;
                }
                // Out of descriptors or a connection reset while queued: breathe, go on.
                asio::steady_timer pause(co_await asio::this_coro::executor,
                                         std::chrono::milliseconds(20));
                co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
                continue;
            }
            std::uint64_t id = 0;
            auto connection = std::make_shared<Connection>();
            {
                std::lock_guard lock(mutex);
                // The check and the insertion share one lock, so the limit holds exactly: with a
                // limit of 10000, connection 10001 is closed without an answer.
                if (open.size() >= limits.maxConnections || stopping) {
                    socket.close(ec);
                    continue;
                }
                id = nextId++;
                open.emplace(id, connection);
            }
            // Turns off Nagle's algorithm, which could hold back small writes such as single
            // events. A failure is harmless, so ec is not looked at.
            socket.set_option(tcp::no_delay(true), ec);
            asio::any_io_executor strand = socket.get_executor();
            auto stream = std::make_shared<Stream>(std::move(socket));
            connection->stream = stream;
            // The session runs on the socket's strand, the same one stop posts to, and owns the
            // stream through its shared pointer.
            asio::co_spawn(strand, session(stream, connection, id), asio::detached);
        }
    }

    void forget(std::uint64_t id) {
        std::lock_guard lock(mutex);
        open.erase(id);
    }

    template <class Body> void stamp(http::response<Body>& response) {
        response.set("X-Poptower-Protocol", "1");
    }

    // Answers a refused request and gives up the connection: the rest of that request may be
    // unread, so the next one could not be found in the bytes that follow.
    asio::awaitable<void> sendError(Stream& stream, unsigned version, int status,
                                    const std::string& code, const std::string& message) {
        http::response<http::string_body> response{static_cast<http::status>(status), version};
        stamp(response);
        response.set(http::field::content_type, "application/json");
        response.body() = ErrorBody(code, message);
        response.keep_alive(false);
        response.prepare_payload();
        beast::error_code ec;
        stream.expires_after(limits.writeTimeout);
        co_await http::async_write(stream, response, asio::redirect_error(kAwait, ec));
        if (ec) {
            co_return;
        }
        // A client may still be sending the body we refused; closing on unread data would
        // reset the connection and take the answer with it. Let it finish for a short while.
        stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        // The deadline is set once for the whole drain, not per read, so a slow sender gets 2
        // seconds in total. A fast one is cut off after 16 MiB (16 << 20 = 16777216 bytes).
        stream.expires_after(std::chrono::seconds(2));
        std::array<char, 16384> sink;
        for (std::size_t drained = 0; !ec && drained < (16u << 20);) {
            drained += co_await stream.async_read_some(asio::buffer(sink),
                                                       asio::redirect_error(kAwait, ec));
        }
    }

    // Serves one connection from its first byte to its close. Each way out of the loop leads to
    // the cleanup at the end, so the connection always leaves the table there.
    asio::awaitable<void> session(std::shared_ptr<Stream> streamPtr,
                                  std::shared_ptr<Connection> connection, std::uint64_t id) {
        Stream& stream = *streamPtr;
        // Lives across requests because a read may bring in the start of the next pipelined
        // request along with the current one.
        beast::flat_buffer buffer;
        beast::error_code ec;
        std::string remote;
        {
            // Fails when the peer has already gone; the address then stays empty and the reads
            // below end the session.
            auto endpoint = stream.socket().remote_endpoint(ec);
            if (!ec) {
                remote = endpoint.address().to_string();
            }
        }
        bool first = true;
        while (!stopping) {
            connection->idle = true;
            // Bytes left from the last read already belong to the next request, so there is
            // nothing to wait for.
            if (buffer.size() == 0) {
                // A kept-alive connection waits for its next request this long.
                stream.expires_after(first ? limits.requestTimeout : limits.idleTimeout);
                std::size_t n = co_await stream.async_read_some(buffer.prepare(4096),
                                                                asio::redirect_error(kAwait, ec));
                if (ec) {
                    break;
                }
                buffer.commit(n);
            }
            // From here stop leaves the connection alone and the request is answered. No
            // suspension lies between the end of the read and this line, so the cancel posted to
            // the strand cannot slip in.
            connection->idle = false;
            first = false;
            // From here the whole request has this long to arrive.
            stream.expires_after(limits.requestTimeout);
            // A parser handles a single message, so each request gets a fresh one while the buffer
            // carries on.
            http::request_parser<http::string_body> parser;
            parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
            parser.body_limit(limits.maxBodyBytes);
            co_await http::async_read_header(stream, buffer, parser,
                                             asio::redirect_error(kAwait, ec));
            // The header was not fully parsed, so its version cannot be relied on and the answer
            // goes out as HTTP/1.1 (11).
            if (ec == http::error::header_limit) {
                co_await sendError(stream, 11, 431, "header_too_large",
                                   "the request's headers are larger than " +
                                       std::to_string(limits.maxHeaderBytes) + " bytes");
                break;
            }
            if (ec == http::error::body_limit) { // told by the Content-Length
                co_await sendError(stream, parser.get().version(), 413, "payload_too_large",
                                   "the body is larger than " +
                                       std::to_string(limits.maxBodyBytes) + " bytes");
                break;
            }
            if (ec) {
                // These errors mean that the peer left, the deadline closed the socket or stop
                // cancelled the read, so nobody is there to read an answer.
                if (ec != beast::error::timeout && ec != http::error::end_of_stream &&
                    ec != asio::error::eof && ec != asio::error::operation_aborted) {
                    co_await sendError(stream, 11, 400, "bad_request", "malformed HTTP request");
                }
                break;
            }
            auto& header = parser.get();
            const unsigned version = header.version();
            if (header.method() == http::verb::post && !parser.content_length()) {
                // Chunked bodies are refused with the rest: the length is known before reading.
                co_await sendError(stream, version, 400, "bad_request",
                                   "a POST needs a Content-Length");
                break;
            }
            if (parser.content_length() && *parser.content_length() > limits.maxBodyBytes) {
                co_await sendError(stream, version, 413, "payload_too_large",
                                   "the body is larger than " +
                                       std::to_string(limits.maxBodyBytes) + " bytes");
                break;
            }
            // Such a client holds its body back until told to go on, so without this reply both
            // sides would wait for the deadline. It comes after the refusals, so a body that is
            // turned down is not asked for.
            if (!parser.is_done() && beast::iequals(header[http::field::expect], "100-continue")) {
                http::response<http::empty_body> go{http::status::continue_, version};
                stream.expires_after(limits.writeTimeout);
                co_await http::async_write(stream, go, asio::redirect_error(kAwait, ec));
                if (ec) {
                    break;
                }
                // The interim write replaced the request deadline, so the body gets a full new
                // one.
                stream.expires_after(limits.requestTimeout);
            }
            if (!parser.is_done()) {
                co_await http::async_read(stream, buffer, parser, asio::redirect_error(kAwait, ec));
                // Still possible for a chunked body on a method other than POST, whose size only
                // shows while it is being read.
                if (ec == http::error::body_limit) {
                    co_await sendError(stream, version, 413, "payload_too_large",
                                       "the body is too large");
                    break;
                }
                if (ec) {
                    break;
                }
            }
            http::request<http::string_body> message = parser.release();
            const bool keepAlive = message.keep_alive();
            HttpRequest request;
            request.method = std::string(message.method_string());
            SplitTarget(std::string_view(message.target().data(), message.target().size()),
                        request);
            request.authorization = std::string(message[http::field::authorization]);
            request.body = std::move(message.body());
            request.remoteAddress = remote;
            request.forwardedFor = std::string(message["X-Forwarded-For"]);
            // No deadline runs while the handler works; the next one is set for the write.
            stream.expires_never();

            HttpReply reply = co_await AsyncHandle(handler, std::move(request), kAwait);

            if (reply.stream) {
                buffer.consume(buffer.size());
                buffer.shrink_to_fit(); // an idle stream keeps no read buffer
                // The reply stays a local of this session and is passed by reference, so its
                // streamTicket is held until the stream has ended. A stream takes over the
                // connection, hence the break and the dropped buffer.
                co_await serveStream(streamPtr, version, reply);
                break;
            }
            http::response<http::string_body> response{static_cast<http::status>(reply.status),
                                                       version};
            stamp(response);
            response.set(http::field::content_type, reply.contentType);
            response.body() = std::move(reply.body);
            // An answer finished during shutdown tells the client that the connection closes, and
            // the check after the write reads the same setting back.
            response.keep_alive(keepAlive && !stopping);
            response.prepare_payload();
            stream.expires_after(limits.writeTimeout);
            co_await http::async_write(stream, response, asio::redirect_error(kAwait, ec));
            if (ec || !response.keep_alive()) {
                break;
            }
        }
        // Errors no longer matter here, as the peer may have closed first. Closing also ends the
        // read that serveStream may have left pending, and forget then frees a place under the
        // connection limit.
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream.close();
        forget(id);
    }

    // Sends a subscription as server-sent events in a chunked response until it closes or a write
    // fails. The loop takes what is ready, or else sleeps on a timer that the waker cancels early.
    asio::awaitable<void> serveStream(std::shared_ptr<Stream> streamPtr, unsigned version,
                                      HttpReply& reply) {
        Stream& stream = *streamPtr;
        std::shared_ptr<Subscription> sub = reply.stream;
        beast::error_code ec;
        http::response<http::empty_body> head{http::status::ok, version};
        stamp(head);
        head.set(http::field::content_type, "text/event-stream");
        head.set(http::field::cache_control, "no-cache");
        // The length of the stream is unknown up front, so each event travels as a chunk of its
        // own.
        head.chunked(true);
        http::response_serializer<http::empty_body> serializer{head};
        stream.expires_after(limits.writeTimeout);
        co_await http::async_write_header(stream, serializer, asio::redirect_error(kAwait, ec));

        auto executor = co_await asio::this_coro::executor;
        auto wake = std::make_shared<asio::steady_timer>(executor);
        std::weak_ptr<asio::steady_timer> weakWake = wake;
        // The waker may fire on another thread, so it only posts to the strand. The cancel
        // therefore runs while the loop is suspended: in the timer wait it wakes it, during a
        // write it does nothing and the next take finds the event. The weak pointer makes a late
        // call harmless once the timer is gone.
        sub->setWaker([weakWake, executor] {
            asio::post(executor, [weakWake] {
                if (auto timer = weakWake.lock()) {
                    timer->cancel();
                }
            });
        });
        // A client that hangs up (or sends anything) ends its stream at once, not at the next
        // keep-alive.
        auto scratch = std::make_shared<std::array<char, 64>>();
        // Reads from the socket itself, apart from the stream's deadlines, which are set for
        // writes. The callback owns the buffer and the subscription because it can complete after
        // this coroutine has ended.
        stream.socket().async_read_some(
            asio::buffer(*scratch),
            [sub, scratch](beast::error_code, std::size_t) { sub->close(); });
        while (!ec) {
            Subscription::Payload payload;
            Subscription::Wait got = sub->take(payload);
            if (got == Subscription::Wait::Closed) {
                stream.expires_after(limits.writeTimeout);
                // The final empty chunk tells the client that the response is complete and was not
                // cut off.
                co_await asio::async_write(stream, http::make_chunk_last(),
                                           asio::redirect_error(kAwait, ec));
                break;
            }
            // The payload is shared by every listener of the path: it goes out from where it
            // lies, never copied once per listener.
            static constexpr std::string_view kEventHead = "event: value\ndata: ";
            static constexpr std::string_view kEventTail = "\n\n";
            static constexpr std::string_view kKeepAlive = ": keep-alive\n\n";
            std::array<asio::const_buffer, 3> parts;
            if (got == Subscription::Wait::Event) {
                // The payload {"a":1} goes out as 19 + 7 + 2 = 28 bytes, a chunk of size 1c. It
                // has to be a single line, since only one "data: " prefix is written. The local
                // payload keeps the text alive until the write is done.
                parts = {asio::buffer(kEventHead), asio::buffer(*payload),
                         asio::buffer(kEventTail)};
            } else {
                wake->expires_after(limits.keepAliveInterval);
                beast::error_code waited;
                co_await wake->async_wait(asio::redirect_error(kAwait, waited));
                // An error here means the timer was cancelled; without one, the full interval
                // passed in silence and a keep-alive is due.
                if (waited) {
                    continue; // woken: look again
                }
                // A line starting with a colon is a comment that event stream clients ignore. The
                // two empty buffers fill the array and add nothing to the chunk.
                parts = {asio::buffer(kKeepAlive), asio::const_buffer(), asio::const_buffer()};
            }
            stream.expires_after(limits.writeTimeout);
            co_await asio::async_write(stream, http::make_chunk(parts),
                                       asio::redirect_error(kAwait, ec));
        }
        // Drops the waker before the timer goes away, then closes the subscription for the case
        // where a failed write ended the loop.
        sub->setWaker(nullptr);
        sub->close();
    }
};

HttpServer::HttpServer(Limits limits, std::size_t threads, Handler handler)
    : impl_(std::make_shared<Impl>(limits, threads, std::move(handler))) {}

// The threads use Impl through a plain reference, so they must be joined before it is released.
HttpServer::~HttpServer() {
    stop();
}

int HttpServer::listen(const std::string& host, int port, std::string* error) {
    Impl& s = *impl_;
    beast::error_code ec;
    asio::ip::address address = asio::ip::make_address(host, ec);
    // Not a literal address, so it is looked up as a host name and the first result is used.
    if (ec) {
        tcp::resolver resolver(s.io);
        auto results = resolver.resolve(host, std::to_string(port), ec);
        if (ec || results.empty()) {
            *error = "cannot resolve " + host;
            return 0;
        }
        address = results.begin()->endpoint().address();
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    s.acceptor.emplace(s.io);
    s.acceptor->open(endpoint.protocol(), ec);
    if (!ec) {
        // No SO_REUSEPORT: a second server must not share the port and its connections.
        s.acceptor->set_option(asio::socket_base::reuse_address(true), ec);
        s.acceptor->bind(endpoint, ec);
    }
    if (!ec) {
        s.acceptor->listen(ListenBacklog(), ec);
    }
    // Each step ran only if the one before left ec clear, so this one check reports a failure of
    // open, bind or listen.
    if (ec) {
        *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        s.acceptor.reset();
        return 0;
    }
    // Asked from the socket because port 0 lets the system choose.
    int bound = s.acceptor->local_endpoint().port();
    // The guard and the accept loop are in place before the threads start, so run() has work from
    // the beginning.
    s.work.emplace(s.io.get_executor());
    asio::co_spawn(s.io, s.acceptLoop(*s.acceptor), asio::detached);
    for (std::size_t i = 0; i < s.threadCount; ++i) {
        s.threads.emplace_back([&s] { s.io.run(); });
    }
    return bound;
}

void HttpServer::stop() {
    Impl& s = *impl_;
    // Covers a server that never listened and a second call, such as the destructor's after an
    // explicit stop. It must not be called from one of the I/O threads, which would then join
    // itself.
    if (s.threads.empty()) {
        return;
    }
    // Set before the cancels are posted: a session then either sees the flag at the top of its
    // loop or is already waiting in the read that the cancel ends.
    s.stopping = true;
    asio::post(s.io, [&s] {
        beast::error_code ec;
        if (s.acceptor) {
            // Ends the pending accept with an error, on which the accept loop returns.
            s.acceptor->close(ec);
        }
    });
    // Copied so that the mutex is not held while posting; finishing sessions need it in forget.
    std::vector<std::shared_ptr<Impl::Connection>> open;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [id, connection] : s.open) {
            open.push_back(connection);
        }
    }
    // Connections waiting for a request close now; the others after their answer.
    for (auto& connection : open) {
        if (auto stream = connection->stream.lock()) {
            // On the connection's strand idle cannot change between the test and the cancel. The
            // stream is locked again because the session may have ended since the post.
            asio::post(stream->get_executor(), [connection] {
                auto stream = connection->stream.lock();
                if (stream && connection->idle) {
                    stream->cancel();
                }
            });
        }
    }
    // With the guard gone, run() returns once the last session is over and the last handler has
    // answered, so the joins below wait for both.
    s.work.reset();
    for (auto& thread : s.threads) {
        thread.join();
    }
    s.threads.clear();
    // Only now, as the accept loop held a reference to the acceptor while the threads ran.
    s.acceptor.reset();
}

// Counts sessions from acceptance until their cleanup, including idle ones and event streams.
std::size_t HttpServer::connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->open.size();
}

} // namespace server
