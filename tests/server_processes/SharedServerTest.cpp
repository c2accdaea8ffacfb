// Several real poptower-server processes over one PostgreSQL database, alone and behind the
// nginx configuration in deploy/: sessions, limits and events cross the processes.
#include "GameProcess.h"
#include "PgSupport.h"
#include "ServerHarness.h"
#include "server/Admin.h"
#include "server/Database.h"
#include "server/PgTree.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace std::chrono_literals;
using servertest::Json;
using servertest::Reply;
using servertest::StreamReader;

// One running server process and a client for it.
struct Process {
    // Owns the server process. It is null where the port belongs to something else, as with the
    // nginx front further down.
    std::unique_ptr<apptest::Child> child;
    int port = 0;

    // Each call makes its own HTTP client and changes nothing in the object, so several threads
    // may use one Process at once.
    Reply get(const std::string& path, const std::string& token = {},
              const httplib::Params& params = {}, const httplib::Headers& extra = {}) const {
        httplib::Client c("127.0.0.1", port);
        servertest::SetTimeouts(c);
        auto headers = servertest::AuthHeaders(token);
        headers.insert(extra.begin(), extra.end());
        return servertest::ToReply(c.Get(path.c_str(), params, headers));
    }
    Reply post(const std::string& path, const Json& body, const std::string& token = {},
               const httplib::Headers& extra = {}) const {
        httplib::Client c("127.0.0.1", port);
        servertest::SetTimeouts(c);
        auto headers = servertest::AuthHeaders(token);
        headers.insert(extra.begin(), extra.end());
        return servertest::ToReply(c.Post(path.c_str(), headers, body.dump(), "application/json"));
    }
    // Uses EXPECT and an explicit return because a fatal assertion works only in a function
    // returning void. On failure the caller gets a player with empty fields.
    servertest::Player signIn(const httplib::Headers& extra = {}) const {
        Reply reply = post("/auth/anonymous", Json::object(), {}, extra);
        EXPECT_EQ(reply.status, 200) << reply.text;
        if (reply.status != 200) {
            return {};
        }
        return {reply.body["uid"], reply.body["accessToken"], reply.body["refreshToken"]};
    }
};

class SharedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PG();
        // Every test has a database of its own: the servers use fixed table rows.
        database = testsupport::UniqueDbName("servers");
        server::PgConnection admin;
        admin.open(testsupport::PgConninfo());
        admin.exec("CREATE DATABASE " + database); // our own name: letters, digits, "_"
        // Rebuilds the cluster's connection text without its dbname and appends the test's own, so
        // "host=h port=5432 dbname=x" becomes "host=h port=5432 dbname=<database>".
        for (const auto& [key, value] : Pairs()) {
            if (key != "dbname") {
                conninfo += key + "=" + value + " ";
            }
        }
        conninfo += "dbname=" + database;
        // The schema has to be in place before the first start(), since a server refuses a
        // database whose schema version is not its own.
        migrated = server::Admin::Migrate(conninfo).ok();
        ASSERT_TRUE(migrated);
        secret = dir.path() / "playgames.secret";
        apptest::WriteFile(secret, std::string(32, 's'));
    }
    void TearDown() override {
        // The servers go first, because they hold connections to the database about to be dropped.
        // FORCE makes PostgreSQL end the connections that remain, which would otherwise make the
        // drop fail.
        processes.clear();
        // GoogleTest runs TearDown even when SetUp stopped early. An empty name means that no
        // database was chosen, so there is nothing to drop.
        if (!database.empty()) {
            server::PgConnection admin;
            admin.open(testsupport::PgConninfo());
            admin.exec("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
        }
    }

    // The cluster's connection text as key and value.
    static std::vector<std::pair<std::string, std::string>> Pairs() {
        std::vector<std::pair<std::string, std::string>> out;
        std::istringstream words(testsupport::PgConninfo());
        std::string word;
        // Splits on whitespace and then at the first "=", so the text must consist of plain
        // key=value words. A quoted value with a space in it would come apart.
        while (words >> word) {
            auto eq = word.find('=');
            out.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
        return out;
    }

    // The servers get their database through the PG* variables, as deployed ones do.
    apptest::Launch launch(std::vector<std::string> extra) const {
        apptest::Launch out;
        // Port 0 lets the system pick a free port, which start() then reads from the output, so
        // several servers can run side by side. All of them get the same secret file.
        out.args = {POPTOWER_SERVER_BIN,
                    "--storage",
                    "postgres",
                    "--playgames-secret",
                    secret.string(),
                    "--port",
                    "0",
                    "--sign-ins-per-minute",
                    "0"};
        // The extra arguments come last. A test that passes --sign-ins-per-minute again relies on
        // the later value replacing the 0 above.
        out.args.insert(out.args.end(), extra.begin(), extra.end());
        for (const auto& [key, value] : Pairs()) {
            static const std::map<std::string, std::string> names{
                {"host", "PGHOST"}, {"port", "PGPORT"}, {"user", "PGUSER"}};
            if (names.count(key) != 0) {
                out.env[names.at(key)] = value;
            }
        }
        out.env["PGDATABASE"] = database;
        // Matters only in builds with AddressSanitizer, where the leak check at exit could
        // otherwise change a server's exit status and error output.
        out.env["ASAN_OPTIONS"] = "detect_leaks=0";
        return out;
    }

    // Starts a server and returns once it has announced its port. Entries in env replace those
    // launch() set under the same name. The returned reference stays good while further servers
    // are started.
    Process& start(std::vector<std::string> extra = {},
                   const std::map<std::string, std::string>& env = {}) {
        apptest::Launch how = launch(std::move(extra));
        for (const auto& [key, value] : env) {
            how.env[key] = value;
        }
        auto child = std::make_unique<apptest::Child>(how, dir.path());
        std::string line = child->WaitForOutput("listening on ", 30s);
        std::smatch match;
        EXPECT_TRUE(std::regex_search(line, match, std::regex(":([0-9]+)"))) << line;
        processes.push_back({std::move(child), match.empty() ? 0 : std::stoi(match[1])});
        return processes.back();
    }

    // Declared first and so destroyed last, after everything that uses files in it.
    testsupport::TempDir dir;
    std::string database;
    std::string conninfo;
    std::filesystem::path secret;
    bool migrated = false;
    // A deque, because adding at the end leaves references to existing elements valid. Tests hold
    // on to the result of one start() while calling the next; a vector could move its elements and
    // leave those references dangling.
    std::deque<Process> processes;
};

TEST_F(SharedServerTest, ASessionWritesAndEventsCrossProcessesAndSigningOutEndsThemEverywhere) {
    Process& a = start();
    Process& b = start();
    ASSERT_TRUE(a.port && b.port);
    // Both processes have to report the same store, since they work on one database.
    EXPECT_EQ(a.get("/health").body["store"], b.get("/health").body["store"]);

    auto player = a.signIn();
    // The token was issued by the other process, so this succeeds only if sessions are looked up
    // in the shared store and not in one process's memory.
    Reply me = b.get("/auth/me", player.token);
    ASSERT_EQ(me.status, 200) << me.text;
    EXPECT_EQ(me.body["uid"], player.uid);

    const std::string coin = "users/" + player.uid + "/coin";
    StreamReader stream(a.port, "user", coin, player.token);
    // Taking the first event, for the still absent value, before any write means that each later
    // next() answers exactly one write.
    ASSERT_EQ(stream.next().value()["exists"], false);
    // Writes go to one process while the stream hangs on the other. Waiting for each event before
    // the next write keeps two quick changes from being seen as one.
    for (int value : {5, 6, 7}) {
        Reply wrote = b.post("/db/user/update", Json{{"updates", {{coin, value}}}}, player.token);
        ASSERT_EQ(wrote.status, 200) << wrote.text;
        auto event = stream.next();
        ASSERT_TRUE(event) << "no event for " << value;
        EXPECT_EQ((*event)["value"], value);
    }
    EXPECT_EQ(a.get("/db/user", player.token, {{"path", coin}}).body["value"], 7);

    Reply out = b.post("/auth/signout", Json{{"refreshToken", player.refreshToken}}, player.token);
    ASSERT_EQ(out.status, 200) << out.text;
    // The sign-out was handled by the process that does not hold this stream, so the news has to
    // cross over before the stream can end.
    EXPECT_TRUE(stream.waitEnded()) << "the stream on the other process stayed open";
    EXPECT_EQ(a.get("/auth/me", player.token).status, 401);
}

TEST_F(SharedServerTest, SixteenClientsOnTwoProcessesCountEveryTransactionOnOneCounter) {
    Process& a = start();
    Process& b = start();
    auto player = a.signIn();
    const std::string counter = "users/" + player.uid + "/counter";
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 16; ++c) {
        clients.emplace_back([&, c] {
            // Even clients use one process and odd ones the other, so eight compete on each side.
            const Process& via = c % 2 == 0 ? a : b;
            for (int i = 0; i < 100; ++i) {
                // The transaction recipe: read value and tag, set over the tag, again on 409.
                for (;;) {
                    // An absent counter counts as 0, but the reply still has a tag. The very first
                    // set is therefore guarded in the same way as the later ones.
                    Reply read = via.get("/db/user", player.token, {{"path", counter}});
                    const int value =
                        read.body.value("exists", false) ? read.body["value"].get<int>() : 0;
                    // The set takes effect only if the tag is still the current one. When another
                    // client wrote between this read and the set, the answer is 409 and the loop
                    // reads the new value before adding again.
                    Reply set = via.post(
                        "/db/user/set",
                        Json{{"path", counter}, {"value", value + 1}, {"ifTag", read.body["tag"]}},
                        player.token);
                    if (set.status == 200) {
                        break;
                    }
                    // Any other status is no conflict and would not go away by trying again, so
                    // the client gives up and is counted as failed.
                    if (set.status != 409) {
                        ++failures;
                        return;
                    }
                }
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    EXPECT_EQ(failures, 0);
    // 16 clients times 100 rounds is 1600. Two clients that both read 41 and both stored 42 would
    // leave the total one short.
    EXPECT_EQ(b.get("/db/user", player.token, {{"path", counter}}).body["value"], 1600);
}

TEST_F(SharedServerTest, SignInBudgetsAreSharedAndOnlyATrustedProxyNamesTheClient) {
    Process& a = start({"--sign-ins-per-minute", "3", "--trusted-proxy", "127.0.0.1"});
    Process& b = start({"--sign-ins-per-minute", "3", "--trusted-proxy", "127.0.0.1"});
    const httplib::Headers client{{"X-Forwarded-For", "198.51.100.7"}};
    EXPECT_EQ(a.post("/auth/anonymous", Json::object(), {}, client).status, 200);
    EXPECT_EQ(b.post("/auth/anonymous", Json::object(), {}, client).status, 200);
    EXPECT_EQ(a.post("/auth/anonymous", Json::object(), {}, client).status, 200);
    // This is the fourth sign-in for the address but only the second on this process. A count kept
    // per process would still let it in, so the refusal shows a shared one.
    EXPECT_EQ(b.post("/auth/anonymous", Json::object(), {}, client).status, 429);
    EXPECT_EQ(a.post("/auth/anonymous", Json::object(), {}, client).status, 429);
    // Another client behind the same proxy has a budget of its own.
    EXPECT_EQ(
        b.post("/auth/anonymous", Json::object(), {}, {{"X-Forwarded-For", "198.51.100.8"}}).status,
        200);

    // A server that trusts no proxy counts the peer, whatever the header claims.
    Process& c = start({"--sign-ins-per-minute", "3"});
    for (const char* claimed : {"203.0.113.1", "203.0.113.2", "203.0.113.3"}) {
        EXPECT_EQ(
            c.post("/auth/anonymous", Json::object(), {}, {{"X-Forwarded-For", claimed}}).status,
            200);
    }
    EXPECT_EQ(
        c.post("/auth/anonymous", Json::object(), {}, {{"X-Forwarded-For", "203.0.113.4"}}).status,
        429);
}

TEST_F(SharedServerTest, KillingAProcessDuringWritesLosesNoAcknowledgedWrite) {
    Process& a = start();
    Process& b = start();
    auto player = a.signIn();
    const std::string log = "users/" + player.uid + "/log";
    // The highest write the server has confirmed, with -1 for none yet. It moves only after a 200,
    // so every number up to it must be found later.
    std::atomic<int> acknowledged{-1};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; !done; ++i) {
            Reply r =
                a.post("/db/user/update", Json{{"updates", {{log + "/w" + std::to_string(i), i}}}},
                       player.token);
            if (r.status != 200) {
                return; // the process is gone
            }
            acknowledged = i;
        }
    });
    // Lets at least 31 writes, 0 to 30, be confirmed before the process is killed.
    while (acknowledged < 30) {
        std::this_thread::sleep_for(5ms);
    }
    // The kill comes before done is set, so it strikes while the writer is still sending. In the
    // opposite order the writer could have stopped already and nothing would be under way.
    a.child->Kill();
    done = true;
    // After the join the number no longer changes, so the loop below has a fixed end.
    writer.join();
    Reply read = b.get("/db/user", player.token, {{"path", log}});
    ASSERT_EQ(read.status, 200) << read.text;
    // Stops at the last confirmed write. The one that was under way at the kill may or may not
    // have been stored, and either outcome is allowed.
    for (int i = 0; i <= acknowledged; ++i) {
        EXPECT_EQ(read.body["value"]["w" + std::to_string(i)], i) << "lost write " << i;
    }
    // The surviving process must also still accept writes, so the dead one may not have left
    // anything behind that blocks them.
    EXPECT_EQ(
        b.post("/db/user/update", Json{{"updates", {{log + "/after", 1}}}}, player.token).status,
        200);
}

TEST_F(SharedServerTest, AServerRefusesADatabaseAtAnotherSchemaVersion) {
    const std::string newer = std::to_string(server::PgSchema::kVersion + 1);
    server::PgConnection connection;
    connection.open(conninfo);
    // Adds a row for the next version beside the existing one, so deleting that row afterwards
    // puts the database back as it was.
    connection.exec("INSERT INTO schema_version(version) VALUES($1)", {newer});
    // Run waits for the process to exit and gives its status and error text. start() would not fit
    // here, as it waits for a line saying that the server listens.
    auto refused = apptest::Run(launch({}), dir.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("schema is version " + newer), std::string::npos) << refused.err;
    connection.exec("DELETE FROM schema_version WHERE version = $1", {newer});
    EXPECT_GT(start().port, 0); // the same database at its version serves again
}

TEST_F(SharedServerTest, AWriteOnOneProcessReachesAListenerThroughTheDeployedNginx) {
    if (::system("command -v nginx >/dev/null 2>&1") != 0) {
        // Where PostgreSQL tests are required, a missing nginx fails the test, so that it cannot
        // be skipped there unnoticed.
        if (testsupport::PgRequired()) {
            GTEST_FAIL() << "CI=true and no nginx";
        }
        GTEST_SKIP() << "nginx is not installed (scripts/deps.sh installs it)";
    }
    Process& a = start({"--trusted-proxy", "127.0.0.1"});
    Process& b = start({"--trusted-proxy", "127.0.0.1"});
    const std::filesystem::path prefix = dir.path() / "nginx";
    std::filesystem::create_directories(prefix);
    const int port = apptest::FreePort();
    apptest::Launch render;
    // The script writes the finished configuration to its standard output. It is given the prefix
    // directory, the address to listen on and the ports of the two servers.
    render.args = {"/bin/bash",
                   POPTOWER_DEPLOY_DIR "/render-nginx.sh",
                   prefix.string(),
                   "127.0.0.1:" + std::to_string(port),
                   std::to_string(a.port),
                   std::to_string(b.port)};
    auto rendered = apptest::Run(render, dir.path());
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    apptest::WriteFile(prefix / "nginx.conf", rendered.out);
    apptest::Launch serve;
    // env looks nginx up on the PATH. The prefix keeps the relative paths of this instance inside
    // the test's directory, which is where the error log is read from below.
    serve.args = {"/usr/bin/env",  "nginx", "-p",
                  prefix.string(), "-c",    (prefix / "nginx.conf").string()};
    apptest::Child nginx(serve, dir.path());
    // SIGTERM lets nginx's master take its workers down; a killed master would leave them.
    struct StopNginx {
        // Declared after the nginx child and so destroyed before it: the orderly stop has run by
        // the time the child's own destructor does, even when an assertion leaves the test early.
        apptest::Child& child;
        ~StopNginx() { child.Stop(10s); }
    } stopNginx{nginx};
    // Has no child process of its own, only nginx's port, so the same helpers send their requests
    // through the proxy.
    Process front{nullptr, port};
    Reply health;
    // nginx does not announce that it is ready, so its health path is tried up to 100 times with
    // 50 ms in between, about five seconds plus the time of the requests.
    for (int i = 0; i < 100 && health.status != 200; ++i) {
        std::this_thread::sleep_for(50ms);
        health = front.get("/health");
    }
    ASSERT_EQ(health.status, 200) << apptest::ReadFile(prefix / "error.log");

    auto player = front.signIn();
    const std::string coin = "users/" + player.uid + "/coin";
    StreamReader stream(port, "user", coin, player.token);
    ASSERT_EQ(stream.next().value()["exists"], false);
    // One of the two writes lands on a process the stream does not use.
    for (const Process* writer : {&a, &b}) {
        const int value = writer == &a ? 1 : 2;
        ASSERT_EQ(writer->post("/db/user/set", Json{{"path", coin}, {"value", value}}, player.token)
                      .status,
                  200);
        auto event = stream.next();
        ASSERT_TRUE(event) << "no event through nginx for " << value;
        EXPECT_EQ((*event)["value"], value);
    }
}

// Runs `body(client)` on `clients` threads at once; the sum of what they returned.
int OnThreads(int clients, const std::function<int(int client)>& body) {
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // The number is captured by value because the loop variable moves on while the thread
        // starts. The references stay valid because all threads are joined before the function
        // returns.
        threads.emplace_back([&, c] { sum += body(c); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return sum;
}

TEST_F(SharedServerTest, ClientsOnTwoProcessesSettingOneAbsentPathOverItsTagMakeOneWinner) {
    Process& a = start();
    Process& b = start();
    auto player = a.signIn();
    const std::string claims = "users/" + player.uid + "/claims/";
    // Reads a path that is never written, to learn the tag of an absent value. The same tag then
    // guards every claim path, so it must not depend on the path.
    Reply none = a.get("/db/user", player.token, {{"path", claims + "none"}});
    ASSERT_EQ(none.status, 200) << none.text;
    const Json absent = none.body["tag"];
    constexpr int kPaths = 30;
    // Six clients go through the same 30 paths in the same order, three on each process. That
    // makes 180 attempts, of which exactly 30 may succeed.
    const int wins = OnThreads(6, [&](int client) {
        const Process& via = client % 2 == 0 ? a : b;
        int won = 0;
        for (int i = 0; i < kPaths; ++i) {
            Reply set = via.post("/db/user/set",
                                 Json{{"path", claims + "c" + std::to_string(i)},
                                      {"value", client},
                                      {"ifTag", absent}},
                                 player.token);
            if (set.status == 200) {
                ++won;
            } else if (set.status != 409) {
                ADD_FAILURE() << set.status << " " << set.text;
            }
        }
        return won;
    });
    // A second winner would have written over the first one's value unseen: the tally shows it.
    EXPECT_EQ(wins, kPaths);
    Reply all = b.get("/db/user", player.token, {{"path", "users/" + player.uid + "/claims"}});
    EXPECT_EQ(all.body["value"].size(), static_cast<std::size_t>(kPaths));
}

TEST_F(SharedServerTest, PlayersOnTwoProcessesJoiningBoardsOf99MakeEachBoardFull) {
    constexpr int kBoards = 6;
    // Turns 0 to 5 into "countryRanking/KA" to "countryRanking/KF".
    auto board = [](int b) { return "countryRanking/K" + std::string(1, char('A' + b)); };
    {
        std::vector<server::Database::Update> seed;
        for (int b = 0; b < kBoards; ++b) {
            Json entries = Json::object();
            // 99 entries leave exactly one place on a board that holds 100.
            for (int e = 0; e < 99; ++e) {
                entries["seed" + std::to_string(e)] =
                    Json{{"name", "s" + std::to_string(e)}, {"best", 100 + e}};
            }
            seed.emplace_back(server::Path::Parse(board(b)).value(), entries);
        }
        // Seeds through the storage classes directly, with no server or request involved. The
        // inner scope closes this database object before the two servers start.
        server::Database ranking("ranking");
        ranking.open(std::make_unique<server::PgTree>(conninfo, "ranking", "seed"));
        ASSERT_FALSE(ranking.update(seed));
    }
    Process& a = start();
    Process& b = start();
    std::vector<servertest::Player> players;
    for (int p = 0; p < 6; ++p) {
        // Signing in is done before the threads start, so they only read the list and need no
        // lock. Each player later writes through the process that signed them in.
        players.push_back((p % 2 == 0 ? a : b).signIn());
    }
    const int joined = OnThreads(6, [&](int client) {
        const Process& via = client % 2 == 0 ? a : b;
        const auto& me = players[static_cast<std::size_t>(client)];
        int mine = 0;
        for (int i = 0; i < kBoards; ++i) {
            // Each of the six players tries each of the six boards, which makes 36 attempts for
            // six places. A player who finds a board full is refused with 403.
            Reply wrote =
                via.post("/db/ranking/update",
                         Json{{"updates",
                               {{board(i) + "/" + me.uid,
                                 Json{{"name", "p" + std::to_string(client)}, {"best", 1}}}}}},
                         me.token);
            if (wrote.status == 200) {
                ++mine;
            } else if (wrote.status != 403) {
                ADD_FAILURE() << wrote.status << " " << wrote.text;
            }
        }
        return mine;
    });
    // One success per board. If two processes each counted 99 entries and both let a player in,
    // the board would end with 101 and this sum would be too high.
    EXPECT_EQ(joined, kBoards);
    for (int i = 0; i < kBoards; ++i) {
        Reply read = a.get("/db/ranking", players[0].token, {{"path", board(i)}});
        // Checks the stored boards and not just the replies: 99 seeded entries and one player on
        // each.
        EXPECT_EQ(read.body["value"].size(), 100u) << board(i);
    }
}

TEST_F(SharedServerTest, StreamQuotasCountEveryProcessAndAKilledProcessFreesItsPlaces) {
    // Two streams per player, one per address without a token, and leases of two seconds, short
    // enough for the test to see them run out.
    const std::vector<std::string> limits{
        "--max-streams-per-player", "2",         "--max-anonymous-streams", "1",
        "--trusted-proxy",          "127.0.0.1", "--stream-lease-seconds",  "2"};
    Process& a = start(limits);
    Process& b = start(limits);
    auto player = a.signIn();
    const std::string mine = "users/" + player.uid;
    using Streams = std::vector<std::unique_ptr<StreamReader>>;
    // Opens a stream on the player's own node, or on the whole common tree when there is no token.
    // The optional address goes into the forwarding header, which counts because the test's own
    // address is trusted as proxy.
    auto open = [&](const Process& via, const std::string& token, const std::string& from = {}) {
        httplib::Headers extra;
        if (!from.empty()) {
            extra.emplace("X-Forwarded-For", from);
        }
        auto stream = std::make_unique<StreamReader>(via.port, token.empty() ? "common" : "user",
                                                     token.empty() ? "" : mine, token, extra);
        // Waits for the first event or five seconds, so that the stream has its status before a
        // caller asks for it.
        stream->next(5s);
        return stream;
    };
    // Opens on `via` until it has `count` streams open there, or the deadline passes.
    auto openUntil = [&](Streams& held, const Process& via, std::size_t count,
                         const std::string& token, const std::string& from = {}) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // Trying again is needed because a place does not come free at once: the server first has
        // to notice a closed connection or let a lease run out. Refused streams are dropped and
        // only accepted ones are held.
        while (held.size() < count && std::chrono::steady_clock::now() < deadline) {
            auto stream = open(via, token, from);
            if (stream->status() == 200) {
                held.push_back(std::move(stream));
            } else {
                std::this_thread::sleep_for(100ms);
            }
        }
        return held.size() == count;
    };

    Streams onA, onB;
    // One stream on each process uses up the player's two places, so a third has to be refused on
    // both sides, although each process holds just one itself.
    onA.push_back(open(a, player.token));
    onB.push_back(open(b, player.token));
    ASSERT_EQ(onA[0]->status(), 200);
    ASSERT_EQ(onB[0]->status(), 200);
    EXPECT_EQ(open(a, player.token)->status(), 503) << "the player's quota is per process";
    EXPECT_EQ(open(b, player.token)->status(), 503);
    // A place given back on one process is free on the other.
    onB.clear();
    // One stream is already held here, so this opens one more and brings the total back to two.
    EXPECT_TRUE(openUntil(onA, a, 2, player.token));

    // Without a token the proxy's client address counts, on every process.
    Streams far, near;
    far.push_back(open(a, "", "203.0.113.7"));
    ASSERT_EQ(far[0]->status(), 200);
    // The single place of this address is taken on the other process. The next address still gets
    // in, which shows that the count is kept per address.
    EXPECT_EQ(open(b, "", "203.0.113.7")->status(), 503);
    near.push_back(open(b, "", "203.0.113.8"));
    EXPECT_EQ(near[0]->status(), 200);

    // The places of a process that dies free up once its leases run out.
    a.child->Kill();
    // The 20 seconds allowed are far more than the two-second lease, so the surviving process
    // should be able to open both streams.
    EXPECT_TRUE(openUntil(onB, b, 2, player.token)) << "the killed process's places stayed taken";
    Streams again;
    EXPECT_TRUE(openUntil(again, b, 1, "", "203.0.113.7"));
}

TEST_F(SharedServerTest, AProcessKeepsToItsConnectionBudgetUnderLoad) {
    // Two storage connections and the LISTEN one, though eight clients write at once.
    Process& a = start({}, {{"POPTOWER_PG_CONNECTIONS", "2"}});
    auto player = a.signIn();
    StreamReader stream(a.port, "user", "users/" + player.uid, player.token);
    ASSERT_TRUE(stream.next());
    const int written = OnThreads(8, [&](int client) {
        int ok = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string path =
                "users/" + player.uid + "/c" + std::to_string(client) + "/n" + std::to_string(i);
            // Every successful write adds one, and the paths differ by client and round, so no
            // client waits for another's value.
            ok += a.post("/db/user/update", Json{{"updates", {{path, i}}}}, player.token).status ==
                  200;
            // A failed read takes off 100, more than the 20 a client can earn, so successful
            // writes cannot hide it in the sum.
            ok +=
                a.get("/db/ranking", player.token, {{"path", "ranking"}}).status == 200 ? 0 : -100;
        }
        return ok;
    });
    EXPECT_EQ(written, 8 * 20);
    server::PgConnection admin;
    admin.open(conninfo);
    // Counts the connections to this test's own database, so other tests do not disturb the
    // number. The query leaves out the connection it runs on itself.
    server::PgResult count = admin.exec(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()",
        {database});
    // Two connections for storage and one for LISTEN make three. The stream is still open, so the
    // listening connection is in use while this is counted.
    EXPECT_LE(std::stoi(count.text(0, 0)), 3);
}

} // namespace
