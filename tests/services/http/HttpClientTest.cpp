/*
 * Tests http::Client against a real loopback server: plain requests, event streams, time-outs,
 * cancelling and the thread that callbacks run on. SetUp registers the routes, and Fetch sends one
 * request and blocks for its answer. Callbacks run on a worker thread unless a MainThreadQueue is
 * passed, so results travel through Waiters, atomics or a mutex. A Latch holds some answers back,
 * so a test can act while a request is known to be in flight. A RequestHandle owns its request:
 * dropping the handle cancels it.
 */
#include "services/http/Client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "services/http/LoopbackServer.h"
#include "services/http/Waiter.h"

using namespace std::chrono_literals;

namespace {

// A handler may hold its answer until the test lets it go (bounded, so a
// failing test cannot hang the server).
class Latch {
public:
    void Open() {
        std::lock_guard lock(m_);
        open_ = true;
        // Several handlers can wait on the one latch, so all are woken. The latch never closes
        // again, and later waits return at once.
        cv_.notify_all();
    }
    bool Wait(std::chrono::milliseconds d = 10s) {
        std::unique_lock lock(m_);
        // The predicate covers both an early wake-up and a latch opened before the wait. The
        // result is false only if the time ran out with the latch still closed.
        return cv_.wait_for(lock, d, [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_header("X-Test", "yes");
            // httplib's set_header adds a header and does not replace it, so the name goes out
            // twice, and the client has to join the values.
            res.set_header("X-Multi", "one");
            res.set_header("X-Multi", "two");
            // By the HTTP standard a 204 answer carries no body.
            if (res.status != 204) {
                res.set_content("status body", "text/plain");
            }
        });
        // Answers with method, X-Custom, Content-Type and body, separated by bars, so a missing
        // header shows as an empty field.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            std::string out = req.method + "|" + req.get_header_value("X-Custom") + "|" +
                              req.get_header_value("Content-Type") + "|" + req.body;
            res.set_content(out, "text/plain");
        };
        s.Get("/echo", echo);
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        s.Patch("/echo", echo);
        s.Delete("/echo", echo);
        s.Options("/echo", echo);
        s.Get("/echo-query", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("id"), "text/plain");
        });
        s.Post("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            // Reversed, so the answer cannot be mistaken for an untouched copy of what was sent.
            std::string reversed(req.body.rbegin(), req.body.rend());
            res.set_content(reversed, "application/octet-stream");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/status/201", 302);
        });
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            // Pushed before the wait, so a test can tell that the request has reached the server
            // and is being held.
            holdEntered_.Push(1);
            release_.Wait();
            res.set_content("late", "text/plain");
        });
        // The first part ends between CR and LF, and the third stops inside the word "data". The
        // final block has no blank line after it, so it must not become an event. Together the
        // parts hold three complete events and one keep-alive comment.
        s.Get("/sse", [](const httplib::Request&, httplib::Response& res) {
            // Cut across line ends, CR LF pairs and events on purpose.
            static const std::vector<std::string> parts = {
                "data: a\r",        "\ndata: b\n\n",  "event: tick\nid: 7\nda", "ta: {\"x\":1}\n\n",
                ": keep-alive\n\n", "data: last\n\n", "data: unterminated\n"};
            res.set_chunked_content_provider("text/event-stream",
                                             [](size_t, httplib::DataSink& sink) {
                                                 for (const auto& p : parts) {
                                                     sink.write(p.data(), p.size());
                                                 }
                                                 sink.done();
                                                 return true;
                                             });
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/event-stream",
                                             [this](size_t, httplib::DataSink& sink) {
                                                 // The length is 13: "data: " is 6 bytes, "hello" 5
                                                 // and the two line ends 2.
                                                 sink.write("data: hello\n\n", 13);
                                                 release_.Wait(); // then silence
                                                 return false;
                                             });
        });
        s.Get("/forever", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "text/event-stream", [this](size_t, httplib::DataSink& sink) {
                    // 2000 events at 5 ms or more each last at least ten seconds, so the stream
                    // runs far past the third event yet ends even if the client stays.
                    for (int i = 0; i < 2000; ++i) {
                        std::string ev = "data: " + std::to_string(i) + "\n\n";
                        // The write fails once the client has closed the connection. That ends the
                        // loop early and lets the push below tell the test.
                        if (!sink.write(ev.data(), ev.size())) {
                            break;
                        }
                        std::this_thread::sleep_for(5ms);
                    }
                    streamEnded_.Push(1);
                    return false;
                });
        });
        server_.Start();
    }

    // A test that failed early may have left handlers waiting. Opening the latch lets them finish
    // now instead of after ten seconds, and opening it twice does no harm.
    void TearDown() override { release_.Open(); }

    testsupport::LoopbackServer server_;
    Latch release_;
    testsupport::Waiter<int> holdEntered_;
    testsupport::Waiter<int> streamEnded_;
};

http::Response Fetch(http::Client& client, http::Request request) {
    testsupport::Waiter<http::Response> done;
    // The handle has to live until the answer is in; a temporary would cancel the request at the
    // end of this statement.
    auto handle = client.Send(std::move(request), [&](http::Response r) { done.Push(r); });
    auto r = done.WaitOne();
    EXPECT_TRUE(r.has_value()) << "no answer before the deadline";
    return r.value_or(http::Response{});
}

TEST_F(HttpClientTest, StatusLineHeadersAndBodyForEachStatus) {
    http::Client client;
    for (int status : {200, 201, 204, 404, 500}) {
        SCOPED_TRACE(status);
        auto r =
            Fetch(client, http::Request::Get(server_.Url("/status/" + std::to_string(status))));
        EXPECT_TRUE(r.TransportOk()) << r.error;
        EXPECT_EQ(r.status, status);
        // Only the start of the line is compared, so the reason phrase after the status code is
        // left open.
        EXPECT_EQ(r.statusLine.rfind("HTTP/1.1 " + std::to_string(status), 0), 0u) << r.statusLine;
        // Among the statuses tried here, 200, 201 and 204 count as success, while 404 and 500 are
        // answers that arrived but did not succeed.
        EXPECT_EQ(r.Success(), status < 300);
        // Names are matched without regard to case; repeated headers are joined.
        EXPECT_EQ(r.headers.Value("x-test"), "yes");
        EXPECT_EQ(r.headers.Value("X-TEST"), "yes");
        EXPECT_EQ(r.headers.Value("x-multi"), "one, two");
        EXPECT_FALSE(r.headers.Contains("X-Absent"));
        EXPECT_EQ(r.body, status == 204 ? "" : "status body");
    }
}

TEST_F(HttpClientTest, MethodsSendTheirBodiesAndHeaders) {
    http::Client client;
    struct Case {
        http::Method method;
        std::string body;
        std::string expected;
    };
    // WithBody sends application/json when no type is given, even with an empty body, while a GET
    // has no Content-Type, hence its two empty fields at the end.
    const std::vector<Case> cases = {
        {http::Method::Get, "", "GET|v||"},
        {http::Method::Post, R"({"a":1})", R"(POST|v|application/json|{"a":1})"},
        {http::Method::Post, "", "POST|v|application/json|"},
        {http::Method::Put, "put body", "PUT|v|application/json|put body"},
        {http::Method::Patch, "patch body", "PATCH|v|application/json|patch body"},
        {http::Method::Delete, "", "DELETE|v|application/json|"},
        {http::Method::Delete, "why", "DELETE|v|application/json|why"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(http::MethodName(c.method) + (" " + c.body));
        auto req = c.method == http::Method::Get
                       ? http::Request::Get(server_.Url("/echo"))
                       : http::Request::WithBody(c.method, server_.Url("/echo"), c.body);
        req.headers.Set("X-Custom", "v");
        auto r = Fetch(client, req);
        EXPECT_EQ(r.status, 200) << r.error;
        EXPECT_EQ(r.body, c.expected);
    }
    // A body larger than libcurl's 100-continue threshold goes through unchanged.
    std::string big(2 * 1024 * 1024, 'x');
    auto r = Fetch(client, http::Request::WithBody(http::Method::Post, server_.Url("/echo"), big,
                                                   "text/plain"));
    EXPECT_EQ(r.status, 200) << r.error;
    // The prefix is 17 characters, with X-Custom empty because it was not set: 17 + 2097152 =
    // 2097169.
    EXPECT_EQ(r.body.size(), std::string("POST||text/plain|").size() + big.size());
}

TEST_F(HttpClientTest, ByteBodiesSurviveBothWays) {
    http::Client client;
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i)); // NUL and 0xFF included
    }
    auto r = Fetch(client, http::Request::WithBody(http::Method::Post, server_.Url("/bytes"), bytes,
                                                   "application/octet-stream"));
    ASSERT_EQ(r.status, 200);
    auto got = r.Bytes();
    ASSERT_EQ(got.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        // The route reverses the body, so the byte at position i is 255 - i. The first one must
        // read as 255 and not as -1, so Bytes has to give unsigned values.
        EXPECT_EQ(got[i], 255 - i);
    }
}

TEST_F(HttpClientTest, BodyLimitEndsALongerAnswerAsATransportError) {
    http::Client client;
    // 256 bytes come back from /bytes: at the limit the body is whole, one byte less fails.
    std::string bytes(256, 'x');
    struct Case {
        std::size_t limit;
        bool ok;
    };
    for (Case c : {Case{256, true}, Case{255, false}, Case{1, false}}) {
        // The answer is as long as the body sent, so the limit is tested from both sides with one
        // fixed payload.
        auto request = http::Request::WithBody(http::Method::Post, server_.Url("/bytes"), bytes,
                                               "application/octet-stream");
        request.maxBodyBytes = c.limit;
        auto r = Fetch(client, request);
        EXPECT_EQ(r.TransportOk(), c.ok) << c.limit << ": " << r.error;
        // Over the limit, the part already received is dropped, so the body is empty and not cut
        // short.
        EXPECT_EQ(r.body.size(), c.ok ? 256u : 0u) << c.limit;
        if (!c.ok) {
            EXPECT_NE(r.error.find("larger than " + std::to_string(c.limit)), std::string::npos);
        }
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenAsked) {
    http::Client client;
    // By default the 302 itself is the answer, and the caller can read its Location.
    auto plain = Fetch(client, http::Request::Get(server_.Url("/redirect")));
    EXPECT_EQ(plain.status, 302);
    EXPECT_EQ(plain.headers.Value("location"), "/status/201");

    auto req = http::Request::Get(server_.Url("/redirect"));
    req.followRedirects = true;
    auto followed = Fetch(client, req);
    // After following, the status, the status line and the headers all belong to the last answer
    // only.
    EXPECT_EQ(followed.status, 201);
    EXPECT_EQ(followed.statusLine.rfind("HTTP/1.1 201", 0), 0u);
    EXPECT_EQ(followed.headers.Value("X-Test"), "yes");
    EXPECT_FALSE(followed.headers.Contains("Location")) << "headers of the redirect leaked";
}

TEST_F(HttpClientTest, TransportFailuresAreReportedNotStatuses) {
    http::Client client;
    // A port nobody listens on: bind one and close it again.
    int closedPort = 0;
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which lets the system pick a free one;
        // getsockname then tells which it was. Closing the socket leaves a port that refuses
        // connections.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        closedPort = ntohs(addr.sin_port);
        ::close(fd);
    }
    auto refused =
        Fetch(client, http::Request::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
    EXPECT_FALSE(refused.TransportOk());
    EXPECT_FALSE(refused.Success());
    // Status 0 means that no HTTP answer came at all; the reason is in error.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    // Only http and https are spoken, so a URL can never read local files.
    auto file = Fetch(client, http::Request::Get("file:///etc/hostname"));
    EXPECT_FALSE(file.TransportOk());
    EXPECT_TRUE(file.body.empty());

    // An empty URL is reported through the callback like other transport failures, not thrown.
    auto malformed = Fetch(client, http::Request::Get(""));
    EXPECT_FALSE(malformed.TransportOk());
}

TEST_F(HttpClientTest, TimeOutIsOptionalAndReported) {
    http::Client client;
    testsupport::Waiter<http::Response> patient;
    // Sent first and without a time-out on the same client, to show that the limit set below
    // applies to one request and not to the client.
    auto waiting = client.Get(server_.Url("/hold"), [&](http::Response r) { patient.Push(r); });
    auto req = http::Request::Get(server_.Url("/hold"));
    req.timeout = 200ms;
    auto r = Fetch(client, req);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.TransportOk());
    // By now the other request has run into its 200 ms limit, and this older one must still be
    // waiting.
    EXPECT_EQ(patient.Count(), 0u) << "a request without a time-out gave up";
    release_.Open();
    auto late = patient.WaitOne();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->body, "late");
}

TEST_F(HttpClientTest, CallbacksNeverRunInsideTheCall) {
    // Even a request refused before anything is sent: a caller that holds a
    // lock its callback takes must not deadlock.
    http::Client client;
    testsupport::Waiter<std::thread::id> ran;
    std::mutex callerLock;
    // Declared outside the locked block, because a handle that ended with the block would cancel
    // the request before its callback ran.
    http::RequestHandle handle;
    {
        // Held during the whole call, so the callback can get past its own lock only after Get has
        // returned.
        std::lock_guard lock(callerLock);
        handle = client.Get("file:///nope", [&](http::Response) {
            { std::lock_guard inner(callerLock); }
            ran.Push(std::this_thread::get_id());
        });
    }
    auto id = ran.WaitOne();
    ASSERT_TRUE(id);
    EXPECT_NE(*id, std::this_thread::get_id());
}

TEST_F(HttpClientTest, MainThreadQueueDeliversOnlyWhenDrained) {
    http::Client client;
    http::MainThreadQueue queue;
    std::optional<http::Response> got;
    std::thread::id ranOn;
    auto handle = client.Get(
        server_.Url("/status/200"),
        [&](http::Response r) {
            got = std::move(r);
            ranOn = std::this_thread::get_id();
        },
        &queue);
    // Waits until the answer is in the queue but runs nothing; the check after it depends on that.
    ASSERT_TRUE(queue.WaitFor(10s));
    EXPECT_FALSE(got.has_value()) << "ran before the drain";
    // Drain returns the number of callbacks it ran. They run on the calling thread, so got and
    // ranOn need no lock.
    EXPECT_EQ(queue.Drain(), 1u);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(HttpClientTest, CancelledBeforeTheDrainNeverCallsBack) {
    http::Client client;
    http::MainThreadQueue queue;
    int calls = 0;
    auto handle = client.Get(
        server_.Url("/status/200"), [&](http::Response) { ++calls; }, &queue);
    // The answer is already queued at this point, so Cancel has to stop a callback that is ready
    // to run, not a transfer.
    ASSERT_TRUE(queue.WaitFor(10s));
    handle.Cancel();
    queue.Drain();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(handle.Pending());
}

TEST_F(HttpClientTest, CancelWhileInFlightDropsTheTransferAndTheCallback) {
    http::Client client;
    std::atomic<int> calls{0};
    {
        auto handle = client.Get(server_.Url("/hold"), [&](http::Response) { ++calls; });
        // Without this wait the handle could go before the request reached the server, and the
        // test would not cover a transfer in flight.
        ASSERT_TRUE(holdEntered_.WaitOne());
        EXPECT_TRUE(handle.Pending());
    } // the handle goes out of scope: its owner is gone
    // The worker lets go of the transfer rather than keep waiting on it.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // The worker drops the transfer in its own time, so the count is polled for up to ten seconds.
    while (client.ActiveTransfers() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(client.ActiveTransfers(), 0u);
    // Opened only after the transfer is gone, so the count reached 0 through the cancel and not
    // because the server answered.
    release_.Open();
    // A later request on the same client completes; the dropped one stays silent.
    auto after = Fetch(client, http::Request::Get(server_.Url("/status/200")));
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(calls.load(), 0);
}

TEST_F(HttpClientTest, CancelWaitsForARunningCallback) {
    http::Client client;
    testsupport::Waiter<int> entered;
    std::atomic<bool> finished{false};
    auto handle = client.Get(server_.Url("/status/200"), [&](http::Response) {
        entered.Push(1);
        std::this_thread::sleep_for(100ms); // give Cancel the chance to overtake
        // Set as the callback's last step. The callback sleeps for 100 ms first, so a Cancel that
        // did not wait would return with this still false.
        finished = true;
    });
    ASSERT_TRUE(entered.WaitOne());
    // Once this returns, the callback is no longer running, so its owner may release what it
    // captured.
    handle.Cancel();
    EXPECT_TRUE(finished.load()) << "Cancel returned while the callback still ran";
}

TEST_F(HttpClientTest, StreamDeliversEventsChunksAndOneClose) {
    http::Client client;
    testsupport::Waiter<http::SseEvent> events;
    testsupport::Waiter<http::Response> closed;
    testsupport::Waiter<http::Response> opened;
    std::string raw;
    std::mutex rawMutex;
    http::StreamHandlers h;
    h.onOpen = [&](const http::Response& head) { opened.Push(head); };
    h.onData = [&](std::string_view chunk) {
        EXPECT_EQ(opened.Count(), 1u) << "data before the head";
        // Chunks are appended on the worker thread while the test reads raw from its own.
        std::lock_guard lock(rawMutex);
        raw.append(chunk);
    };
    h.onEvent = [&](const http::SseEvent& e) { events.Push(e); };
    h.onClose = [&](http::Response end) { closed.Push(end); };
    auto handle = client.Stream(http::Request::Get(server_.Url("/sse")), h);
    // onClose is the last call of a stream, so after it the collected events are complete.
    ASSERT_TRUE(closed.WaitOne());
    auto head = opened.WaitOne();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->headers.Value("content-type"), "text/event-stream");

    auto got = events.Values();
    ASSERT_EQ(got.size(), 3u);
    // Two data lines of one event are joined with a line feed, although the first line's CR and LF
    // came in separate parts.
    EXPECT_EQ(got[0].data, "a\nb");
    // An event without an event line has the type "message".
    EXPECT_EQ(got[0].type, "message");
    EXPECT_EQ(got[1].type, "tick");
    EXPECT_EQ(got[1].id, "7");
    EXPECT_EQ(got[1].data, R"({"x":1})");
    EXPECT_EQ(got[2].data, "last");
    EXPECT_EQ(got[2].id, "7") << "the last id carries over";
    std::lock_guard lock(rawMutex);
    // onData passes on all bytes as they came, including the keep-alive comment and the
    // unterminated block that raise no event.
    EXPECT_EQ(raw, "data: a\r\ndata: b\n\nevent: tick\nid: 7\ndata: {\"x\":1}\n\n: keep-alive\n\n"
                   "data: last\n\ndata: unterminated\n");
}

TEST_F(HttpClientTest, StreamWithAnErrorStatusCollectsTheBody) {
    http::Client client;
    testsupport::Waiter<http::Response> closed;
    std::atomic<int> data{0};
    http::StreamHandlers h;
    h.onData = [&](std::string_view) { ++data; };
    h.onClose = [&](http::Response end) { closed.Push(end); };
    auto handle = client.Stream(http::Request::Get(server_.Url("/status/403")), h);
    auto end = closed.WaitOne();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 403);
    EXPECT_EQ(end->body, "status body");
    // With an error status the body goes into the closing response and not to onData, so a caller
    // finds the error text in one place.
    EXPECT_EQ(data.load(), 0);
}

TEST_F(HttpClientTest, CancelledStreamStopsAndClosesTheConnection) {
    // streamEnded_ belongs to the fixture and keeps counting over both passes, so the second pass,
    // the one with fromInside set, waits for two endings.
    for (bool fromInside : {false, true}) {
        SCOPED_TRACE(fromInside ? "cancel from its own callback" : "cancel from outside");
        http::Client client;
        testsupport::Waiter<int> events;
        std::atomic<int> afterCancel{0};
        std::atomic<bool> cancelled{false};
        std::atomic<int> closes{0};
        http::RequestHandle handle;
        // Events can start before the assignment to handle is done. The test holds this lock while
        // assigning, so the callback cannot use a half-written handle.
        std::mutex handleMutex;
        http::StreamHandlers h;
        h.onEvent = [&](const http::SseEvent&) {
            if (cancelled) {
                ++afterCancel;
            }
            events.Push(1);
            // The count equals 3 for just one event, so the callback cancels once.
            if (fromInside && events.Count() == 3) {
                std::lock_guard lock(handleMutex);
                // Here Cancel is called from the very callback it would otherwise wait for, so it
                // has to return without waiting.
                handle.Cancel();
                cancelled = true;
            }
        };
        h.onClose = [&](http::Response) { ++closes; };
        {
            std::lock_guard lock(handleMutex);
            handle = client.Stream(http::Request::Get(server_.Url("/forever")), h);
        }
        ASSERT_TRUE(events.WaitCount(3));
        if (!fromInside) {
            std::lock_guard lock(handleMutex);
            // Cancel may wait for a running callback while this lock is held. That cannot
            // deadlock, because the callback takes the lock only when fromInside is set.
            handle.Cancel();
            cancelled = true;
        }
        // The server notices the closed connection, so the stream really ended.
        ASSERT_TRUE(streamEnded_.WaitCount(fromInside ? 2 : 1));
        EXPECT_EQ(afterCancel.load(), 0);
        // A cancelled stream ends silently: onClose is not called either.
        EXPECT_EQ(closes.load(), 0);
        std::lock_guard lock(handleMutex); // the callback may have touched it last
        handle = http::RequestHandle();
    }
}

TEST_F(HttpClientTest, StalledStreamEndsOnlyWhenAsked) {
    http::Client client;
    testsupport::Waiter<http::SseEvent> events;
    testsupport::Waiter<http::Response> closed;
    http::StreamHandlers h;
    h.onEvent = [&](const http::SseEvent& e) { events.Push(e); };
    h.onClose = [&](http::Response end) { closed.Push(end); };
    // Both streams use the same handlers, so events and closed count for the two together.
    auto patient = client.Stream(http::Request::Get(server_.Url("/stall")), h);
    auto req = http::Request::Get(server_.Url("/stall"));
    req.stallTimeout = std::chrono::seconds(1);
    auto watchful = client.Stream(req, h);
    auto end = closed.WaitOne();
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->TransportOk());
    EXPECT_TRUE(end->timedOut);
    // The head had arrived before the silence, so the status stays 200, and only timedOut and the
    // error tell that the stream broke off.
    EXPECT_EQ(end->status, 200);
    EXPECT_EQ(events.Count(), 2u) << "both streams delivered their event first";
    EXPECT_EQ(closed.Count(), 1u) << "the stream without a stall limit ended too";
    release_.Open();
}

TEST_F(HttpClientTest, ManyConcurrentRequestsEachGetTheirOwnAnswer) {
    constexpr int kCount = 300;
    for (bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "main-thread queue" : "worker thread");
        http::Client client;
        http::MainThreadQueue queue;
        testsupport::Waiter<std::pair<int, std::string>> done;
        // Keeps the handles alive; dropping one would cancel its request.
        std::vector<http::RequestHandle> handles;
        for (int i = 0; i < kCount; ++i) {
            handles.push_back(client.Get(
                server_.Url("/echo-query?id=" + std::to_string(i)),
                [&done, i](http::Response r) {
                    // On failure the error text takes the place of the body, so the mismatch below
                    // shows the reason.
                    done.Push({i, r.status == 200 ? r.body : r.error});
                },
                queued ? &queue : nullptr));
        }
        if (queued) {
            auto deadline = std::chrono::steady_clock::now() + 20s;
            // Queued callbacks run only inside Drain, so this thread has to keep draining. The 100
            // ms bound on each wait lets the loop look at its deadline again.
            while (done.Count() < kCount && std::chrono::steady_clock::now() < deadline) {
                queue.WaitFor(100ms);
                queue.Drain();
            }
        }
        ASSERT_TRUE(done.WaitCount(kCount, 20s));
        std::set<int> seen;
        for (const auto& [i, body] : done.Values()) {
            EXPECT_EQ(body, std::to_string(i));
            seen.insert(i);
        }
        // 300 different numbers in 300 answers mean that no request was answered twice in place of
        // another.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCount));
    }
}

TEST_F(HttpClientTest, DestroyingTheClientDropsUnfinishedRequests) {
    std::atomic<int> calls{0};
    // Declared outside the block so that it is still there after the client is destroyed.
    http::RequestHandle outlives;
    {
        http::Client client;
        outlives = client.Get(server_.Url("/hold"), [&](http::Response) { ++calls; });
        // Makes sure the request is in flight when the client goes, not still waiting to be sent.
        ASSERT_TRUE(holdEntered_.WaitOne());
    }
    // The server may answer only now, when there is no client left to pass the answer on.
    release_.Open();
    EXPECT_EQ(calls.load(), 0);
    EXPECT_FALSE(outlives.Pending());
    outlives.Cancel(); // harmless once the client is gone
}

} // namespace
