// Store files that are damaged, empty, missing or foreign are refused at start, naming the
// file, and `admin check` says the same without starting.
#include "ServerHarness.h"
#include "server/Admin.h"
#include "server/Backend.h"
#include "server/CommandLine.h"

#include <fstream>
#include <sstream>

namespace {

using namespace servertest;
namespace fs = std::filesystem;

// A folder a server has served: players with records and rankings, then stopped.
struct ServedFolder {
    Harness h;
    std::vector<Player> players;

    // Three players with 200 texts of 40 characters store 24,000 bytes of values, which spreads
    // user.db over several pages for the damage case. The server is stopped at the end so that
    // tests can alter the files at rest.
    ServedFolder() {
        for (int i = 0; i < 3; ++i) {
            Player p = h.signInAnonymously();
            Json record = Json::object();
            for (int k = 0; k < 200; ++k) {
                // The letter follows the item number, so item1 is forty times "b"; a later test
                // reads it back.
                record["item" + std::to_string(k)] =
                    std::string(40, static_cast<char>('a' + k % 26));
            }
            EXPECT_EQ(h.update("user", {{"users/" + p.uid, record}}, p.token).status, 200);
            players.push_back(p);
        }
        h.server.Stop();
    }
    fs::path file(const std::string& name) const { return h.options.dataDir / name; }
    // SQLite may keep a write-ahead log and its index beside the file. They go too, or they would
    // lie next to a file put in its place. A suffix without a file is no error.
    void remove(const std::string& name) const {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(file(name + suffix));
        }
    }
};

// Runs the command inside the test process. Both output streams are joined because a finding may
// land on either; status receives the exit code.
std::string AdminCheck(const fs::path& data, int& status) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    status = server::CommandLine::Run(
        {"poptower-server", "admin", "--data", data.string(), "check"}, in, out, err, [] {});
    return out.str() + err.str();
}

TEST(StoreCheckTest, ASoundFolderStartsAgainAndChecksOk) {
    ServedFolder folder;
    // Starts at a value the test does not expect, so the 0 below has to come from the command.
    int status = -1;
    EXPECT_NE(AdminCheck(folder.h.options.dataDir, status).find("stores ok"), std::string::npos);
    EXPECT_EQ(status, 0);
    folder.h.start();
    ASSERT_NE(folder.h.port, 0) << folder.h.server.error();
    // Signs in nobody anew: the old token has to work after the restart, and the record has to
    // come back whole.
    EXPECT_EQ(
        folder.h.read("user", "users/" + folder.players[0].uid + "/item1", folder.players[0].token)
            .body["value"],
        std::string(40, 'b'));
}

TEST(StoreCheckTest, BadStoresAreRefusedNamingTheFile) {
    struct Case {
        const char* what;
        // The name that must appear in the server's error and in the check report.
        const char* file;
        // Alters the stopped folder before the second server sees it.
        std::function<void(const ServedFolder&)> harm;
        // Further text both messages must contain.
        const char* says;
    };
    const Case cases[] = {
        {"damaged pages", "user.db",
         [](const ServedFolder& f) {
             std::fstream file(f.file("user.db"), std::ios::in | std::ios::out | std::ios::binary);
             // The junk covers bytes 8192 to 20479. The start of the file with SQLite's header
             // stays, so it still looks like a database and the damage has to be found further in.
             file.seekp(2 * 4096);
             const std::string junk(3 * 4096, '\x5a');
             file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         },
         "is damaged"},
        {"an empty user.db", "user.db",
         [](const ServedFolder& f) { fs::resize_file(f.file("user.db"), 0); }, "is empty"},
        {"a missing user.db", "user.db", [](const ServedFolder& f) { f.remove("user.db"); },
         "is missing"},
        {"a missing ranking.db", "ranking.db",
         [](const ServedFolder& f) { f.remove("ranking.db"); }, "is missing"},
        {"a missing auth.db", "auth.db", [](const ServedFolder& f) { f.remove("auth.db"); },
         "is missing"},
        {"a new empty store in place of user.db", "user.db",
         [](const ServedFolder& f) {
             f.remove("user.db");
             // Opening a Database directly makes a working store, but without the identity a
             // served folder gives its files.
             server::Database fresh("user");
             fresh.open(f.file("user.db"));
         },
         "carries no store identity"},
        {"another store's ranking.db", "ranking.db",
         [](const ServedFolder& f) {
             // A second served folder with its own identity. Its server has stopped, so the file
             // can be copied before the folder goes away at the end of this function.
             ServedFolder other;
             f.remove("ranking.db");
             fs::copy_file(other.file("ranking.db"), f.file("ranking.db"));
         },
         "belongs to another store"},
        {"not a store", "common.db",
         [](const ServedFolder& f) {
             f.remove("common.db");
             std::ofstream(f.file("common.db")) << std::string(8192, 'x');
         },
         "common.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, since the harm is not undone.
        ServedFolder folder;
        // Taken before the harm, to show below that neither the refused start nor the check
        // changed the size of auth.db.
        const auto before = fs::file_size(folder.file("auth.db"));
        c.harm(folder);
        server::Server second;
        // The copied clock callback still points into folder.h, which outlives second because it
        // was declared first.
        server::Server::Options options = folder.h.options;
        EXPECT_EQ(second.Start(options), 0);
        const std::string& error = second.error();
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        int status = -1;
        std::string report = AdminCheck(options.dataDir, status);
        // The check reports a bad store through exit code 1 as well as in its text.
        EXPECT_EQ(status, 1);
        EXPECT_NE(report.find(c.file), std::string::npos) << report;
        EXPECT_NE(report.find(c.says), std::string::npos) << report;
        // Nothing was made in place of what is missing.
        if (std::string(c.says) == "is missing") {
            EXPECT_FALSE(fs::exists(folder.file(c.file)));
        }
        if (fs::exists(folder.file("auth.db"))) {
            EXPECT_EQ(fs::file_size(folder.file("auth.db")), before);
        }
    }
}

TEST(StoreCheckTest, AFolderPreparedBeforeItsFirstStartIsServed) {
    // An operator seeds the boards and makes an account, then starts the server.
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    {
        server::Backend::EnsureDataDir(data);
        // The inner scope closes this store before the account is added and the server opens the
        // same folder.
        server::Database ranking("ranking");
        ranking.open(server::Backend::FileOf(data, server::DatabaseKind::Ranking));
        ASSERT_FALSE(ranking.update(
            {{server::Path::Parse("countryScore/KR").value(), Json{{"score", "5"}}}}));
    }
    ASSERT_TRUE(server::Admin::AddEmailAccount(data, "qa@example.com", "long password").ok());
    // dir was declared earlier and outlives the Harness, so the folder is still there when the
    // server shuts down.
    Harness h({}, data);
    ASSERT_NE(h.port, 0) << h.server.error();
    Player p = h.signInAnonymously();
    // The score was seeded as text and comes back as the text "5", not as a number.
    EXPECT_EQ(h.read("ranking", "countryScore/KR/score", p.token).body["value"], "5");
}

} // namespace
