#pragma once
// The game's backend server on 127.0.0.1 and an ephemeral port, with its stores in a fresh
// temporary folder. Header-only: usable by any test program that links `server` (the
// support library itself links only the engine).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "server/AccessRules.h"
#include "server/Admin.h"
#include "server/Backend.h"
#include "server/Database.h"
#include "server/Server.h"
#include "support/OtherPlayers.h"
#include "support/TempDir.h"

namespace testsupport {

class LoopbackBackend {
public:
    using Tweak = std::function<void(server::Server::Options&)>;

    // Starts at once unless `start` is false (seed the stores first, then Start()).
    explicit LoopbackBackend(Tweak tweak = {}, bool start = true) {
        options.dataDir = dir_.path() / "server";
        options.keepAliveInterval = std::chrono::milliseconds(200);
        if (tweak)
            tweak(options);
        if (start)
            Start();
    }
    ~LoopbackBackend() { server_.Stop(); }
    LoopbackBackend(const LoopbackBackend&) = delete;
    LoopbackBackend& operator=(const LoopbackBackend&) = delete;

    bool Start() {
        if (server_.Start(options) == 0) {
            ADD_FAILURE() << "backend did not start: " << server_.error();
            return false;
        }
        return true;
    }
    void Stop() { server_.Stop(); }

    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const { return server_.BaseUrl(); }
    server::Server& server() { return server_; }
    const std::filesystem::path& DataDir() const { return options.dataDir; }
    // The secret the Play Games stand-in must sign with for this backend to accept its codes.
    std::filesystem::path PlayGamesSecretFile() const {
        return options.playGamesSecretFile.empty() ? options.dataDir / "playgames.secret"
                                                   : options.playGamesSecretFile;
    }
    // A folder of its own for one client install (its stored session, its preferences).
    std::filesystem::path ClientFolder(const std::string& name) const {
        return dir_.path() / "clients" / name;
    }

    // Writes straight into a store, as an operator would, bypassing the access rules. Do it
    // before Start(): a running server's listeners do not hear it.
    void Seed(server::DatabaseKind kind, const std::string& path, const server::Json& value) {
        auto parsed = server::Path::Parse(path);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        server::Backend::EnsureDataDir(options.dataDir);
        server::Database db(server::AccessRules::Name(kind));
        db.open(server::Backend::FileOf(options.dataDir, kind));
        auto error = db.update({{parsed.value(), value}});
        ASSERT_FALSE(error) << error->message;
    }
    // The other players of tests/fixtures/other-players.json (see OtherPlayers.h); with the
    // server running, since a user store without accounts beside it is refused at start.
    void SeedOtherPlayers() {
        ASSERT_EQ(OtherPlayers().size(), 4u) << "cannot read " << OtherPlayersFile();
        ForEachOtherPlayerRecord(
            [this](bool isRanking, const std::string& path, const nlohmann::json& value) {
                Seed(isRanking ? server::DatabaseKind::Ranking : server::DatabaseKind::User, path,
                     server::Json::parse(value.dump()));
            });
    }
    // Reads a store as it stands now, beside the running server (the stores allow readers
    // while it writes). Null where nothing is stored.
    server::Json Read(server::DatabaseKind kind, const std::string& path) {
        auto parsed = server::Path::Parse(path);
        EXPECT_TRUE(parsed.ok()) << parsed.error().message;
        if (!parsed.ok())
            return nullptr;
        server::Database db(server::AccessRules::Name(kind));
        db.open(server::Backend::FileOf(options.dataDir, kind));
        return db.get(parsed.value()).value;
    }
    void SetCommon(const server::Json& value) {
        auto error = server::Admin::SetCommon(options.dataDir, value);
        ASSERT_FALSE(error) << error->message;
    }
    // The new account's uid.
    std::string AddEmailAccount(const std::string& email, const std::string& password) {
        auto uid = server::Admin::AddEmailAccount(options.dataDir, email, password);
        EXPECT_TRUE(uid.ok()) << uid.error().message;
        return uid.ok() ? uid.value() : std::string();
    }

    server::Server::Options options;

private:
    TempDir dir_;
    server::Server server_;
};

} // namespace testsupport
