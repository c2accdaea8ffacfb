// The HTTP layer under clients that misbehave: slow, huge, many at once, idle, and players
// who open stream after stream.
#include "ServerHarness.h"
#include "server/Backend.h"
#include "server/Sqlite.h"

#include <future>

namespace {

using namespace servertest;

// Puts the HTTP server under awkward clients and checks that it cuts, refuses or counts them while
// others are still answered. RawConnection sends bytes as they are, such as half a request or
// oversized headers, and StreamReader holds database streams open. The tests set low limits and
// short timeouts through the Harness options, so that a limit is reached quickly. This request
// asks for the connection to be closed, so reading to the end finishes with the answer.
const std::string kHealth = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

TEST(ConnectionTest, SlowClientsAreCutAtTheRequestDeadline) {
    // More trickling clients than the old server had threads.
    constexpr int kSlow = 600;
    // The trickle below sends a line about every 200 ms, well inside the one-second deadline. A
    // limit on the silence between bytes would therefore not catch these clients; the time for the
    // whole request has to.
    Harness h([](server::Server::Options& o) { o.requestTimeout = 1000ms; });
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<RawConnection>(h.port));
        // The blank line that ends the headers is left out, so the request stays incomplete.
        ASSERT_TRUE(slow.back()->send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    // Each sends one more header line now and then, as the attack did.
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (auto& connection : slow) {
                // The result is ignored because sends are expected to fail once the server has
                // closed the connection.
                connection->send("X-Slow: 1\r\n");
            }
            std::this_thread::sleep_for(200ms);
        }
    });
    // A newcomer must get its answer although 600 unfinished requests are held open.
    RawConnection fresh(h.port);
    ASSERT_TRUE(fresh.send(kHealth));
    EXPECT_EQ(fresh.status(), 200);
    // Past the deadline every slow client has been closed (with no answer to its half
    // request).
    for (auto& connection : slow) {
        std::string rest = connection->readToEnd();
        EXPECT_EQ(rest.find("200 OK"), std::string::npos);
    }
    done = true;
    // The thread uses slow by reference, so it must be joined before the vector goes away.
    trickle.join();
    EXPECT_EQ(h.get("/health").status, 200);
}

TEST(ConnectionTest, HugeHeadersAreRefusedWithoutBeingKept) {
    Harness h([](server::Server::Options& o) { o.maxHeaderBytes = 4096; });
    {
        RawConnection connection(h.port);
        // One complete request with 8192 bytes in a single header, twice the limit of 4096, so the
        // server can still answer with 431.
        ASSERT_TRUE(connection.send(
            "GET /health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(8192, 'a') + "\r\n\r\n"));
        std::string answer = connection.readToEnd();
        // rfind with position 0 tests whether the answer starts with this text.
        EXPECT_EQ(answer.rfind("HTTP/1.1 431", 0), 0u) << answer.substr(0, 100);
        EXPECT_NE(answer.find("header_too_large"), std::string::npos);
    }
    {
        // 100 MB of headers: the server stops reading long before the end.
        RawConnection connection(h.port);
        ASSERT_TRUE(connection.send("GET /health HTTP/1.1\r\nHost: x\r\n"));
        // Each line is a little over 1 MiB. Sending fails once the server has closed its side, so
        // fewer than 100 sent lines shows that it gave up before taking them all.
        const std::string line = "X-Big: " + std::string(1 << 20, 'b') + "\r\n";
        int sent = 0;
        while (sent < 100 && connection.send(line)) {
            ++sent;
        }
        EXPECT_LT(sent, 100);
    }
    EXPECT_EQ(h.get("/health").status, 200);
}

TEST(ConnectionTest, ABurstOfNewConnectionsIsServed) {
    constexpr int kClients = 256;
    Harness h;
    std::vector<std::future<int>> answers;
    // A starting gate: the tasks wait on the shared future until set_value releases them, so the
    // connections arrive nearly together instead of one by one.
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    for (int i = 0; i < kClients; ++i) {
        // launch::async matters, since deferred tasks would run one after another inside get().
        answers.push_back(std::async(std::launch::async, [&h, start] {
            start.wait();
            RawConnection connection(h.port);
            return connection.send(kHealth) ? connection.status() : 0;
        }));
    }
    go.set_value();
    int ok = 0;
    for (auto& answer : answers) {
        ok += answer.get() == 200 ? 1 : 0;
    }
    EXPECT_EQ(ok, kClients);
}

TEST(ConnectionTest, IdleKeptAliveConnectionsClose) {
    Harness h([](server::Server::Options& o) { o.idleTimeout = 300ms; });
    RawConnection connection(h.port);
    // HTTP/1.1 keeps a connection open unless told otherwise, and this request has no Connection:
    // close.
    ASSERT_TRUE(connection.send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // One answer, kept alive, then the server hangs up on its own (the read would otherwise
    // wait its full 10 s and fail the next line).
    const auto before = std::chrono::steady_clock::now();
    std::string all = connection.readToEnd();
    EXPECT_EQ(all.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 9s);
}

TEST(ConnectionTest, PostsWithoutALengthAreRefused) {
    Harness h;
    Player me = h.signInAnonymously();
    // A valid update of the player's own record, so that the way the body is sent, chunked and
    // without a Content-Length, is what gets it refused.
    const std::string chunk = R"({"updates": {"users/)" + me.uid + R"(/coin": 1}})";
    char size[16];
    // Chunked encoding gives the size of each chunk in hexadecimal.
    std::snprintf(size, sizeof size, "%zx", chunk.size());
    RawConnection connection(h.port);
    ASSERT_TRUE(connection.send("POST /db/user/update HTTP/1.1\r\nHost: x\r\nAuthorization: "
                                "Bearer " +
                                me.token +
                                "\r\nTransfer-Encoding: chunked\r\nContent-Type: "
                                "application/json\r\n\r\n" +
                                size + "\r\n" + chunk + "\r\n0\r\n\r\n"));
    std::string answer = connection.readToEnd();
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer.substr(0, 100);
    // The refused body must not have been applied: the player has no record yet.
    EXPECT_FALSE(h.read("user", "users/" + me.uid, me.token).body["exists"].get<bool>());
}

TEST(ConnectionTest, StreamsAreCountedPerPlayerAndWithoutSignIn) {
    Harness h([](server::Server::Options& o) {
        o.maxStreamsPerPlayer = 2;
        o.maxAnonymousStreams = 2;
    });
    Player a = h.signInAnonymously();
    Player b = h.signInAnonymously();
    auto open = [&](const std::string& db, const std::string& path, const std::string& token) {
        auto stream = std::make_unique<StreamReader>(h.port, db, path, token);
        // Waits up to two seconds for a first event before the next stream is opened, so the
        // streams are opened in turn.
        stream->next(2s);
        return stream;
    };
    std::vector<std::unique_ptr<StreamReader>> held;
    // Fills both budgets of two. The first pair has no token; the second pair counts for player a,
    // over two databases, and his stream on common does not use an anonymous place.
    held.push_back(open("common", "", ""));
    held.push_back(open("common", "aosVer", ""));
    held.push_back(open("user", "users/" + a.uid, a.token));
    held.push_back(open("common", "", a.token));
    for (auto& stream : held) {
        EXPECT_EQ(stream->status(), 200);
    }
    auto anonymous = open("common", "", "");
    EXPECT_TRUE(anonymous->waitEnded());
    EXPECT_EQ(anonymous->status(), 503);
    auto third = open("user", "users/" + a.uid + "/coin", a.token);
    EXPECT_TRUE(third->waitEnded());
    EXPECT_EQ(third->status(), 503);
    // Another player still gets his streams, and a closed stream frees its place.
    auto other = open("user", "users/" + b.uid, b.token);
    EXPECT_EQ(other->status(), 200);
    held.erase(held.begin());
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    std::unique_ptr<StreamReader> again;
    // The server may take a moment to notice that the erased stream has closed, so opening is
    // retried until the deadline.
    do {
        again = open("common", "", "");
    } while (again->status() != 200 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(again->status(), 200);
}

TEST(ConnectionTest, StreamsWithoutATokenAreCountedByTheAddressTheProxyNames) {
    Harness h([](server::Server::Options& o) {
        o.maxAnonymousStreams = 1;
        o.trustedProxies = {"127.0.0.1"};
    });
    auto open = [&](const std::string& from) {
        auto stream = std::make_unique<StreamReader>(h.port, "common", "", "",
                                                     httplib::Headers{{"X-Forwarded-For", from}});
        stream->next(2s);
        return stream;
    };
    auto first = open("198.51.100.1");
    EXPECT_EQ(first->status(), 200);
    // The limit is one, so the same named client is refused while its first stream is held,
    // although both arrive from the same peer.
    auto same = open("198.51.100.1");
    EXPECT_TRUE(same->waitEnded());
    EXPECT_EQ(same->status(), 503);
    EXPECT_EQ(open("198.51.100.2")->status(), 200) << "another client behind the same proxy";
}

TEST(ConnectionTest, ALongWriteHoldsOnlyItsOwnDatabase) {
    Harness h;
    Player me = h.signInAnonymously();
    // Another process holds the user file's write lock: the server's next user write waits
    // for it inside its transaction, as a long write would.
    server::SqliteConnection other;
    other.open(server::Backend::FileOf(h.options.dataDir, server::DatabaseKind::User));
    // IMMEDIATE takes SQLite's write lock at once, without waiting for a first write.
    other.exec("BEGIN IMMEDIATE");
    std::atomic<bool> written{false};
    // Runs on its own thread because the request does not return until the lock is released.
    auto write = std::async(std::launch::async, [&] {
        Reply reply = h.update("user", {{"users/" + me.uid + "/coin", 1}}, me.token);
        written = true;
        return reply.status;
    });
    std::this_thread::sleep_for(100ms); // let the write reach the store
    EXPECT_EQ(h.get("/health").status, 200);
    EXPECT_EQ(h.get("/time").status, 200);
    EXPECT_EQ(h.read("common", "aosVer", "").status, 200);
    EXPECT_EQ(
        h.update("ranking", {{"ranking/" + me.uid, Json{{"name", "Me"}, {"best", 1}}}}, me.token)
            .status,
        200);
    EXPECT_EQ(h.post("/functions/time", Json::object()).status, 200);
    // Still unwritten here, so the requests above were answered while the user write was waiting,
    // not after it.
    EXPECT_FALSE(written.load()) << "the user write went by the held lock";
    // Must come before get(), which waits for the blocked write. The rollback changes nothing and
    // frees the lock, so the write can finish.
    other.exec("ROLLBACK");
    EXPECT_EQ(write.get(), 200);
}

} // namespace
