// Data survives restarts and a killed server process.
#include "ServerHarness.h"

#include "server/Backend.h"
#include "server/Sqlite.h"
#include "server/StoreIdentity.h"

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace servertest;

// The token issued before the restart is used again after it, so a status of 200 on the later
// reads shows that the session was kept along with the data.
TEST(DurabilityTest, DataAndSessionsSurviveARestart) {
    Harness h;
    Player p = h.signInAnonymously();
    const std::string own = "users/" + p.uid;
    ASSERT_EQ(
        h.update("user", {{own, Json::parse(R"({"coin": 5, "inventory": {"7": 2}})")}}, p.token)
            .status,
        200);
    ASSERT_EQ(
        h.update("ranking", {{"ranking/" + p.uid, Json{{"name", "Tv1"}, {"best", 9}}}}, p.token)
            .status,
        200);
    h.restart();
    // Port 0 is how a failed start shows itself, and stopping here keeps the reads below from
    // failing for that reason instead.
    ASSERT_NE(h.port, 0);
    Reply record = h.read("user", own, p.token);
    ASSERT_EQ(record.status, 200) << record.text;
    EXPECT_EQ(record.body["value"], Json::parse(R"({"coin": 5, "inventory": {"7": 2}})"));
    EXPECT_EQ(h.read("ranking", "ranking/" + p.uid + "/best", p.token).body["value"], 9);
    EXPECT_EQ(h.read("common", "aosVer", "").body["value"], POPTOWER_VERSION);
}

TEST(DurabilityTest, StoreIdentityLastsAcrossRestartsAndTellsStoresApart) {
    Harness h;
    std::string id = h.get("/health").body.value("store", "");
    ASSERT_EQ(id.size(), 32u);
    // Each file of the store carries the same id as the running server reports, which is what lets
    // a start notice a file from elsewhere.
    for (const auto& file : server::Backend::StoreFiles(h.options.dataDir)) {
        EXPECT_EQ(server::StoreIdentity::Read(file), id) << file;
    }
    h.restart();
    EXPECT_EQ(h.get("/health").body.value("store", ""), id);

    Harness other;
    EXPECT_NE(other.get("/health").body.value("store", ""), id);

    // A file carried over from another store is refused, and named.
    h.server.Stop();
    // The other server is stopped too, so its file is copied at rest. With SQLite, recent commits
    // may otherwise still sit in the write-ahead log and miss the copy.
    other.server.Stop();
    auto user = server::Backend::FileOf(h.options.dataDir, server::DatabaseKind::User);
    std::filesystem::copy_file(
        server::Backend::FileOf(other.options.dataDir, server::DatabaseKind::User), user,
        std::filesystem::copy_options::overwrite_existing);
    // These side files belong to the database just overwritten and must not be applied to the
    // copy. Removing a file that is not there is no error.
    std::filesystem::remove(user.string() + "-wal");
    std::filesystem::remove(user.string() + "-shm");
    server::Server again;
    EXPECT_EQ(again.Start(h.options), 0);
    EXPECT_NE(again.error().find(user.string()), std::string::npos) << again.error();
}

TEST(DurabilityTest, FolderFromBeforeStoreIdsIsAdoptedKeepingItsData) {
    Harness h;
    Player p = h.signInAnonymously();
    ASSERT_EQ(h.update("user", {{"users/" + p.uid + "/coin", 5}}, p.token).status, 200);
    h.server.Stop();
    // Dropping the table from every file, with the server stopped, makes the folder look like one
    // written without ids.
    for (const auto& file : server::Backend::StoreFiles(h.options.dataDir)) {
        server::SqliteConnection c;
        c.open(file);
        c.exec("DROP TABLE store_meta");
    }
    h.restart();
    std::string id = h.get("/health").body.value("store", "");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(h.read("user", "users/" + p.uid + "/coin", p.token).body["value"], 5);
    // A second restart tells an id that was written to disk from one made up afresh at each start.
    h.restart();
    EXPECT_EQ(h.get("/health").body.value("store", ""), id) << "adopted once, then kept";
}

// Runs a server in a child process and reports its port through a pipe.
pid_t ForkServer(const std::filesystem::path& dataDir, int& port) {
    // Data goes from fds[1] in the child to fds[0] in the parent. If fork fails, the parent path
    // still runs: no writer is left, the read finds nothing, port stays 0 and -1 is returned.
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The server is built after the fork because only the forking thread exists in the child;
        // threads started earlier would be missing there.
        server::Server s;
        server::Server::Options options;
        options.dataDir = dataDir;
        int bound = s.Start(options);
        (void)!write(fds[1], &bound, sizeof bound);
        // The child must never return from here, or it would go on running the test program as a
        // second copy.
        for (;;) {
            pause(); // until killed
        }
    }
    // With the parent's own write end closed, a child that dies early ends the poll at once
    // instead of using up the ten seconds.
    close(fds[1]);
    port = 0;
    pollfd wait{fds[0], POLLIN, 0};
    if (poll(&wait, 1, 10000) == 1) {
        (void)!read(fds[0], &port, sizeof port);
    }
    close(fds[0]);
    return pid;
}

TEST(DurabilityTest, AKilledServerLosesNoAcknowledgedWrite) {
    testsupport::TempDir dir;
    const auto dataDir = dir.path() / "data";
    int port = 0;
    pid_t child = ForkServer(dataDir, port);
    // A pid of -1 must not get as far as kill, where it means every process this user may signal.
    ASSERT_GT(child, 0);
    ASSERT_GT(port, 0) << "the child server did not start";

    httplib::Client signIn("127.0.0.1", port);
    SetTimeouts(signIn);
    Reply account = ToReply(signIn.Post("/auth/anonymous", "{}", "application/json"));
    ASSERT_EQ(account.status, 200) << account.text;
    const std::string uid = account.body["uid"];
    const std::string token = account.body["accessToken"];

    constexpr int kWriters = 4;
    // Each writer touches only its own slot and the slots are read after the joins, so no lock is
    // needed. The -1 makes the final check loop run zero times for a writer without an
    // acknowledged write.
    std::vector<int> acknowledged(kWriters, -1);
    std::atomic<int> total{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            httplib::Client client("127.0.0.1", port);
            SetTimeouts(client);
            client.set_keep_alive(true);
            for (int i = 0;; ++i) {
                // Two paths per write: after the crash both are there or neither.
                const std::string base = "users/" + uid + "/w" + std::to_string(w);
                Json body{{"updates",
                           {{base + "/a/" + std::to_string(i), i},
                            {base + "/b/" + std::to_string(i), i}}}};
                auto result = client.Post("/db/user/update", AuthHeaders(token), body.dump(),
                                          "application/json");
                if (!result || result->status != 200) {
                    return;
                }
                // Set only after a 200. A writer sends one request at a time in rising order, so a
                // value of 49 means that writes 0 to 49 were all acknowledged.
                acknowledged[w] = i;
                ++total;
            }
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (total.load() < 200 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    // SIGKILL cannot be caught, so no destructor or shutdown code gets to tidy the database.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the process and its file locks are gone before another server opens the
    // folder.
    waitpid(child, &status, 0);
    for (auto& writer : writers) {
        writer.join();
    }
    // Checked after the joins, because a failed assertion leaves the function and destroying a
    // thread that is still joinable ends the program.
    ASSERT_GE(total.load(), 200) << "the writers were too slow to test anything";

    Harness after({}, dataDir);
    Reply record = after.read("user", "users/" + uid, token);
    ASSERT_EQ(record.status, 200) << record.text;
    for (int w = 0; w < kWriters; ++w) {
        const Json& mine = record.body["value"]["w" + std::to_string(w)];
        for (int i = 0; i <= acknowledged[w]; ++i) {
            ASSERT_EQ(mine["a"][std::to_string(i)], i) << "writer " << w << " lost write " << i;
        }
        // The request in flight at the kill may be stored or not, so an extra last entry is fine
        // as long as both halves have it.
        EXPECT_EQ(mine["a"], mine["b"]) << "writer " << w << " has half an update";
    }
}

} // namespace
