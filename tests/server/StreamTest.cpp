// Value-changed event streams.
#include "ServerHarness.h"
#include "server/Admin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace servertest;

// Each test gets its own server harness and one signed-in anonymous player. The order of the two
// fields matters, because members are initialised in declaration order and signing in needs the
// harness to be running.
class StreamTest : public ::testing::Test {
protected:
    Harness h;
    Player me = h.signInAnonymously();
    // Builds a path under the player's own node: mine() gives "users/<uid>" and mine("coin") gives
    // "users/<uid>/coin", so an empty rest leaves no trailing slash.
    std::string mine(const std::string& rest = "") const {
        return "users/" + me.uid + (rest.empty() ? "" : "/" + rest);
    }
    // Sends all the given paths in one update request. A fatal assertion here returns only from
    // this helper, so the calling test still runs on after a failed write.
    void write(const Json& updates) {
        Reply reply = h.update("user", updates, me.token);
        ASSERT_EQ(reply.status, 200) << reply.text;
    }
};

TEST_F(StreamTest, SendsTheCurrentValueThenEveryChange) {
    write({{mine("lastLogin"), "03/05/2024 06:07:08"}});
    // The listened path ends in a slash while the write and the later read use none. The matching
    // tag below shows that both forms name the same place.
    StreamReader stream(h.port, "user", mine("lastLogin/"), me.token);

    auto first = stream.next();
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["value"], "03/05/2024 06:07:08");
    EXPECT_TRUE((*first)["exists"].get<bool>());
    // An event's tag has to equal the one a read returns for the same value, so that a client can
    // use either of them interchangeably.
    EXPECT_EQ((*first)["tag"], h.read("user", mine("lastLogin"), me.token).body["tag"]);

    write({{mine("lastLogin"), "03/05/2024 07:00:00"}});
    auto changed = stream.next();
    ASSERT_TRUE(changed);
    EXPECT_EQ((*changed)["value"], "03/05/2024 07:00:00");

    // A write above the path that changes its value reaches it too.
    write({{mine(), Json{{"lastLogin", "03/06/2024 00:00:00"}, {"coin", 1}}}});
    auto ancestor = stream.next();
    ASSERT_TRUE(ancestor);
    EXPECT_EQ((*ancestor)["value"], "03/06/2024 00:00:00");

    // Removal is a change as well.
    write({{mine("lastLogin"), nullptr}});
    auto removed = stream.next();
    ASSERT_TRUE(removed);
    EXPECT_FALSE((*removed)["exists"].get<bool>());
    EXPECT_TRUE((*removed)["value"].is_null());
}

TEST_F(StreamTest, EventsAndReadsCarryTheChangeCountThatOrdersThem) {
    // A client that makes a read its view must know which events still on their way the read
    // already shows.
    write({{mine("lastLogin"), "a"}});
    StreamReader stream(h.port, "user", mine("lastLogin"), me.token);
    auto first = stream.next();
    ASSERT_TRUE(first);
    write({{mine("lastLogin"), "b"}});
    // This raises the change count but sends no event on the lastLogin stream, so the read that
    // follows may carry a higher version than the event for "b".
    write({{mine("coin"), 1}}); // a neighbour counts too
    Reply read = h.read("user", mine("lastLogin"), me.token);
    ASSERT_EQ(read.status, 200) << read.text;
    const auto readVersion = read.body["version"].get<std::uint64_t>();
    auto shown = stream.next();
    ASSERT_TRUE(shown);
    EXPECT_EQ((*shown)["value"], "b");
    EXPECT_LT((*first)["version"].get<std::uint64_t>(), (*shown)["version"].get<std::uint64_t>());
    // Less or equal, not equal: the read came after the neighbour's write as well, so its version
    // can be past that of the event whose value it shows.
    EXPECT_LE((*shown)["version"].get<std::uint64_t>(), readVersion);
    write({{mine("lastLogin"), "c"}});
    auto later = stream.next();
    ASSERT_TRUE(later);
    EXPECT_EQ((*later)["value"], "c");
    // Strictly greater, which gives a client its rule: events up to the read's version are already
    // in its view, and later ones are news.
    EXPECT_GT((*later)["version"].get<std::uint64_t>(), readVersion);
}

TEST_F(StreamTest, ANewListenerGetsAFirstEventAfterTheValueWentAndCameBackUnheard) {
    write({{mine("lastLogin"), "a"}});
    {
        // The inner scope destroys the reader, which drops the connection after its first event
        // has been received.
        StreamReader gone(h.port, "user", mine("lastLogin"), me.token);
        ASSERT_TRUE(gone.next());
    }
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    // The server has to notice the closed connection before the writes below, or they would still
    // count as heard. The default of -1 keeps a reply without the field from passing as zero open
    // streams.
    while (h.get("/health").body.value("openStreams", -1) != 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    write({{mine("lastLogin"), "b"}}); // nobody listens
    write({{mine("lastLogin"), "a"}}); // back to what was last sent
    // The value is again the "a" that the departed listener was sent. If a first event were held
    // back because the value equals the last one sent on this path, the new listener would wait
    // for nothing.
    StreamReader again(h.port, "user", mine("lastLogin"), me.token);
    auto first = again.next();
    ASSERT_TRUE(first) << "a new listener waited for a first event that never came";
    EXPECT_EQ((*first)["value"], "a");
}

TEST_F(StreamTest, WritesThatLeaveTheValueAloneSendNothing) {
    write({{mine("lastLogin"), "a"}, {mine("coin"), 1}});
    StreamReader stream(h.port, "user", mine("lastLogin"), me.token);
    ASSERT_TRUE(stream.next());

    write({{mine("coin"), 2}});                               // a sibling
    write({{mine(), Json{{"lastLogin", "a"}, {"coin", 3}}}}); // an ancestor, same value
    // The other player has a lastLogin too, under a different uid, and writes it with a token of
    // their own.
    Player other = h.signInAnonymously();
    ASSERT_EQ(h.update("user", {{"users/" + other.uid + "/lastLogin", "b"}}, other.token).status,
              200);
    // An event for any of the writes above would be queued ahead of this one and read first, so
    // order alone shows the silence and no timed wait is needed.
    write({{mine("lastLogin"), "c"}});

    // The next event is the real change; nothing came before it.
    auto next = stream.next();
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["value"], "c");
}

TEST_F(StreamTest, ListensBelowThePathAndKeepsAlive) {
    StreamReader stream(h.port, "user", mine(), me.token);
    auto empty = stream.next();
    ASSERT_TRUE(empty);
    EXPECT_FALSE((*empty)["exists"].get<bool>());

    // The write lands three levels below the listened path, yet the event carries the whole value
    // as seen from that path, with the levels in between created.
    write({{mine("building/f0/r1"), 7}});
    auto below = stream.next();
    ASSERT_TRUE(below);
    EXPECT_EQ((*below)["value"], Json::parse(R"({"building": {"f0": {"r1": 7}}})"));

    // Idle streams carry comment lines (every 200 ms in the harness) and no values.
    EXPECT_FALSE(stream.next(600ms));
    // The 600 ms wait spans about three keep-alive intervals, so at least one comment line must
    // have been counted.
    EXPECT_GT(stream.keepAlives(), 0);
}

TEST_F(StreamTest, StopEndsOpenStreams) {
    StreamReader first(h.port, "user", mine("coin"), me.token);
    StreamReader second(h.port, "common", "", "");
    // Reading both first events proves the streams are open before the server stops. Otherwise a
    // stream that never started could pass as one that was ended.
    ASSERT_TRUE(first.next());
    ASSERT_TRUE(second.next());
    h.server.Stop();
    EXPECT_TRUE(first.waitEnded());
    EXPECT_TRUE(second.waitEnded());
}

TEST_F(StreamTest, ManyStreamsAtOnceLeaveRoomForRequests) {
    constexpr int kStreams = 40;
    std::vector<std::unique_ptr<StreamReader>> streams;
    for (int i = 0; i < kStreams; ++i) {
        // Forty streams share four paths, n0 to n3, which puts ten listeners on each.
        streams.push_back(std::make_unique<StreamReader>(
            h.port, "user", mine("n" + std::to_string(i % 4)), me.token));
    }
    for (auto& stream : streams) {
        // Every stream must have had its first event before the write, or a late one could show
        // the value 1 as its first event and have no second.
        ASSERT_TRUE(stream->next());
    }
    write({{mine("n1"), 1}});
    for (int i = 0; i < kStreams; ++i) {
        // Streams 1, 5, 9 and so on up to 37 listen on n1; the others have nothing to receive.
        if (i % 4 == 1) {
            auto event = streams[i]->next();
            ASSERT_TRUE(event) << i;
            EXPECT_EQ((*event)["value"], 1);
        }
    }
    // All forty streams are still open here, so this read shows that they do not use up what
    // ordinary requests need.
    EXPECT_EQ(h.read("user", mine("n1"), me.token).body["value"], 1);
}

TEST_F(StreamTest, SignOutEndsTheSessionsStreams) {
    Player other = h.signInAnonymously();
    StreamReader mineStream(h.port, "user", mine("coin"), me.token);
    // The common tree can be followed without a token, but this stream was opened with one. It
    // therefore belongs to the session and has to end with it.
    StreamReader common(h.port, "common", "aosVer", me.token);
    StreamReader others(h.port, "user", "users/" + other.uid + "/coin", other.token);
    ASSERT_TRUE(mineStream.next());
    ASSERT_TRUE(common.next());
    ASSERT_TRUE(others.next());
    ASSERT_EQ(h.post("/auth/signout", Json::object(), me.token).status, 200);
    EXPECT_TRUE(mineStream.waitEnded());
    EXPECT_TRUE(common.waitEnded());
    // The other player's stream must outlive the sign-out, and only a delivered event can prove
    // that it is still open.
    ASSERT_EQ(h.update("user", {{"users/" + other.uid + "/coin", 4}}, other.token).status, 200);
    auto event = others.next();
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["value"], 4);
}

TEST_F(StreamTest, TheAdminCommandReachesOpenCommonStreams) {
    StreamReader stream(h.port, "common", "notice", "");
    auto first = stream.next();
    ASSERT_TRUE(first);
    EXPECT_FALSE((*first)["exists"].get<bool>());
    // The command is given the data directory and not the server's port, so the running server has
    // to pick up a change that came in by no request of its own. The result is false on success.
    ASSERT_FALSE(server::Admin::SetCommon(h.options.dataDir,
                                          Json{{"aosVer", "9.9.9"}, {"notice", "maintenance"}}));
    auto changed = stream.next();
    ASSERT_TRUE(changed);
    EXPECT_EQ((*changed)["value"], "maintenance");
    EXPECT_EQ((*changed)["tag"], h.read("common", "notice", "").body["tag"]);
}

TEST_F(StreamTest, AccessIsCheckedBeforeTheStreamStarts) {
    Player other = h.signInAnonymously();
    StreamReader denied(h.port, "user", "users/" + other.uid + "/coin", me.token);
    // The status is looked at only after the stream has ended, when the reply is known to be
    // complete. A valid token on someone else's path gives 403, and no token at all gives 401.
    EXPECT_TRUE(denied.waitEnded());
    EXPECT_EQ(denied.status(), 403);
    StreamReader anonymous(h.port, "user", mine("coin"), "");
    EXPECT_TRUE(anonymous.waitEnded());
    EXPECT_EQ(anonymous.status(), 401);
}

} // namespace

namespace {

using namespace servertest;

// Opens a stream over a plain socket, waits for its first event and hangs up.
bool OpenAndAbandonStream(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bounds each receive to ten seconds, so a server that never sends the event fails the test
    // instead of hanging it.
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    const std::string request = "GET /db/common/listen HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), 0);
    std::string received;
    char buffer[512];
    // TCP may split the event over several receives, so the search runs over all the text gathered
    // so far and not over the latest piece.
    while (received.find("event: value") == std::string::npos) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the server closed the connection, and a negative result is an error or the
        // timeout. Either way no event came.
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

TEST(StreamHangUpTest, AClientThatHangsUpEndsOnlyItsStream) {
    Harness h;
    ASSERT_TRUE(OpenAndAbandonStream(h.port));
    ASSERT_TRUE(OpenAndAbandonStream(h.port));
    // The keep-alive lines meet closed sockets: the streams end, free their workers, and the
    // server (in this very process) goes on.
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    Reply health = h.get("/health");
    // A closed peer shows up only when the server next writes to it, so the count is polled until
    // it reaches zero or the deadline passes.
    while (health.body.value("openStreams", -1) != 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        health = h.get("/health");
    }
    EXPECT_EQ(health.body["openStreams"], 0) << health.text;
    EXPECT_EQ(h.read("common", "aosVer", "").status, 200);
}

} // namespace
