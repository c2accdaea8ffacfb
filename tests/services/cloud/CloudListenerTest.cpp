/*
 * Checks which events a value listener gets when data changes through its own app or through a
 * second app on the same account. The fixture signs both apps in against one backend; Db1 holds
 * the listeners, and Db2 mostly plays the change from elsewhere. Tests wait for an expected number
 * of events and then compare the complete list. Where a write must raise nothing, a later write
 * with a new value follows it, so a surplus event would take that value's place in the list.
 */
#include <gtest/gtest.h>

#include "services/cloud/CloudFixture.h"

namespace cloudtest {
namespace {

// One Play Games account signed in on two devices, as in a duplicate login.
class CloudListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto player = backend.Player("twin");
        first = backend.NewApp("device1");
        second = backend.NewApp("device2");
        // Each app signs in with its own code from the same player, so the server must give both
        // the same uid. The second pass overwrites uid with an equal value, which the check after
        // the loop confirms. A fatal failure here keeps the test body from running.
        for (auto* app : {first.get(), second.get()}) {
            auto r = AwaitAuth([&](cloud::AuthCallback cb) {
                app->GetAuth().SignInWithPlayGames(player->RequestServerAuthCode(), cb);
            });
            ASSERT_FALSE(r.error) << r.error.ToString();
            uid = r.user.uid;
        }
        ASSERT_EQ(first->GetAuth().CurrentUid(), second->GetAuth().CurrentUid());
        path = "users/" + uid + "/lastLogin";
    }

    cloud::Database& Db1() { return first->GetDatabase("User"); }
    cloud::Database& Db2() { return second->GetDatabase("User"); }

    // Declared before the apps and so destroyed after them: the server is still there while the
    // clients shut down.
    Backend backend;
    std::unique_ptr<cloud::App> first;
    std::unique_ptr<cloud::App> second;
    std::string uid;
    std::string path;
};

TEST_F(CloudListenerTest, FirstEventIsTheCurrentValueThenChangesFromElsewhere) {
    ASSERT_FALSE(Set(Db2(), path, "03/05/2024 06:07:08"));
    Recorder rec;
    auto id = Db1().AddValueListener(path, rec.Listener());
    // The first event must be in before the next write. Otherwise the listener could start with
    // the newer value and raise one event instead of two.
    ASSERT_TRUE(rec.values.WaitCount(1, kDeadline));
    ASSERT_FALSE(Set(Db2(), path, "03/05/2024 07:00:00"));
    ASSERT_TRUE(rec.values.WaitCount(2, kDeadline));
    EXPECT_EQ(rec.values.Values(),
              (std::vector<Json>{"03/05/2024 06:07:08", "03/05/2024 07:00:00"}));
    Db1().RemoveValueListener(id);

    // An absent value is an event too.
    Recorder absent;
    Db1().AddValueListener("users/" + uid + "/nothing", absent.Listener());
    auto v = absent.values.WaitOne(kDeadline);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->is_null());
}

TEST_F(CloudListenerTest, OwnWriteBeforeTheListenerRaisesNoSecondEvent) {
    // The login writes lastLogin and the lobby listens right after, often before
    // the write is confirmed; whatever order the answers take, the listener
    // must not see its own write arrive as a change.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Values differ in each round. Round 1 begins with "theirs 0" stored, so an event with
        // that old value would be visible in the list.
        std::string mine = "mine " + std::to_string(round);
        std::string theirs = "theirs " + std::to_string(round);
        testsupport::Waiter<cloud::Error> written;
        Db1().SetValue(path, mine, [&](const cloud::Error& e) { written.Push(e); });
        Recorder rec;
        auto id = Db1().AddValueListener(path, rec.Listener());
        ASSERT_TRUE(written.WaitOne(kDeadline));
        ASSERT_TRUE(rec.values.WaitCount(1, kDeadline));
        ASSERT_FALSE(Set(Db2(), path, theirs));
        // A repeated event for the own write would also satisfy this count, but the list would
        // then read mine, mine and fail the comparison below.
        ASSERT_TRUE(rec.values.WaitCount(2, kDeadline));
        Db1().RemoveValueListener(id);
        EXPECT_EQ(rec.values.Values(), (std::vector<Json>{mine, theirs}));
    }
}

TEST_F(CloudListenerTest, OwnWritesShowAtOnceAndSameValuesRaiseNothing) {
    ASSERT_FALSE(Set(Db1(), path, "a"));
    Recorder rec;
    auto id = Db1().AddValueListener(path, rec.Listener());
    ASSERT_TRUE(rec.values.WaitCount(1, kDeadline));
    ASSERT_FALSE(Set(Db1(), path, "b"));                          // own change: one event, at once
    ASSERT_FALSE(Set(Db1(), path, "b"));                          // same value again: none
    ASSERT_FALSE(Set(Db2(), path, "b"));                          // same value from elsewhere: none
    ASSERT_FALSE(Update(Db1(), {{"users/" + uid + "/coin", 3}})); // a neighbour: none
    // Ends the silent stretch. With "a" first and "b" second, the third value is "c" only if none
    // of the three writes before it raised an event.
    ASSERT_FALSE(Set(Db2(), path, "c"));
    ASSERT_TRUE(rec.values.WaitCount(3, kDeadline));
    Db1().RemoveValueListener(id);
    EXPECT_EQ(rec.values.Values(), (std::vector<Json>{"a", "b", "c"}));
}

TEST_F(CloudListenerTest, ListenerAboveTheWrittenPathsSeesTheMergedRecord) {
    const std::string record = "users/" + uid;
    ASSERT_FALSE(Update(Db1(), {{record + "/coin", 1}, {record + "/gem", 1}}));
    Recorder rec;
    auto id = Db1().AddValueListener(record, rec.Listener());
    ASSERT_TRUE(rec.values.WaitCount(1, kDeadline));
    // Two paths in one update raise a single event. The empty segment in "dailySale//0" is
    // ignored, so the value lands under dailySale with the key "0", and it stays an object key and
    // not an array index.
    ASSERT_FALSE(Update(Db1(), {{record + "/coin", 2}, {record + "/dailySale//0", "x"}}));
    ASSERT_FALSE(Set(Db2(), record + "/gem", 5));
    // Three events: the initial record, one for the two-path update and one for the gem from the
    // other device.
    ASSERT_TRUE(rec.values.WaitCount(3, kDeadline));
    Db1().RemoveValueListener(id);
    auto got = rec.values.Values();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], (Json{{"coin", 2}, {"gem", 1}, {"dailySale", {{"0", "x"}}}}));
    EXPECT_EQ(got[2], (Json{{"coin", 2}, {"gem", 5}, {"dailySale", {{"0", "x"}}}}));
}

TEST_F(CloudListenerTest, AFailedOwnWriteIsTakenBack) {
    const std::string record = "users/" + uid;
    ASSERT_FALSE(Set(Db1(), record + "/coin", 1));
    Recorder rec;
    auto id = Db1().AddValueListener(record + "/coin", rec.Listener());
    ASSERT_TRUE(rec.values.WaitCount(1, kDeadline));
    // The player may write the coin alone, as the Set above shows, but the second path lies under
    // another user, so the update is refused as a whole.
    auto refused = Update(Db1(), {{record + "/coin", 99}, {"users/other/coin", 1}});
    EXPECT_EQ(refused.code, "permission_denied");
    // The events are the initial 1, the 99 shown before the server has answered, and the 1 put
    // back after the refusal.
    ASSERT_TRUE(rec.values.WaitCount(3, kDeadline));
    Db1().RemoveValueListener(id);
    EXPECT_EQ(rec.values.Values(), (std::vector<Json>{1, 99, 1}));
}

TEST_F(CloudListenerTest, RemovedListenerHearsNothingMore) {
    Recorder removed;
    Recorder kept;
    auto gone = Db1().AddValueListener(path, removed.Listener());
    // A witness on the same path: once it has heard "later", the change has reached this app, and
    // the removed listener's count can be checked.
    auto stays = Db1().AddValueListener(path, kept.Listener());
    ASSERT_TRUE(removed.values.WaitCount(1, kDeadline));
    ASSERT_TRUE(kept.values.WaitCount(1, kDeadline));
    Db1().RemoveValueListener(gone);
    Db1().RemoveValueListener(gone); // twice is harmless
    ASSERT_FALSE(Set(Db2(), path, "later"));
    ASSERT_TRUE(kept.values.WaitCount(2, kDeadline));
    Db1().RemoveValueListener(stays);
    EXPECT_EQ(removed.values.Count(), 1u);
}

TEST_F(CloudListenerTest, ListenerMayRemoveItselfFromItsCallback) {
    testsupport::Waiter<int> calls;
    // The callback can run before AddValueListener has returned the id, so the id is handed over
    // through a Waiter and the callback blocks until it is there. This relies on callbacks running
    // on a thread other than the test's.
    testsupport::Waiter<cloud::ListenerId> idBox;
    auto id = Db1().AddValueListener(path, {[&](const cloud::DataSnapshot&) {
                                                auto self = idBox.WaitOne(kDeadline);
                                                ASSERT_TRUE(self);
                                                Db1().RemoveValueListener(*self);
                                                // Pushed after the removal, so the writes below
                                                // start only once the listener is gone.
                                                calls.Push(1);
                                            },
                                            nullptr});
    idBox.Push(id);
    ASSERT_TRUE(calls.WaitOne(kDeadline));
    ASSERT_FALSE(Set(Db2(), path, "changed"));
    ASSERT_FALSE(Set(Db1(), path, "again"));
    EXPECT_EQ(calls.Count(), 1u);
}

TEST_F(CloudListenerTest, RefusedListenerReportsTheErrorOnce) {
    auto stranger = backend.NewApp("stranger");
    SignInAnonymously(*stranger);
    Recorder rec;
    stranger->GetDatabase("User").AddValueListener(path, rec.Listener());
    auto e = rec.errors.WaitOne(kDeadline);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, "permission_denied");
    EXPECT_EQ(rec.values.Count(), 0u);
    // Another player's "building" is readable, as visits need.
    Recorder visit;
    // A second listener on the same app works although the first was refused, and waiting for its
    // value gives a repeated error time to show up in rec.
    stranger->GetDatabase("User").AddValueListener("users/" + uid + "/building", visit.Listener());
    ASSERT_TRUE(visit.values.WaitCount(1, kDeadline));
    EXPECT_EQ(rec.errors.Count(), 1u);
}

TEST_F(CloudListenerTest, ListenerComesBackAfterTheServerRestarts) {
    ASSERT_FALSE(Set(Db1(), path, "before"));
    Recorder rec;
    auto id = Db1().AddValueListener(path, rec.Listener());
    ASSERT_TRUE(rec.values.WaitCount(1, kDeadline));
    backend.server.Stop();
    // Restarting on the old port keeps the URL both apps were built with, and the unchanged data
    // folder keeps the stored value.
    backend.options.port = backend.port;
    ASSERT_EQ(backend.server.Start(backend.options), backend.port) << backend.server.error();
    ASSERT_FALSE(Set(Db2(), path, "after"));
    ASSERT_TRUE(rec.values.WaitCount(2, kDeadline));
    Db1().RemoveValueListener(id);
    // "before" stands only once: coming back to an unchanged value raises no event. The result is
    // the same whether the listener returns before or after the write of "after".
    EXPECT_EQ(rec.values.Values(), (std::vector<Json>{"before", "after"}));
}

} // namespace
} // namespace cloudtest
