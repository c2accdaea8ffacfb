/*
 * Runs the cloud client against a backend started by the test and checks who the player is after
 * restarts, sign-outs, expired tokens and account links. Apps made with the same folder name share
 * one session file, so dropping an app and making another of that name acts as a restart, while a
 * new name acts as another install. Sign-in answers come through callbacks, and the helpers block
 * until one arrives. Several tests open the session file directly to see, or change, what the
 * client stored.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "server/Admin.h"
#include "server/Backend.h"
#include "server/StoreIdentity.h"
#include "services/cloud/CloudFixture.h"
#include "services/cloud/SessionStore.h"

namespace cloudtest {
namespace {

TEST(CloudAuthTest, DependencyCheckTellsReachableFromNot) {
    Backend backend;
    auto app = backend.NewApp("player");
    testsupport::Waiter<cloud::DependencyStatus> up;
    app->CheckDependencies([&](cloud::DependencyStatus s) { up.Push(s); });
    ASSERT_TRUE(up.WaitOne(kDeadline));
    EXPECT_EQ(up.Values()[0], cloud::DependencyStatus::Available);

    // The port is kept so that the second client asks the very address that has just stopped
    // answering.
    int port = backend.port;
    backend.server.Stop();
    cloud::App orphan(
        cloud::Config{"http://127.0.0.1:" + std::to_string(port), backend.Folder("x")});
    testsupport::Waiter<cloud::DependencyStatus> down;
    orphan.CheckDependencies([&](cloud::DependencyStatus s) { down.Push(s); });
    ASSERT_TRUE(down.WaitOne(kDeadline));
    EXPECT_EQ(down.Values()[0], cloud::DependencyStatus::Unreachable);
    EXPECT_STREQ(cloud::ToString(down.Values()[0]), "Unreachable");
}

TEST(CloudAuthTest, AnonymousPlayerKeepsTheUidAcrossRestarts) {
    Backend backend;
    std::string uid;
    {
        auto app = backend.NewApp("player");
        EXPECT_FALSE(app->GetAuth().CurrentUser());
        auto user = SignInAnonymously(*app);
        uid = user.uid;
        EXPECT_TRUE(user.isNewUser);
        EXPECT_TRUE(user.IsAnonymous());
        EXPECT_EQ(app->GetAuth().CurrentUid(), uid);
        // An error converts to true, so ASSERT_FALSE here means that the write succeeded.
        ASSERT_FALSE(Set(app->GetDatabase("User"), "users/" + uid + "/coin", 7));
    }
    // The session file holds a refresh token: the owner alone may read it.
    struct stat st {};
    ASSERT_EQ(::stat((backend.Folder("player") / "cloud_session.json").c_str(), &st), 0);
    // The mask keeps the permission bits only; 0600 is read and write for the owner and nothing
    // for others.
    EXPECT_EQ(st.st_mode & 0777, 0600);

    auto again = backend.NewApp("player");
    EXPECT_EQ(again->GetAuth().CurrentUid(), "") << "taken up before the backend named its store";
    testsupport::Waiter<cloud::DependencyStatus> checked;
    again->CheckDependencies([&](cloud::DependencyStatus s) { checked.Push(s); });
    ASSERT_TRUE(checked.WaitOne(kDeadline));
    EXPECT_EQ(again->GetAuth().CurrentUid(), uid) << "the stored user is known after the check";
    // An anonymous sign-in takes up the stored player when there is one and does not create a
    // second.
    auto user = SignInAnonymously(*again);
    EXPECT_EQ(user.uid, uid);
    EXPECT_FALSE(user.isNewUser);
    // The stored session really signs in: the player's own record reads back.
    EXPECT_EQ(Read(again->GetDatabase("User"), "users/" + uid + "/coin").snapshot.Value(), 7);

    // A different folder holds no session, so the same backend hands out a new player.
    auto elsewhere = backend.NewApp("another-install");
    EXPECT_NE(SignInAnonymously(*elsewhere).uid, uid);
}

// Reads the id from the backend's data folder and not through the client, which gives the tests a
// second source to compare the session file with.
std::string StoreOf(const Backend& backend) {
    return server::StoreIdentity::Read(server::Backend::AuthFile(backend.options.dataDir));
}

// The embedded backend takes a new port every run: the session belongs to the store.
TEST(CloudAuthTest, StoredSessionFollowsTheStoreNotTheAddress) {
    Backend backend;
    // The temporary app lives until the end of this statement, so the session file is free for the
    // direct read that follows.
    std::string uid = SignInAnonymously(*backend.NewApp("player")).uid;
    auto stored = cloud::SessionStore(backend.Folder("player") / "cloud_session.json").Load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->store, StoreOf(backend));
    EXPECT_EQ(stored->store.size(), 32u);

    std::string firstUrl = backend.Url();
    backend.server.Stop();
    // Restarts until the port differs from the first one. When the address is the same, the comma
    // expression stops the server and yields true for another round; when it differs, && skips the
    // stop and the server stays up.
    do { // the same folder on another port
        backend.port = backend.server.Start(backend.options);
        ASSERT_NE(backend.port, 0) << backend.server.error();
    } while (backend.Url() == firstUrl && (backend.server.Stop(), true));
    auto user = SignInAnonymously(*backend.NewApp("player"));
    EXPECT_EQ(user.uid, uid);
    EXPECT_FALSE(user.isNewUser);

    // Another store on the very same address is never signed in to with this one's session.
    const std::string movedUrl = backend.Url();
    backend.server.Stop();
    // Takes over the port just released, so the address matches and only the store differs.
    Backend other([&](server::Server::Options& o) { o.port = backend.port; });
    ASSERT_EQ(other.Url(), movedUrl);
    // Built by hand to pair the new server's address with the first backend's folder, where the
    // other store's session lies.
    cloud::App strangerApp(cloud::Config{other.Url(), backend.Folder("player")});
    auto stranger = SignInAnonymously(strangerApp);
    EXPECT_NE(stranger.uid, uid);
    EXPECT_TRUE(stranger.isNewUser);
}

TEST(CloudAuthTest, SessionStoredBeforeStoreIdsIsKeptOnlyForItsAddress) {
    struct Case {
        const char* name;
        bool sameAddress;
        bool kept;
    };
    // With the store id missing, the address decides: a match keeps the uid, and a mismatch leads
    // to a new player.
    for (const Case& c : {Case{"same address", true, true}, Case{"other address", false, false}}) {
        SCOPED_TRACE(c.name);
        Backend backend;
        std::string uid = SignInAnonymously(*backend.NewApp("player")).uid;
        auto file = backend.Folder("player") / "cloud_session.json";
        auto old = cloud::SessionStore(file).Load();
        ASSERT_TRUE(old);
        old->store.clear(); // as an older client wrote it
        if (!c.sameAddress) {
            // Any address other than the backend's own will do here; nothing has to answer on it.
            old->backend = "http://127.0.0.1:1";
        }
        // No app is open at this point, so the edited session is what the next one reads.
        ASSERT_TRUE(cloud::SessionStore(file).Save(*old));

        auto user = SignInAnonymously(*backend.NewApp("player"));
        // Compares two booleans, so the row fails both when a session is wrongly dropped and when
        // it is wrongly kept.
        EXPECT_EQ(user.uid == uid, c.kept);
        auto now = cloud::SessionStore(file).Load();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->store, StoreOf(backend)) << "the file learns its store";
    }
}

TEST(CloudAuthTest, SignOutForgetsTheSession) {
    Backend backend;
    auto app = backend.NewApp("player");
    auto uid = SignInAnonymously(*app).uid;
    app->GetAuth().SignOut();
    EXPECT_FALSE(app->GetAuth().CurrentUser());
    EXPECT_EQ(app->GetAuth().CurrentUid(), "");
    // The client still works after the sign-out, but the read is answered with an error because it
    // carries no player.
    EXPECT_EQ(Read(app->GetDatabase("User"), "users/" + uid).error.code, "unauthenticated");
    // The app goes first, so the check below also shows that its shutdown does not write the
    // session back.
    app.reset();
    EXPECT_FALSE(std::filesystem::exists(backend.Folder("player") / "cloud_session.json"));
    auto fresh = backend.NewApp("player");
    EXPECT_FALSE(fresh->GetAuth().CurrentUser());
    EXPECT_NE(SignInAnonymously(*fresh).uid, uid);
}

TEST(CloudAuthTest, ExpiredAccessTokenIsRefreshedInside) {
    // Atomic because the server may read the clock while the test moves it, and shared because the
    // nested lambdas each hold a copy of the pointer.
    auto now = std::make_shared<std::atomic<std::int64_t>>(1709618828);
    Backend backend([now](server::Server::Options& o) {
        o.clock = [now] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(now->load()));
        };
    });
    auto app = backend.NewApp("player");
    auto uid = SignInAnonymously(*app).uid;
    auto& db = app->GetDatabase("User");
    ASSERT_FALSE(Set(db, "users/" + uid + "/coin", 1));
    auto before = cloud::SessionStore(backend.Folder("player") / "cloud_session.json").Load();
    ASSERT_TRUE(before);

    *now += 2 * 3600; // the server now calls the access token expired
    // Several requests at once need the refresh; one refresh serves them all
    // (a second would use a refresh token the first had already replaced).
    std::vector<testsupport::Waiter<cloud::Error>> done(8);
    // All eight writes are started before the first is waited for, so they meet the expired token
    // together. The vector has its full size from the start, so the elements the callbacks refer
    // to do not move.
    for (int i = 0; i < 8; ++i) {
        db.SetValue("users/" + uid + "/n" + std::to_string(i), i,
                    [&done, i](const cloud::Error& e) { done[i].Push(e); });
    }
    for (auto& w : done) {
        auto e = w.WaitOne(kDeadline);
        ASSERT_TRUE(e);
        // A write that met the expired token must still end without an error: the caller never
        // sees the refresh.
        EXPECT_FALSE(*e) << e->ToString();
    }
    auto after = cloud::SessionStore(backend.Folder("player") / "cloud_session.json").Load();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->uid, uid);
    EXPECT_NE(after->refreshToken, before->refreshToken) << "the new refresh token was not kept";

    // A new run starts from the stored (rotated) refresh token.
    app.reset();
    auto again = backend.NewApp("player");
    // The loop wrote 3 to n3, so this proves both that the write arrived and that the new token
    // signs in.
    EXPECT_EQ(Read(again->GetDatabase("User"), "users/" + uid + "/n3").snapshot.Value(), 3);
}

TEST(CloudAuthTest, PlayGamesSignInLinkAndRefusal) {
    Backend backend;
    auto alice = backend.Player("alice");

    auto device = backend.NewApp("device");
    // AwaitAuth hands the lambda a callback and returns what that callback received.
    auto first = AwaitAuth([&](cloud::AuthCallback cb) {
        device->GetAuth().SignInWithPlayGames(alice->RequestServerAuthCode(), cb);
    });
    ASSERT_FALSE(first.error) << first.error.ToString();
    EXPECT_TRUE(first.user.isNewUser);
    EXPECT_EQ(first.user.provider, "playgames");
    EXPECT_FALSE(first.user.IsAnonymous());

    // The same Play Games account on another device is the same player.
    auto other = backend.NewApp("other-device");
    auto second = AwaitAuth([&](cloud::AuthCallback cb) {
        // A new code is requested for each sign-in and none is used twice in this test.
        other->GetAuth().SignInWithPlayGames(alice->RequestServerAuthCode(), cb);
    });
    EXPECT_EQ(second.user.uid, first.user.uid);
    EXPECT_FALSE(second.user.isNewUser);

    // An anonymous player links a fresh Play Games account and keeps the uid.
    auto bob = backend.Player("bob");
    auto guest = backend.NewApp("guest");
    auto guestUid = SignInAnonymously(*guest).uid;
    auto linked = AwaitAuth([&](cloud::AuthCallback cb) {
        guest->GetAuth().LinkWithPlayGames(bob->RequestServerAuthCode(), cb);
    });
    ASSERT_FALSE(linked.error) << linked.error.ToString();
    // Linking adds a provider to the existing player, so whatever is stored under the uid stays
    // with them.
    EXPECT_EQ(linked.user.uid, guestUid);
    EXPECT_NE(std::find(linked.user.providers.begin(), linked.user.providers.end(), "playgames"),
              linked.user.providers.end());
    // The client's own current user changes as well, not only the one passed to the callback.
    EXPECT_FALSE(guest->GetAuth().CurrentUser()->IsAnonymous());
    // ... and signing in with that account later reaches the same record.
    auto later = backend.NewApp("later");
    auto viaBob = AwaitAuth([&](cloud::AuthCallback cb) {
        later->GetAuth().SignInWithPlayGames(bob->RequestServerAuthCode(), cb);
    });
    EXPECT_EQ(viaBob.user.uid, guestUid);

    // Linking an account that belongs to someone else is refused.
    auto intruder = backend.NewApp("intruder");
    auto intruderUid = SignInAnonymously(*intruder).uid;
    auto refused = AwaitAuth([&](cloud::AuthCallback cb) {
        intruder->GetAuth().LinkWithPlayGames(alice->RequestServerAuthCode(), cb);
    });
    // The refusal leaves the guest as before: signed in, anonymous and with the same uid.
    EXPECT_EQ(refused.error.code, "credential_already_in_use");
    EXPECT_EQ(intruder->GetAuth().CurrentUid(), intruderUid);
    EXPECT_TRUE(intruder->GetAuth().CurrentUser()->IsAnonymous());
}

TEST(CloudAuthTest, BadCredentialsAreRefused) {
    Backend backend;
    auto app = backend.NewApp("player");
    // The account is added straight to the backend's data folder, so the wrong password below
    // meets an address that does exist.
    ASSERT_TRUE(server::Admin::AddEmailAccount(backend.options.dataDir, "tester@example.com",
                                               "s3cret-pass"));

    playgames::PlatformSettings forgedSettings;
    forgedSettings.accountId = "alice";
    // Pointing to a different secret file gives codes for "alice" that the server did not sign
    // for.
    forgedSettings.secretFile = backend.Folder("not-the-server") / "secret";
    playgames::PlayGamesPlatform forger(forgedSettings);
    forger.Authenticate(nullptr);

    struct Case {
        const char* name;
        // Each row starts its own kind of sign-in, so one loop can check them all in the same way.
        std::function<void(cloud::AuthCallback)> start;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"code signed with another secret",
         [&](cloud::AuthCallback cb) {
             app->GetAuth().SignInWithPlayGames(forger.RequestServerAuthCode(), cb);
         },
         "invalid_auth_code"},
        {"empty code", [&](cloud::AuthCallback cb) { app->GetAuth().SignInWithPlayGames("", cb); },
         "invalid_argument"},
        {"wrong password",
         [&](cloud::AuthCallback cb) {
             app->GetAuth().SignInWithEmailAndPassword("tester@example.com", "wrong", cb);
         },
         "invalid_credentials"},
        {"link while signed out",
         [&](cloud::AuthCallback cb) { app->GetAuth().LinkWithPlayGames("x.1.ab", cb); },
         "not_signed_in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = AwaitAuth(c.start);
        EXPECT_EQ(r.error.code, c.code) << r.error.ToString();
        // No refusal may leave a user behind; the last row also needs this, since it expects a
        // signed-out client.
        EXPECT_FALSE(app->GetAuth().CurrentUser());
    }
    // The same account works with the right password, so the earlier refusal was about the
    // password alone.
    auto ok = AwaitAuth([&](cloud::AuthCallback cb) {
        app->GetAuth().SignInWithEmailAndPassword("tester@example.com", "s3cret-pass", cb);
    });
    ASSERT_FALSE(ok.error) << ok.error.ToString();
    EXPECT_EQ(ok.user.provider, "password");
}

} // namespace
} // namespace cloudtest
