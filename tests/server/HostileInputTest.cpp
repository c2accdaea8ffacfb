// Bodies and codes as an attacker sends them: every one is refused or counted once, nothing
// is stored, and the server goes on serving.
#include "ServerHarness.h"
#include "services/playgames/AuthCode.h"

#include <poll.h>

namespace {

using namespace servertest;

std::string Deep(std::size_t levels) {
    std::string text;
    text.reserve(levels * 10 + 2);
    for (std::size_t i = 0; i < levels; ++i) {
        text += "{\"data\":";
    }
    text += "1";
    text.append(levels, '}');
    return text;
}

std::string Raw(const std::string& method, const std::string& target, const std::string& body,
                const std::string& token = {}) {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.empty()) {
        request += "Authorization: Bearer " + token + "\r\n";
    }
    request += "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    return request;
}

TEST(HostileInputTest, ADeepBodyIsRefusedOnEveryRoute) {
    Harness h;
    Player me = h.signInAnonymously();
    ASSERT_EQ(h.update("user", {{"users/" + me.uid + "/coin", 1}}, me.token).status, 200);
    const std::string deep = Deep(100000); // about 195 KB, under the body limit
    const std::string mine = "users/" + me.uid;
    struct Route {
        const char* method;
        std::string target;
    };
    const Route routes[] = {
        {"POST", "/functions/time"},
        {"POST", "/functions/nothing"},
        {"POST", "/db/user/update"},
        {"POST", "/db/user/set"},
        {"POST", "/db/ranking/update"},
        {"POST", "/db/common/set"},
        {"POST", "/db/nothing/update"},
        {"POST", "/auth/anonymous"},
        {"POST", "/auth/playgames"},
        {"POST", "/auth/email"},
        {"POST", "/auth/link/playgames"},
        {"POST", "/auth/refresh"},
        {"POST", "/auth/signout"},
        {"GET", "/db/user?path=" + mine},
        {"GET", "/db/user/query?path=" + mine},
        {"GET", "/auth/me"},
        {"POST", "/nowhere"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(std::string(route.method) + " " + route.target);
        RawConnection connection(h.port);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(Raw(route.method, route.target, deep, me.token)));
        std::string answer = connection.readToEnd();
        EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer.substr(0, 200);
        EXPECT_NE(answer.find("\"bad_request\""), std::string::npos);
    }
    // Nothing changed: the token still works, the record is as it was.
    Reply record = h.read("user", mine, me.token);
    ASSERT_EQ(record.status, 200) << record.text;
    EXPECT_EQ(record.body["value"], Json::parse(R"({"coin": 1})"));
    EXPECT_EQ(h.get("/health").status, 200);
}

TEST(HostileInputTest, BodiesOverALimitAnswerWhichLimit) {
    Harness h([](server::Server::Options& o) {
        o.maxBodyBytes = 64 * 1024;
        o.maxBodyDepth = 8;
        o.maxBodyKeys = 50;
        o.maxKeyBytes = 100;
        o.maxChildren = 20;
    });
    Player me = h.signInAnonymously();
    const std::string mine = "users/" + me.uid;
    auto wide = [&](int children) {
        Json value = Json::object();
        for (int i = 0; i < children; ++i) {
            value["k" + std::to_string(i)] = i;
        }
        return Json{{"updates", {{mine + "/wide", value}}}}.dump();
    };
    Json groups = Json::object();
    for (int g = 0; g < 3; ++g) {
        Json group = Json::object();
        for (int i = 0; i < 19; ++i) {
            group["k" + std::to_string(i)] = i;
        }
        groups[mine + "/g" + std::to_string(g)] = group; // 19 children each, 61 keys in all
    }
    const std::string manyKeys = Json{{"updates", groups}}.dump();
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"over the size", std::string(64 * 1024 + 1, ' '), 413, "larger than"},
        {"too deep", Deep(9), 400, "deeper than 8"},
        {"a long key", "{\"" + std::string(101, 'k') + "\": 1}", 400, "longer than 100"},
        {"a wide object", wide(21), 400, "more than 20 children"},
        {"too many keys", manyKeys, 400, "more than 50 keys"},
        {"not JSON", "{\"updates\": ", 400, "not JSON"},
        {"not an object", "[1, 2]", 400, "not a JSON object"},
    };
    for (const Case& c : cases) {
        Reply reply = h.post("/db/user/update", c.body, me.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
        EXPECT_NE(reply.error("message").find(c.says), std::string::npos)
            << c.what << ": " << reply.text;
    }
    EXPECT_FALSE(h.read("user", mine, me.token).body["exists"].get<bool>());
    // At the limits the same bodies pass.
    EXPECT_EQ(h.post("/db/user/update", wide(20), me.token).status, 200);
    Reply deepEnough = h.post("/db/user/update", Deep(8), me.token);
    EXPECT_NE(deepEnough.error("message").find("\"updates\""), std::string::npos)
        << deepEnough.text;
}

TEST(HostileInputTest, AStoredObjectGrowsOnlyToTheChildCap) {
    Harness h([](server::Server::Options& o) { o.maxChildren = 5; });
    Player me = h.signInAnonymously();
    const std::string bag = "users/" + me.uid + "/bag";
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(h.update("user", {{bag + "/i" + std::to_string(i), i}}, me.token).status, 200);
    }
    // A sixth key, one request at a time or several at once, is refused and stores nothing.
    Reply sixth = h.update("user", {{bag + "/i5", 5}}, me.token);
    EXPECT_EQ(sixth.status, 400) << sixth.text;
    EXPECT_EQ(sixth.error(), "invalid_value");
    EXPECT_NE(sixth.error("message").find("more than 5 children"), std::string::npos);
    Reply pair = h.update("user", {{bag + "/i0", 9}, {bag + "/x/y", 1}}, me.token);
    EXPECT_EQ(pair.status, 400) << pair.text;
    EXPECT_EQ(h.read("user", bag + "/i0", me.token).body["value"], 0);
    // Changing or removing what is there still works, and so does the record beside it.
    EXPECT_EQ(h.update("user", {{bag + "/i4", 40}}, me.token).status, 200);
    EXPECT_EQ(h.update("user", {{bag + "/i3", nullptr}}, me.token).status, 200);
    EXPECT_EQ(h.update("user", {{bag + "/i5", 5}}, me.token).status, 200);
    // "users" itself grows with every player.
    for (int i = 0; i < 6; ++i) {
        Player other = h.signInAnonymously();
        EXPECT_EQ(h.update("user", {{"users/" + other.uid + "/coin", 1}}, other.token).status, 200);
    }
}

// Every listener's socket is read and thrown away on one thread, so 400 of them cost the test
// nothing but bytes.
class Drain {
public:
    void add(std::unique_ptr<RawConnection> connection) {
        connections_.push_back(std::move(connection));
    }
    void start() {
        thread_ = std::thread([this] {
            std::vector<pollfd> fds;
            for (auto& c : connections_) {
                fds.push_back(pollfd{c->fd(), POLLIN, 0});
            }
            char buffer[65536];
            while (!stop_) {
                if (::poll(fds.data(), fds.size(), 50) <= 0) {
                    continue;
                }
                for (std::size_t i = 0; i < fds.size(); ++i) {
                    // A hang-up without data left would otherwise wake every poll at once.
                    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                        ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
                        if (n > 0) {
                            bytes_[i] += static_cast<std::size_t>(n);
                        } else {
                            fds[i].fd = -1;
                        }
                    }
                }
            }
        });
    }
    ~Drain() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::size_t bytes(std::size_t i) const { return bytes_[i]; }

private:
    std::vector<std::unique_ptr<RawConnection>> connections_;
    std::vector<std::atomic<std::size_t>> bytes_ = std::vector<std::atomic<std::size_t>>(400);
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(HostileInputTest, AWideRecordWithManyListenersStallsNobody) {
    constexpr int kKeys = 100000;
    constexpr int kListeners = 400;
    Harness h([](server::Server::Options& o) {
        o.maxBodyBytes = 4 * 1024 * 1024;
        o.maxBodyKeys = kKeys + 10;
        o.maxChildren = kKeys + 10;
        o.maxStreamsPerPlayer = kListeners + 10;
        // One reader thread drains every listener: on a busy machine it may fall behind the
        // write deadline, which would rightly drop it.
        o.writeTimeout = 120s;
    });
    Player me = h.signInAnonymously();
    Player other = h.signInAnonymously();
    const std::string wide = "users/" + me.uid + "/wide";
    std::string body = "{\"updates\": {\"" + wide + "\": {";
    for (int i = 0; i < kKeys; ++i) {
        body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    body += "}}}";
    // Storing and reading it whole may take a while in a sanitised build on a busy machine:
    // these two wait longer than the server's own deadlines.
    auto client = h.client();
    client.set_read_timeout(120, 0);
    Reply stored =
        ToReply(client.Post("/db/user/update", AuthHeaders(me.token), body, "application/json"));
    ASSERT_EQ(stored.status, 200) << stored.text;
    // The test reads the answer with a keyed map: the ordered type searches its members.
    auto read = client.Get("/db/user", {{"path", wide}}, AuthHeaders(me.token));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->status, 200);
    nlohmann::json record = nlohmann::json::parse(read->body);
    ASSERT_EQ(record["value"].size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(record["value"]["k99999"], 99999);

    StreamReader watched(h.port, "user", wide + "/k7", me.token);
    ASSERT_TRUE(watched.next()) << watched.status()
                                << h.get("/db/user/listen", me.token, {{"path", wide}}).text;
    Drain drain;
    for (int i = 0; i < kListeners - 1; ++i) {
        auto connection = std::make_unique<RawConnection>(h.port);
        ASSERT_TRUE(connection->send("GET /db/user/listen?path=" + wide +
                                     " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + me.token +
                                     "\r\n\r\n"));
        drain.add(std::move(connection));
    }
    drain.start();
    // Half a gigabyte goes out to them at each change; a sanitised build on a busy machine
    // takes its time.
    auto everyListenerGot = [&](std::size_t records) {
        const auto deadline = std::chrono::steady_clock::now() + 180s;
        for (;;) {
            bool all = true;
            for (int i = 0; i < kListeners - 1; ++i) {
                all = all && drain.bytes(i) > records * read->body.size();
            }
            if (all || std::chrono::steady_clock::now() > deadline) {
                return all;
            }
            std::this_thread::sleep_for(50ms);
        }
    };
    // Each listens before the change, else its first event would already be the changed one.
    ASSERT_TRUE(everyListenerGot(1)) << "every listener got the record";
    // One key changes: every listener hears the whole record, the one below it its key,
    // and another player's write goes through while that happens.
    ASSERT_EQ(h.update("user", {{wide + "/k7", -7}}, me.token).status, 200);
    EXPECT_EQ(h.update("user", {{"users/" + other.uid + "/coin", 1}}, other.token).status, 200);
    EXPECT_EQ(h.read("user", "users/" + other.uid + "/coin", other.token).body["value"], 1);
    auto event = watched.next(60s);
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["value"], -7);
    EXPECT_EQ((*event)["tag"], h.read("user", wide + "/k7", me.token).body["tag"]);
    EXPECT_TRUE(everyListenerGot(2)) << "every listener got the record twice";
}

TEST(HostileInputTest, APlayGamesCodeIsAcceptedOnceInAnySpelling) {
    Harness h;
    auto secret = playgames::LoadOrCreateSecret(h.options.dataDir / "playgames.secret");
    ASSERT_TRUE(secret);
    const std::string code = playgames::MakeAuthCode(*secret, "gamer_1", h.clock.unixSeconds());
    std::string upper = code;
    for (std::size_t i = upper.rfind('.') + 1; i < upper.size(); ++i) {
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    }
    ASSERT_NE(upper, code);
    std::string mixed = code;
    mixed[mixed.find_first_of("abcdef", mixed.rfind('.'))] ^= 0x20;

    Reply first = h.post("/auth/playgames", Json{{"authCode", upper}});
    ASSERT_EQ(first.status, 200) << first.text;
    for (const std::string& again : {code, upper, mixed}) {
        Reply replay = h.post("/auth/playgames", Json{{"authCode", again}});
        EXPECT_EQ(replay.status, 401) << again;
        EXPECT_EQ(replay.error(), "auth_code_used");
        Player p = h.signInAnonymously();
        Reply link = h.post("/auth/link/playgames", Json{{"authCode", again}}, p.token);
        EXPECT_EQ(link.error(), "auth_code_used") << link.text;
    }
}

} // namespace
