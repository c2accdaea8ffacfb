/*
 * Drives FirebaseAuthManager through sign-in, linking, automatic sign-in and sign-out against a
 * loopback backend. A call sends the request, the answer is queued outside the frame loop, and the
 * next driver step drains the queue, which is when the user changes and callbacks run. The uid in
 * VarList and the stored sign-in type are what the tests watch. Both are reached through statics,
 * so a test that plays a second phone destroys the first install before it builds the next.
 */
#include <future>

#include "BackendWorld.h"
#include "engine/services/Preferences.h"

namespace backendtest {
namespace {

using SignIn = FirebaseAuthManager::eSignInType;

class AuthManagerTest : public BackendTest {
protected:
    // Counts callbacks instead of keeping a flag, so that one called twice, or both called, can be
    // noticed.
    struct Outcome {
        int success = 0;
        int failed = 0;
        int total() const { return success + failed; }
    };
    // The callback holds a reference to the Outcome, which must therefore outlive any request
    // still on its way.
    CallBack Success(Outcome& o) {
        return [&o] { ++o.success; };
    }
    CallBack Failed(Outcome& o) {
        return [&o] { ++o.failed; };
    }
    // Pumps until the first callback, then runs two more frames so that a stray second one would
    // be counted. True means exactly one answer came.
    bool Await(Outcome& o) {
        bool answered = install->Pump([&] { return o.total() > 0; });
        install->driver().Run(2, 0);
        return answered && o.total() == 1;
    }
    FirebaseAuthManager& auth() { return *install->auth; }
};

TEST_F(AuthManagerTest, AnonymousSignInSetsTheUserBetweenFramesAndSignOutClearsIt) {
    EXPECT_EQ(auth().SignedInType(), SignIn::Unknown) << "a fresh install has no stored type";
    Outcome o;
    // No frame runs between this call and the Step below, so the test can look at the state after
    // the answer has arrived but before it is applied.
    auth().SignInAnonymouslyAsync(Success(o), Failed(o));
    EXPECT_TRUE(auth().IsSignInProgressing());
    ASSERT_TRUE(WaitQueued(auth(), 2)); // the user step and the success callback
    EXPECT_FALSE(auth().IsSignInProgressing());
    EXPECT_EQ(VarList::GetUid(), "") << "the user changes only in a drain";
    EXPECT_EQ(o.total(), 0);
    install->driver().Step(0);
    EXPECT_EQ(o.success, 1);
    EXPECT_FALSE(auth().IsSignInProgressing());
    EXPECT_TRUE(auth().IsSignInSuccess());
    EXPECT_EQ(auth().SignedInType(), SignIn::Anonymous);
    // The type is kept in the preferences as a number, so Anonymous has to stay 2 for installs
    // that already stored it.
    EXPECT_EQ(engine::Preferences::GetInt("SignedInType"), 2);
    std::string uid = VarList::GetUid();
    EXPECT_FALSE(uid.empty());
    EXPECT_EQ(auth().UserUUID(), uid);

    auth().SignOut();
    EXPECT_EQ(VarList::GetUid(), "");
    EXPECT_EQ(auth().SignedInType(), SignIn::SignedOut);
    EXPECT_FALSE(auth().IsSignInSuccess());
    // The earlier anonymous account cannot be reached again after signing out, since nothing links
    // it to another provider.
    EXPECT_NE(install->SignInAnonymously(), uid) << "signed out: a new anonymous account";
}

TEST_F(AuthManagerTest, ASecondRequestWhileOneIsOutIsDroppedWithoutCallbacks) {
    Outcome first, second, link;
    // Takes the only slot; the three calls below find it busy and must neither queue up nor report
    // a failure.
    auth().SignInAnonymouslyAsync(Success(first), Failed(first));
    auth().SignInAnonymouslyAsync(Success(second), Failed(second));
    auth().SignGooglePlayAsync(install->PlayGamesCode(), Success(second), Failed(second));
    auth().LinkGooglePlayAsync(install->PlayGamesCode(), Success(link), Failed(link));
    ASSERT_TRUE(Await(first));
    // Extra frames give a wrongly queued request time to answer before the counts are checked.
    install->driver().Run(5, 0);
    EXPECT_EQ(second.total(), 0);
    EXPECT_EQ(link.total(), 0);
}

TEST_F(AuthManagerTest, CredentialSignInWithoutACredentialDoesNothing) {
    Outcome o;
    // An empty credential is ignored silently: no callback of either kind, and the manager stays
    // free for the next request.
    auth().SignInCredentialAsync(std::nullopt, SignIn::GooglePlay, Success(o), Failed(o));
    auth().LinkCredentialAsync(std::nullopt, SignIn::GooglePlay, Success(o), Failed(o));
    install->driver().Run(3, 0);
    EXPECT_EQ(o.total(), 0);
    EXPECT_FALSE(auth().IsSignInProgressing());
}

TEST_F(AuthManagerTest, PlayGamesSignInFindsTheSameAccountFromAnotherInstall) {
    std::string uid = install->SignInPlayGames();
    ASSERT_FALSE(uid.empty());
    EXPECT_EQ(auth().SignedInType(), SignIn::GooglePlay);
    // Assigning alone would build the new install before destroying the old one, whose destructor
    // clears the readers in VarList.
    install.reset();
    // The backend object lives on and keeps its accounts, while the new name gives the install its
    // own data folder.
    install = std::make_unique<GameInstall>(backend, "second-phone");
    ASSERT_TRUE(install->Start());
    EXPECT_EQ(install->SignInPlayGames(), uid);
}

TEST_F(AuthManagerTest, FailedSignInKeepsTheStoredType) {
    // Stored by hand, so that the failed attempt has a value it could wrongly overwrite.
    auth().SetSignedInType(SignIn::Anonymous);
    Outcome o;
    auth().SignGooglePlayAsync("forged.123.abcd", Success(o), Failed(o));
    ASSERT_TRUE(Await(o));
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(auth().SignedInType(), SignIn::Anonymous);
    EXPECT_EQ(VarList::GetUid(), "");
    EXPECT_FALSE(auth().IsSignInProgressing());
}

TEST_F(AuthManagerTest, AutoSignInFollowsTheStoredType) {
    struct Case {
        const char* name;
        SignIn stored;
        bool started;
        bool succeeds;
    };
    // The two flags are separate because starting does not promise success: Game Center returns
    // true from AutoSignIn and then fails through its callback.
    const Case cases[] = {
        {"anonymous", SignIn::Anonymous, true, true},
        {"Play Games", SignIn::GooglePlay, true, true},
        {"Game Center has no provider here", SignIn::GameCenter, true, false},
        {"signed out", SignIn::SignedOut, false, false},
        {"unknown", SignIn::Unknown, false, false},
        {"e-mail is never signed in by itself", SignIn::Email, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the user left by the previous case. It also stores SignedOut, so the case's own
        // type has to be set after it.
        auth().SignOut();
        auth().SetSignedInType(c.stored);
        Outcome o;
        bool immediate = false;
        bool started = auth().AutoSignIn(
            FirebaseAuthManager::GooglePlayCredential(install->PlayGamesCode()), Success(o), [&] {
                ++o.failed;
                // Outside a frame no queue is being drained, so a callback that runs now was
                // called directly from AutoSignIn.
                immediate = !install->driver().inFrame();
            });
        EXPECT_EQ(started, c.started);
        if (!c.started) {
            EXPECT_TRUE(immediate) << "fails at once, inside the call";
        }
        // For cases that never start, the failure is already counted, and the extra frames in
        // Await check that it does not come twice.
        ASSERT_TRUE(Await(o));
        EXPECT_EQ(o.success, c.succeeds ? 1 : 0);
        EXPECT_EQ(VarList::GetUid().empty(), !c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(auth().SignedInType(), c.stored);
        }
    }
}

TEST_F(AuthManagerTest, ProvidersThatDoNotExistHereFailAtOnceWithALogLine) {
    using Start = std::function<void(FirebaseAuthManager&, CallBack, CallBack)>;
    struct Case {
        const char* name;
        Start start;
    };
    const Case cases[] = {
        {"Game Center sign-in",
         [](FirebaseAuthManager& a, CallBack s, CallBack f) { a.SignGameCenterAsync(s, f); }},
        {"Game Center link",
         [](FirebaseAuthManager& a, CallBack s, CallBack f) { a.LinkGameCenterAsync(s, f); }},
        {"Facebook sign-in",
         [](FirebaseAuthManager& a, CallBack s, CallBack f) { a.SignFacebookAsync("t", s, f); }},
        {"Facebook link",
         [](FirebaseAuthManager& a, CallBack s, CallBack f) { a.LinkFacebookAsync("t", s, f); }},
    };
    // The link cases need a signed-in player, whose uid must survive all four failures.
    std::string uid = install->SignInAnonymously();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the line logged by the first would satisfy the rest.
        Debug::ClearCaptured();
        Outcome o;
        c.start(auth(), Success(o), Failed(o));
        // The request is already over when the call returns, though its failure callback is
        // delivered by the step that follows.
        EXPECT_FALSE(auth().IsSignInProgressing());
        install->driver().Step(0);
        EXPECT_EQ(o.failed, 1);
        EXPECT_EQ(o.success, 0);
        EXPECT_TRUE(Debug::CaptureContains("is not available on this platform"));
        EXPECT_EQ(VarList::GetUid(), uid) << "a failed link leaves the player signed in";
    }
}

TEST_F(AuthManagerTest, LinkKeepsTheUidAndPlayGamesThenFindsIt) {
    std::string uid = install->SignInAnonymously();
    install->UsePlayGamesAccount("bob");
    Outcome o;
    auth().LinkGooglePlayAsync(install->PlayGamesCode(), Success(o), Failed(o));
    ASSERT_TRUE(Await(o));
    EXPECT_EQ(o.success, 1);
    EXPECT_TRUE(
        Debug::CaptureContains("task.IsCanceled:False task.IsFaulted-False task.IsCompletedTrue"));
    // Linking adds a provider to the account the player already has, so progress stored under this
    // uid stays theirs.
    EXPECT_EQ(VarList::GetUid(), uid);
    EXPECT_EQ(auth().SignedInType(), SignIn::GooglePlay);
    ASSERT_TRUE(auth().User());
    EXPECT_FALSE(auth().User()->IsAnonymous());

    // A new folder holds no trace of the old sign-in, so only the Play Games account "bob" can
    // lead back to the uid.
    install.reset();
    install = std::make_unique<GameInstall>(backend, "new-phone");
    install->UsePlayGamesAccount("bob");
    ASSERT_TRUE(install->Start());
    EXPECT_EQ(install->SignInPlayGames(), uid);
}

TEST_F(AuthManagerTest, FailedLinkSignsOutAndTheNextLoginLandsOnThePlayGamesAccount) {
    // Another player's install already signed in with the Play Games account "alice".
    std::string aliceUid;
    {
        // Uses the cloud client directly, without managers or frames, to claim the account before
        // the game tries to link it.
        cloud::App other(cloud::Config{backend.BaseUrl(), backend.ClientFolder("alice-phone")});
        playgames::PlatformSettings s;
        s.accountId = "alice";
        s.secretFile = backend.PlayGamesSecretFile();
        playgames::PlayGamesPlatform alice(s);
        alice.Authenticate([](bool, const std::string&) {});
        // This client's callback needs no driver step, so the test can simply block on the promise
        // until it is called. An error becomes an empty uid, which the assertion below catches.
        std::promise<std::string> done;
        other.GetAuth().SignInWithPlayGames(
            alice.RequestServerAuthCode(),
            [&](const cloud::Error& e, const cloud::User& u) { done.set_value(e ? "" : u.uid); });
        aliceUid = done.get_future().get();
        ASSERT_FALSE(aliceUid.empty());
    }
    std::string anonymousUid = install->SignInAnonymously();
    ASSERT_NE(anonymousUid, aliceUid);

    // The lobby's link: its success callback stores GooglePlay and reloads the login.
    install->UsePlayGamesAccount("alice");
    // Set by hand, as the test calls the manager directly and still wants to see when the flag is
    // cleared.
    install->game->isLinkingNow = true;
    Outcome o;
    bool linkingAtCallback = false;
    auth().LinkGooglePlayAsync(
        install->PlayGamesCode(),
        [&] {
            ++o.success;
            linkingAtCallback = install->game->isLinkingNow;
            auth().SetSignedInType(SignIn::GooglePlay);
        },
        Failed(o));
    ASSERT_TRUE(Await(o));
    // The link itself faults, as the log lines below show, yet the caller gets the success
    // callback. The manager signs the player out, and the caller is expected to load the login
    // again.
    EXPECT_EQ(o.success, 1);
    EXPECT_TRUE(
        Debug::CaptureContains("task.IsCanceled:False task.IsFaulted-True task.IsCompletedTrue"));
    EXPECT_TRUE(Debug::CaptureContains("credential_already_in_use"));
    EXPECT_TRUE(linkingAtCallback) << "the flag is cleared after the caller's callback";
    EXPECT_FALSE(install->game->isLinkingNow);
    EXPECT_EQ(VarList::GetUid(), "") << "signed out";
    EXPECT_FALSE(install->platform->IsAuthenticated());

    // The login scene runs again with the full start and signs in by the stored type.
    ASSERT_TRUE(install->Start());
    // Signing out normally stores SignedOut, but the type set in the callback is the one that
    // remains, and AutoSignIn depends on it.
    EXPECT_EQ(auth().SignedInType(), SignIn::GooglePlay);
    Outcome again;
    ASSERT_TRUE(
        auth().AutoSignIn(FirebaseAuthManager::GooglePlayCredential(install->PlayGamesCode()),
                          Success(again), Failed(again)));
    ASSERT_TRUE(Await(again));
    EXPECT_EQ(again.success, 1);
    // The player ends up on the account that already owned "alice", not on the anonymous one used
    // before the link.
    EXPECT_EQ(VarList::GetUid(), aliceUid);
}

TEST_F(AuthManagerTest, TestAccountSignsInWithTheSettingsAndNeverLogsThePassword) {
    const std::string password = "correct-horse-battery";
    std::string uid = backend.AddEmailAccount("tester@example.com", password);

    // Runs before any settings exist, so it must fail with a log line and without a crash.
    Outcome unset;
    auth().SignInTestEmailAndPasswordAsync(Success(unset), Failed(unset));
    ASSERT_TRUE(Await(unset));
    EXPECT_EQ(unset.failed, 1) << "no test account without the settings";
    EXPECT_TRUE(Debug::CaptureContains("No test account is set"));

    struct Case {
        const char* name;
        std::string password;
        bool succeeds;
    };
    // The right password comes last because the checks after the loop expect its sign-in to be the
    // one in effect.
    for (const Case& c :
         {Case{"wrong password", "not-the-password", false}, Case{"right", password, true}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto settings = engine::Settings::FromJson(
            {{"testAccount", {{"email", "tester@example.com"}, {"password", c.password}}}}, &error);
        ASSERT_TRUE(settings) << error;
        // Replaces the settings for each case, and the manager has to pick up the new ones on its
        // next call.
        install->driver().SetService(std::make_unique<engine::Settings>(*settings));
        Outcome o;
        auth().SignInTestEmailAndPasswordAsync(Success(o), Failed(o));
        ASSERT_TRUE(Await(o));
        EXPECT_EQ(o.success, c.succeeds ? 1 : 0);
        // The captured log is not cleared between cases, so this searches everything logged since
        // SetUp.
        EXPECT_FALSE(Debug::CaptureContains(c.password));
    }
    EXPECT_EQ(VarList::GetUid(), uid);
    EXPECT_EQ(auth().SignedInType(), SignIn::Email);
}

TEST_F(AuthManagerTest, OutcomeOperationsQueueForTheMainThread) {
    Outcome o;
    Debug::ClearCaptured();
    // Plays the part of an SDK thread that reports results. The callbacks only get queued there,
    // so the counters in o are not touched until the main thread steps.
    std::thread sdk([&] {
        auth().SignInCancled(cloud::Error::Make("cancelled", "the player backed out"), Failed(o));
        auth().SignInFaulted(cloud::Error::Make("network", "no answer"), Failed(o));
        cloud::User user;
        user.uid = "uid-from-elsewhere";
        auth().SignInSuccess(user, SignIn::Anonymous, Success(o));
    });
    sdk.join();
    // The log lines are written at once on the calling thread, while the callbacks wait for a
    // frame.
    EXPECT_EQ(o.total(), 0);
    EXPECT_TRUE(Debug::CaptureContains("the player backed out"));
    EXPECT_TRUE(Debug::CaptureContains("no answer"));
    install->driver().Step(0);
    // One step drains all three outcomes: the cancelled and the faulted one count as failures, and
    // the success sets the uid.
    EXPECT_EQ(o.failed, 2);
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(VarList::GetUid(), "uid-from-elsewhere");
}

} // namespace
} // namespace backendtest
