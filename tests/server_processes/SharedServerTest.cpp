// Several real poptower-server processes over one PostgreSQL database, alone and behind the
// nginx configuration in deploy/: sessions, limits and events cross the processes.
#include "GameProcess.h"
#include "PgSupport.h"
#include "ServerHarness.h"
#include "server/Admin.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace std::chrono_literals;
using servertest::Json;
using servertest::Reply;
using servertest::StreamReader;

// One running server process and a client for it.
struct Process {
    std::unique_ptr<apptest::Child> child;
    int port = 0;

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
        for (const auto& [key, value] : Pairs()) {
            if (key != "dbname") {
                conninfo += key + "=" + value + " ";
            }
        }
        conninfo += "dbname=" + database;
        migrated = server::Admin::Migrate(conninfo).ok();
        ASSERT_TRUE(migrated);
        secret = dir.path() / "playgames.secret";
        apptest::WriteFile(secret, std::string(32, 's'));
    }
    void TearDown() override {
        processes.clear();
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
        while (words >> word) {
            auto eq = word.find('=');
            out.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
        return out;
    }

    // The servers get their database through the PG* variables, as deployed ones do.
    apptest::Launch launch(std::vector<std::string> extra) const {
        apptest::Launch out;
        out.args = {POPTOWER_SERVER_BIN,
                    "--storage",
                    "postgres",
                    "--playgames-secret",
                    secret.string(),
                    "--port",
                    "0",
                    "--sign-ins-per-minute",
                    "0"};
        out.args.insert(out.args.end(), extra.begin(), extra.end());
        for (const auto& [key, value] : Pairs()) {
            static const std::map<std::string, std::string> names{
                {"host", "PGHOST"}, {"port", "PGPORT"}, {"user", "PGUSER"}};
            if (names.count(key) != 0) {
                out.env[names.at(key)] = value;
            }
        }
        out.env["PGDATABASE"] = database;
        out.env["ASAN_OPTIONS"] = "detect_leaks=0";
        return out;
    }

    Process& start(std::vector<std::string> extra = {}) {
        auto child = std::make_unique<apptest::Child>(launch(std::move(extra)), dir.path());
        std::string line = child->WaitForOutput("listening on ", 30s);
        std::smatch match;
        EXPECT_TRUE(std::regex_search(line, match, std::regex(":([0-9]+)"))) << line;
        processes.push_back({std::move(child), match.empty() ? 0 : std::stoi(match[1])});
        return processes.back();
    }

    testsupport::TempDir dir;
    std::string database;
    std::string conninfo;
    std::filesystem::path secret;
    bool migrated = false;
    std::deque<Process> processes;
};

TEST_F(SharedServerTest, ASessionWritesAndEventsCrossProcessesAndSigningOutEndsThemEverywhere) {
    Process& a = start();
    Process& b = start();
    ASSERT_TRUE(a.port && b.port);
    EXPECT_EQ(a.get("/health").body["store"], b.get("/health").body["store"]);

    auto player = a.signIn();
    Reply me = b.get("/auth/me", player.token);
    ASSERT_EQ(me.status, 200) << me.text;
    EXPECT_EQ(me.body["uid"], player.uid);

    const std::string coin = "users/" + player.uid + "/coin";
    StreamReader stream(a.port, "user", coin, player.token);
    ASSERT_EQ(stream.next().value()["exists"], false);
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
            const Process& via = c % 2 == 0 ? a : b;
            for (int i = 0; i < 100; ++i) {
                // The transaction recipe: read value and tag, set over the tag, again on 409.
                for (;;) {
                    Reply read = via.get("/db/user", player.token, {{"path", counter}});
                    const int value =
                        read.body.value("exists", false) ? read.body["value"].get<int>() : 0;
                    Reply set = via.post(
                        "/db/user/set",
                        Json{{"path", counter}, {"value", value + 1}, {"ifTag", read.body["tag"]}},
                        player.token);
                    if (set.status == 200) {
                        break;
                    }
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
    EXPECT_EQ(b.get("/db/user", player.token, {{"path", counter}}).body["value"], 1600);
}

TEST_F(SharedServerTest, SignInBudgetsAreSharedAndOnlyATrustedProxyNamesTheClient) {
    Process& a = start({"--sign-ins-per-minute", "3", "--trusted-proxy", "127.0.0.1"});
    Process& b = start({"--sign-ins-per-minute", "3", "--trusted-proxy", "127.0.0.1"});
    const httplib::Headers client{{"X-Forwarded-For", "198.51.100.7"}};
    EXPECT_EQ(a.post("/auth/anonymous", Json::object(), {}, client).status, 200);
    EXPECT_EQ(b.post("/auth/anonymous", Json::object(), {}, client).status, 200);
    EXPECT_EQ(a.post("/auth/anonymous", Json::object(), {}, client).status, 200);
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
    while (acknowledged < 30) {
        std::this_thread::sleep_for(5ms);
    }
    a.child->Kill();
    done = true;
    writer.join();
    Reply read = b.get("/db/user", player.token, {{"path", log}});
    ASSERT_EQ(read.status, 200) << read.text;
    for (int i = 0; i <= acknowledged; ++i) {
        EXPECT_EQ(read.body["value"]["w" + std::to_string(i)], i) << "lost write " << i;
    }
    EXPECT_EQ(
        b.post("/db/user/update", Json{{"updates", {{log + "/after", 1}}}}, player.token).status,
        200);
}

TEST_F(SharedServerTest, AServerRefusesADatabaseAtAnotherSchemaVersion) {
    server::PgConnection connection;
    connection.open(conninfo);
    connection.exec("INSERT INTO schema_version(version) VALUES(2)");
    auto refused = apptest::Run(launch({}), dir.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("schema is version 2"), std::string::npos) << refused.err;
    connection.exec("DELETE FROM schema_version WHERE version = 2");
    EXPECT_GT(start().port, 0); // the same database at its version serves again
}

TEST_F(SharedServerTest, AWriteOnOneProcessReachesAListenerThroughTheDeployedNginx) {
    if (::system("command -v nginx >/dev/null 2>&1") != 0) {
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
    serve.args = {"/usr/bin/env",  "nginx", "-p",
                  prefix.string(), "-c",    (prefix / "nginx.conf").string()};
    apptest::Child nginx(serve, dir.path());
    // SIGTERM lets nginx's master take its workers down; a killed master would leave them.
    struct StopNginx {
        apptest::Child& child;
        ~StopNginx() { child.Stop(10s); }
    } stopNginx{nginx};
    Process front{nullptr, port};
    Reply health;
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

} // namespace
