/*
 * Starts a server on its own temporary folder and turns callback-style client calls into calls
 * that return a result struct. A helper creates a Waiter, starts the operation with a callback
 * that pushes the answer into it, then blocks for up to kDeadline. A missing answer records a test
 * failure and yields an error with the code "deadline", so the test goes on with a usable value.
 * Backend has to exist first, because the apps and players it makes take their URL, folders and
 * secret file from it. Recorder serves value listeners, which may answer many times.
 */
#pragma once
// A real backend on a loopback port and blocking helpers (each with a
// deadline) around the asynchronous backend client.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "server/Server.h"
#include "services/cloud/App.h"
#include "services/http/Waiter.h"
#include "services/playgames/PlayGamesPlatform.h"
#include "support/TempDir.h"

namespace cloudtest {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// The waits take this as their limit, so an answer that never comes fails a test after 20 seconds
// instead of hanging it.
inline constexpr auto kDeadline = std::chrono::milliseconds(20000);

// Member order matters: dir is declared before server and is therefore destroyed after it, so the
// folder outlives the server that keeps its data there.
class Backend {
public:
    using Tweak = std::function<void(server::Server::Options&)>;

    // The tweak runs after the defaults are set and before Start, so it can override both of them.
    // A failed start does not throw: it records a failure, leaves port at 0 and lets the test body
    // run.
    explicit Backend(Tweak tweak = {}) {
        options.dataDir = dir.path() / "server";
        options.keepAliveInterval = 200ms;
        if (tweak) {
            tweak(options);
        }
        port = server.Start(options);
        if (port == 0) {
            ADD_FAILURE() << "server did not start: " << server.error();
        }
    }

    std::string Url() const { return server.BaseUrl(); }
    // The same name gives the same path, so apps that stand for separate devices need different
    // names.
    std::filesystem::path Folder(const std::string& name) const { return dir.path() / name; }

    std::unique_ptr<cloud::App>
    NewApp(const std::string& folder,
           int transactionAttempts = cloud::Database::kDefaultTransactionAttempts) const {
        cloud::Config config{Url(), Folder(folder)};
        config.transactionAttempts = transactionAttempts;
        return std::make_unique<cloud::App>(config);
    }

    // A Play Games account on this machine, signing with the server's secret.
    std::unique_ptr<playgames::PlayGamesPlatform> Player(const std::string& account) const {
        playgames::PlatformSettings s;
        s.accountId = account;
        // Taken from options.dataDir and not from dir, so it still points at the server's folder
        // when a tweak has moved it.
        s.secretFile = options.dataDir / "playgames.secret";
        auto p = std::make_unique<playgames::PlayGamesPlatform>(s);
        bool ok = false;
        p->Authenticate([&](bool success, const std::string& error) {
            ok = success;
            EXPECT_TRUE(success) << error;
        });
        EXPECT_TRUE(ok) << "Authenticate did not answer before returning";
        return p;
    }

    testsupport::TempDir dir;
    // Kept after the start so that a test can start the server again on the same data. To keep the
    // URLs already given to apps valid, copy port into options.port first.
    server::Server::Options options;
    server::Server server;
    int port = 0;
};

struct AuthOutcome {
    cloud::Error error;
    cloud::User user;
};

inline AuthOutcome AwaitAuth(const std::function<void(cloud::AuthCallback)>& start) {
    testsupport::Waiter<AuthOutcome> w;
    start([&w](const cloud::Error& e, const cloud::User& u) { w.Push({e, u}); });
    auto r = w.WaitOne(kDeadline);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so only compiles in
    // functions returning void.
    EXPECT_TRUE(r) << "no sign-in answer before the deadline";
    return r.value_or(AuthOutcome{cloud::Error::Make("deadline", ""), {}});
}

inline cloud::User SignInAnonymously(cloud::App& app) {
    auto r = AwaitAuth([&](cloud::AuthCallback cb) { app.GetAuth().SignInAnonymously(cb); });
    EXPECT_FALSE(r.error) << r.error.ToString();
    return r.user;
}

struct ReadOutcome {
    cloud::Error error;
    cloud::DataSnapshot snapshot;
};

inline ReadOutcome Read(cloud::Database& db, const std::string& path) {
    testsupport::Waiter<ReadOutcome> w;
    db.GetValue(path, [&w](const cloud::Error& e, const cloud::DataSnapshot& s) {
        w.Push({e, s});
    });
    auto r = w.WaitOne(kDeadline);
    EXPECT_TRUE(r) << "no read answer before the deadline";
    return r.value_or(ReadOutcome{cloud::Error::Make("deadline", ""), {}});
}

inline cloud::Error Await(const std::function<void(cloud::CompletionCallback)>& start) {
    testsupport::Waiter<cloud::Error> w;
    start([&w](const cloud::Error& e) { w.Push(e); });
    auto r = w.WaitOne(kDeadline);
    EXPECT_TRUE(r) << "no answer before the deadline";
    return r.value_or(cloud::Error::Make("deadline", ""));
}

inline cloud::Error Update(cloud::Database& db, Json updates) {
    // Capturing updates by reference is enough, since Await starts the call at once and blocks in
    // this frame.
    return Await([&](cloud::CompletionCallback cb) { db.UpdateChildren(updates, cb); });
}

inline cloud::Error Set(cloud::Database& db, const std::string& path, Json value) {
    return Await([&](cloud::CompletionCallback cb) { db.SetValue(path, value, cb); });
}

struct TxOutcome {
    cloud::Error error;
    bool committed = false;
    cloud::DataSnapshot snapshot;
};

inline TxOutcome Transact(cloud::Database& db, const std::string& path,
                          cloud::TransactionFunction fn) {
    testsupport::Waiter<TxOutcome> w;
    db.RunTransaction(path, std::move(fn),
                      [&w](const cloud::Error& e, bool committed, const cloud::DataSnapshot& s) {
                          w.Push({e, committed, s});
                      });
    auto r = w.WaitOne(kDeadline);
    EXPECT_TRUE(r) << "no transaction outcome before the deadline";
    // A missed deadline counts as not committed.
    return r.value_or(TxOutcome{cloud::Error::Make("deadline", ""), false, {}});
}

// Records what a value listener is given.
class Recorder {
public:
    // Both callbacks capture this, so the recorder must stay alive and in place for as long as the
    // listener can be called.
    cloud::ValueListener Listener() {
        return {[this](const cloud::DataSnapshot& s) { values.Push(s.Value()); },
                [this](const cloud::Error& e) { errors.Push(e); }};
    }
    testsupport::Waiter<Json> values;
    testsupport::Waiter<cloud::Error> errors;
};

} // namespace cloudtest
