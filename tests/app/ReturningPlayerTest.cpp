// A returning player keeps the account: the real game binary launched twice on one data folder,
// against its embedded server (a new port every launch) and against a standalone server
// restarted on another port.
#include <gtest/gtest.h>

#include "GameProcess.h"

#include <regex>
#include <string>

#include "engine/services/PlainPreferenceStore.h"
#include "server/AccessRules.h"
#include "server/Backend.h"
#include "server/Database.h"
#include "services/cloud/SessionStore.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

constexpr int kGuestSignIn = 2; // the stored sign-in type of a guest

// Enough frames for the login to sign in and load (or create) the record.
constexpr const char* kFrames = "900";

struct Install {
    testsupport::TempDir dir;
    std::filesystem::path home = dir.path() / "home";

    Install() {
        // A guest who chose "play as guest" once: every launch signs in by itself.
        engine::PlainPreferenceStore(home).SetInt("SignedInType", kGuestSignIn);
    }

    apptest::Outcome Launch(const std::string& backendUrl = {}) const {
        apptest::Launch launch{{POPTOWER_GAME_BIN, "--offscreen", "--mute", "--frames", kFrames,
                                "--data-dir", home.string()}};
        if (!backendUrl.empty()) {
            launch.env["POPTOWER_BACKEND_URL"] = backendUrl;
        }
        return apptest::Run(launch, dir.path());
    }

    std::string StoredUid() const {
        auto s = cloud::SessionStore(home / "cloud" / "cloud_session.json").Load();
        return s ? s->uid : std::string();
    }
};

server::Json Record(const std::filesystem::path& serverDir, const std::string& path) {
    server::Database db("user");
    db.open(server::Backend::FileOf(serverDir, server::DatabaseKind::User));
    return db.get(server::Path::Parse(path).value()).value;
}

// What a played game leaves in the record: a best score and coins.
void PlayedAGame(const std::filesystem::path& serverDir, const std::string& uid) {
    server::Database db("user");
    db.open(server::Backend::FileOf(serverDir, server::DatabaseKind::User));
    auto error = db.update({{server::Path::Parse("users/" + uid + "/bestScore").value(), 4321},
                            {server::Path::Parse("users/" + uid + "/coin").value(), 777}});
    ASSERT_FALSE(error) << error->message;
}

void ExpectSameAccount(const std::filesystem::path& serverDir, const std::string& uid) {
    server::Json users = Record(serverDir, "users");
    ASSERT_TRUE(users.is_object()) << users.dump();
    std::string uids;
    for (const auto& [key, record] : users.items()) {
        uids += " " + key;
    }
    EXPECT_EQ(users.size(), 1u) << "a new account was made; records:" << uids;
    EXPECT_EQ(Record(serverDir, "users/" + uid + "/bestScore"), 4321);
    EXPECT_EQ(Record(serverDir, "users/" + uid + "/coin"), 777);
}

TEST(ReturningPlayer, KeepsTheAccountAcrossLaunchesOfTheEmbeddedServer) {
    Install install;
    auto first = install.Launch();
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string uid = install.StoredUid();
    ASSERT_FALSE(uid.empty()) << first.err;
    const auto serverDir = install.home / "server";
    ASSERT_TRUE(Record(serverDir, "users/" + uid).is_object()) << "no record made";
    PlayedAGame(serverDir, uid);

    auto second = install.Launch();
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(install.StoredUid(), uid);
    ExpectSameAccount(serverDir, uid);
}

// The standalone server on a port of its own choosing; its address as it announces it.
struct StandaloneServer {
    StandaloneServer(const std::filesystem::path& data, const std::filesystem::path& output)
        : process({{POPTOWER_SERVER_BIN, "--data", data.string(), "--port", "0"}}, output) {
        std::string line = process.WaitForOutput("listening on ", 20s);
        std::smatch m;
        if (std::regex_search(line, m, std::regex("http://[0-9.]+:[0-9]+"))) {
            url = m.str();
        }
    }
    apptest::Child process;
    std::string url;
};

TEST(ReturningPlayer, KeepsTheAccountWhenTheStandaloneServerMovesToAnotherPort) {
    Install install;
    testsupport::TempDir serverHome;
    const auto data = serverHome.path() / "store";
    std::string uid;
    std::string firstUrl;
    {
        StandaloneServer server(data, serverHome.path());
        ASSERT_FALSE(server.url.empty()) << server.process.Wait(0s).err;
        firstUrl = server.url;
        auto run = install.Launch(server.url);
        ASSERT_EQ(run.status, 0) << run.err;
        uid = install.StoredUid();
        ASSERT_FALSE(uid.empty()) << run.err;
        EXPECT_EQ(server.process.Stop(10s).status, 0);
    }
    PlayedAGame(data, uid);
    {
        StandaloneServer server(data, serverHome.path());
        ASSERT_FALSE(server.url.empty()) << server.process.Wait(0s).err;
        if (server.url == firstUrl) {
            GTEST_SKIP() << "the system gave the same port twice";
        }
        auto run = install.Launch(server.url);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(server.process.Stop(10s).status, 0);
    }
    EXPECT_EQ(install.StoredUid(), uid);
    ExpectSameAccount(data, uid);
}

} // namespace
