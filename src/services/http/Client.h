#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "services/http/MainThreadQueue.h"
#include "services/http/Message.h"
#include "services/http/SseParser.h"

namespace http {

using ResponseCallback = std::function<void(Response)>;

// Callbacks of a long-lived streaming read. Every member may be empty.
struct StreamHandlers {
    // The final response head (status line and headers), once, before any data.
    std::function<void(const Response& head)> onOpen;
    // Body bytes as they arrive; only for a 2xx status.
    std::function<void(std::string_view chunk)> onData;
    // Server-sent events parsed from the body; only for a 2xx status.
    std::function<void(const SseEvent& event)> onEvent;
    // The end of the stream, once: a transport error, or the server closed it.
    // For a non-2xx status the body is collected here instead of streamed.
    std::function<void(Response end)> onClose;
};

namespace detail {
class Gate;
class ClientCore;
} // namespace detail

// Owner of one request's callbacks. Cancel (or destruction) guarantees that no
// callback of the request runs once it returns: a callback running on another
// thread at that moment is waited for; called from inside one of the request's
// own callbacks it takes effect when that callback returns. Detach lets the
// request run to completion without an owner. Like other handles, one object
// is not to be used from two threads at once.
class RequestHandle {
public:
    RequestHandle() = default;
    RequestHandle(RequestHandle&& other) noexcept;
    RequestHandle& operator=(RequestHandle&& other) noexcept;
    RequestHandle(const RequestHandle&) = delete;
    RequestHandle& operator=(const RequestHandle&) = delete;
    ~RequestHandle();

    void Cancel();
    void Detach();
    // True until the final callback has run or the request was cancelled.
    bool Pending() const;

private:
    friend class Client;
    RequestHandle(std::shared_ptr<detail::Gate> gate, std::weak_ptr<detail::ClientCore> core,
                  std::uint64_t id);

    std::shared_ptr<detail::Gate> gate_;
    std::weak_ptr<detail::ClientCore> core_;
    std::uint64_t id_ = 0;
};

// An HTTP(S) client: one worker thread drives every transfer (libcurl's multi
// interface). Callbacks run on that worker thread, or, when a queue is given,
// are posted to it and run when its owner drains it. They never run inside the
// call that starts the request. TLS peers are always verified, and only http
// and https URLs (also as redirect targets) are accepted.
//
// Destroying the client drops every unfinished request without a callback. Do
// not destroy it from inside one of its own worker-thread callbacks.
class Client {
public:
    struct Options {
        // Empty: "poptower/<version>".
        std::string userAgent;
        // Plain requests beyond this many per host wait for a free connection
        // (and reuse it). Streams run apart and are not limited, so a few
        // long-lived reads never hold up the rest.
        long maxConnectionsPerHost = 8;
    };

    Client();
    explicit Client(Options options);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    [[nodiscard]] RequestHandle Send(Request request, ResponseCallback onDone,
                                     MainThreadQueue* deliverTo = nullptr);
    [[nodiscard]] RequestHandle Stream(Request request, StreamHandlers handlers,
                                       MainThreadQueue* deliverTo = nullptr);
    [[nodiscard]] RequestHandle Get(std::string url, ResponseCallback onDone,
                                    MainThreadQueue* deliverTo = nullptr);

    // Drops every unfinished request without a callback and ends the worker
    // threads; requests sent afterwards are dropped the same way. Destruction
    // does this too.
    void Shutdown();

    // Transfers the worker holds right now (started and not yet dropped).
    std::size_t ActiveTransfers() const;

private:
    std::shared_ptr<detail::ClientCore>& StreamCore();

    Options options_;
    std::shared_ptr<detail::ClientCore> core_;
    mutable std::mutex streamMutex_;
    bool stopped_ = false;
    std::shared_ptr<detail::ClientCore> streamCore_;
};

} // namespace http
