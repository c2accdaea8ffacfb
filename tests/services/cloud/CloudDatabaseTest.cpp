/*
 * Exercises the cloud database client against a running backend: reads, writes, queries,
 * multi-path updates, transactions and the threads that callbacks use. The fixture signs in a
 * fresh anonymous player and keeps the path of that player's record, under which most of the
 * writes go. The helpers Read, Set, Update and Transact wait for the callback and return its
 * outcome, and an error that converts to false means success. The last two tests call the database
 * directly to see where and when its callbacks run.
 */
#include <gtest/gtest.h>

#include <thread>

#include "server/Admin.h"
#include "services/cloud/CloudFixture.h"

namespace cloudtest {
namespace {

class CloudDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = backend.NewApp("player");
        // The sign-in comes first because the record's path is built from the uid.
        uid = SignInAnonymously(*app).uid;
        ASSERT_FALSE(uid.empty());
        base = "users/" + uid;
    }

    // Declared before the app, so it is destroyed after it and the server outlives its client.
    Backend backend;
    std::unique_ptr<cloud::App> app;
    std::string uid;
    std::string base;
};

TEST_F(CloudDatabaseTest, ReadsGiveExistenceValueAndRawJson) {
    auto& db = app->GetDatabase("User");
    ASSERT_FALSE(Update(db, {{base + "/coin", 5}, {base + "/name", "Tv1"}}));

    auto record = Read(db, base);
    ASSERT_FALSE(record.error) << record.error.ToString();
    EXPECT_TRUE(record.snapshot.Exists());
    EXPECT_EQ(record.snapshot.Key(), uid);
    EXPECT_EQ(record.snapshot.Value(), (Json{{"coin", 5}, {"name", "Tv1"}}));
    // The raw text is compared after parsing, so spacing and key order do not matter.
    EXPECT_EQ(Json::parse(record.snapshot.GetRawJsonValue()), record.snapshot.Value());
    EXPECT_EQ(record.snapshot.Child("coin").Value(), 5);

    // Doubled and trailing separators name the same place.
    for (const std::string& path : {base + "/coin", base + "//coin/", "/" + base + "/coin"}) {
        SCOPED_TRACE(path);
        auto r = Read(db, path);
        EXPECT_EQ(r.snapshot.Value(), 5);
    }

    auto missing = Read(db, base + "/nothing");
    // A place that holds nothing is not an error: the read succeeds with a null value, and the raw
    // JSON is an empty string, not "null".
    ASSERT_FALSE(missing.error);
    EXPECT_FALSE(missing.snapshot.Exists());
    EXPECT_TRUE(missing.snapshot.Value().is_null());
    EXPECT_EQ(missing.snapshot.GetRawJsonValue(), "");
}

TEST_F(CloudDatabaseTest, SetRemoveAndNullsFollowTheTreeRules) {
    auto& db = app->GetDatabase("User");
    // A null stores nothing. That leaves b without children, so b disappears as well and only a
    // remains.
    ASSERT_FALSE(Set(db, base + "/inventory", {{"a", 1}, {"b", {{"c", nullptr}}}}));
    EXPECT_EQ(Read(db, base + "/inventory").snapshot.Value(), (Json{{"a", 1}}));
    ASSERT_FALSE(
        Await([&](cloud::CompletionCallback cb) { db.RemoveValue(base + "/inventory/a", cb); }));
    // Removing the last child removes the parent too.
    EXPECT_FALSE(Read(db, base + "/inventory").snapshot.Exists());
}

TEST_F(CloudDatabaseTest, CommonIsReadableAndNotWritable) {
    // The value is set through the backend's data folder, because clients may not write here, as
    // the refused write below shows.
    ASSERT_FALSE(server::Admin::SetCommon(backend.options.dataDir, Json{{"aosVer", "1.2.3"}}));
    auto& common = app->GetDatabase("Common");
    // The empty path reads the root of the tree.
    auto root = Read(common, "");
    ASSERT_FALSE(root.error) << root.error.ToString();
    EXPECT_EQ(root.snapshot.Value().value("aosVer", ""), "1.2.3");
    auto refused = Set(common, "aosVer", "9.9.9");
    EXPECT_EQ(refused.code, "permission_denied");
    EXPECT_EQ(refused.status, 403);
}

TEST_F(CloudDatabaseTest, QueryOrdersByChildAndLimits) {
    auto& db = app->GetDatabase("User");
    ASSERT_FALSE(Set(db, base + "/scores",
                     {{"a", {{"best", 3}}},
                      {"b", {{"best", 1}}},
                      {"c", {{"best", 2}}},
                      {"d", {{"other", true}}},
                      {"10", {{"best", 9}}},
                      {"9", {{"best", 0}}}}));
    struct Case {
        cloud::Query query;
        std::vector<std::string> keys;
    };
    // By "best" the children run d (none), 9 (0), b (1), c (2), a (3), 10 (9). The first number
    // keeps that many from the front: d, 9, b. The second keeps them from the end: a, 10. By
    // "$key", number-like keys come first and in numeric order, so 9 stands before 10.
    const std::vector<Case> cases = {
        {{"best", std::nullopt, 2}, {"a", "10"}},
        {{"best", 3, std::nullopt}, {"d", "9", "b"}},
        {{"$key", std::nullopt, std::nullopt}, {"9", "10", "a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.orderBy);
        testsupport::Waiter<ReadOutcome> w;
        db.GetQuery(base + "/scores", c.query,
                    [&w](const cloud::Error& e, const cloud::DataSnapshot& s) {
                        w.Push({e, s});
                    });
        auto r = w.WaitOne(kDeadline);
        ASSERT_TRUE(r);
        ASSERT_FALSE(r->error) << r->error.ToString();
        EXPECT_EQ(r->snapshot.ChildKeys(), c.keys);
        // Walking the children has to follow the query's order as well, not just the key list.
        std::vector<std::string> fromChildren;
        for (const auto& child : r->snapshot.Children()) {
            fromChildren.push_back(child.Key());
        }
        EXPECT_EQ(fromChildren, c.keys);
    }
}

TEST_F(CloudDatabaseTest, FailedMultiPathUpdateAppliesNothingAndSaysWhy) {
    auto& db = app->GetDatabase("User");
    ASSERT_FALSE(Update(db, {{base + "/coin", 1}, {base + "/gem", 2}}));
    struct Case {
        const char* name;
        Json updates;
        std::string code;
    };
    // Each row pairs a valid write of 100 to coin with something that must fail. In the last row
    // the second path contains the first, so the result would depend on which is applied first.
    const std::vector<Case> cases = {
        {"another player's record",
         {{base + "/coin", 100}, {"users/someone-else/coin", 1}},
         "permission_denied"},
        {"forbidden key", {{base + "/coin", 100}, {base + "/bad.key", 1}}, "invalid_path"},
        {"overlapping paths", {{base + "/coin", 100}, {base, {{"gem", 7}}}}, "overlapping_paths"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = Update(db, c.updates);
        EXPECT_EQ(e.code, c.code) << e.ToString();
        EXPECT_FALSE(e.message.empty());
        // Coin is still 1, so the valid half was not applied either. This also leaves the same
        // start for the next row.
        EXPECT_EQ(Read(db, base).snapshot.Value(), (Json{{"coin", 1}, {"gem", 2}}));
    }
    EXPECT_EQ(Update(db, Json::array({1, 2})).code, "invalid_argument");
}

TEST_F(CloudDatabaseTest, TransactionsCommitAbortAndSeeTheCurrentValue) {
    auto& db = app->GetDatabase("User");
    const std::string path = base + "/counter";
    // A missing value is null and not a number, so the first run stores 1 and the second makes it
    // 2.
    auto increment = [](cloud::MutableData& d) {
        d.SetValue(d.Value().is_number() ? d.Value().get<int>() + 1 : 1);
        return cloud::TransactionResult::Commit;
    };
    auto first = Transact(db, path, increment);
    ASSERT_FALSE(first.error) << first.error.ToString();
    EXPECT_TRUE(first.committed);
    EXPECT_EQ(first.snapshot.Value(), 1);
    EXPECT_EQ(Transact(db, path, increment).snapshot.Value(), 2);

    Json seen;
    auto aborted = Transact(db, path, [&](cloud::MutableData& d) {
        seen = d.Value();
        d.SetValue(100);
        return cloud::TransactionResult::Abort;
    });
    // An abort is a normal outcome: no error, nothing committed, and the snapshot holds the stored
    // 2 and not the 100 set before aborting.
    EXPECT_FALSE(aborted.error);
    EXPECT_FALSE(aborted.committed);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(aborted.snapshot.Value(), 2);
    EXPECT_EQ(Read(db, path).snapshot.Value(), 2);

    // A value the backend refuses ends the transaction with its error, once.
    auto refused = Transact(db, base + "/x", [](cloud::MutableData& d) {
        // The dot is not allowed in a key. Inside a value this is reported as invalid_value, while
        // the same mistake in an update path gives invalid_path.
        d.SetChildValue("a.b", 1);
        return cloud::TransactionResult::Commit;
    });
    EXPECT_EQ(refused.error.code, "invalid_value");
    EXPECT_FALSE(refused.committed);
}

TEST_F(CloudDatabaseTest, TransactionRerunsOnConflictAndGivesUpAtTheLimit) {
    auto& db = app->GetDatabase("User");
    const std::string path = base + "/contested";
    ASSERT_FALSE(Set(db, path, 0));
    // Another writer changes the value under every attempt.
    auto other = backend.NewApp("player"); // same session file: the same player
    auto& otherDb = other->GetDatabase("User");
    // Atomic because the transaction function runs on the client's worker while the test reads the
    // count from its own thread.
    std::atomic<int> runs{0};
    auto outcome = Transact(db, path, [&](cloud::MutableData& d) {
        int n = ++runs;
        // This write lands after the attempt has read its value and before it commits, so the
        // commit finds a changed value each time.
        EXPECT_FALSE(Set(otherDb, path, 1000 + n)); // blocks this worker: fine for a test
        d.SetValue(d.Value().get<int>() + 1);
        return cloud::TransactionResult::Commit;
    });
    EXPECT_EQ(outcome.error.code, "max_retries") << outcome.error.ToString();
    EXPECT_NE(outcome.error.message.find("25"), std::string::npos) << outcome.error.message;
    EXPECT_FALSE(outcome.committed);
    EXPECT_EQ(runs.load(), cloud::Database::kDefaultTransactionAttempts);
    // The other writer's last value stands: after n runs it is 1000 + n, and none of the
    // increments got through.
    EXPECT_EQ(Read(db, path).snapshot.Value(), 1000 + runs.load());

    // One interference only: the second run sees the newer value and commits.
    runs = 0;
    auto second = Transact(db, path, [&](cloud::MutableData& d) {
        // The first run reads 1000 and more, but the value becomes 50 before it commits. The
        // second run reads 50, meets no interference and stores 51.
        if (++runs == 1) {
            EXPECT_FALSE(Set(otherDb, path, 50));
        }
        d.SetValue(d.Value().get<int>() + 1);
        return cloud::TransactionResult::Commit;
    });
    EXPECT_FALSE(second.error) << second.error.ToString();
    EXPECT_TRUE(second.committed);
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(Read(db, path).snapshot.Value(), 51);
}

TEST_F(CloudDatabaseTest, SixteenClientsIncrementOneCounterExactly) {
    constexpr int kThreads = 16;
    constexpr int kEach = 100;
    std::vector<std::unique_ptr<cloud::App>> apps;
    // Exactness is the point here, not the attempt limit (tested on its own): on a starved
    // machine one client can lose the race more times in a row than a player ever would.
    constexpr int kAttempts = 1000;
    for (int t = 0; t < kThreads; ++t) {
        // Each client has its own folder and so its own session and player; they meet only at the
        // shared ranking path.
        apps.push_back(backend.NewApp("client" + std::to_string(t), kAttempts));
        ASSERT_FALSE(SignInAnonymously(*apps.back()).uid.empty());
    }
    std::atomic<int> committed{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            auto& ranking = apps[t]->GetDatabase("Ranking");
            for (int i = 0; i < kEach; ++i) {
                auto r = Transact(ranking, "countryScore/KR", [](cloud::MutableData& d) {
                    long long n = 0;
                    if (d.Value().is_object() && d.Value().contains("score")) {
                        // The score is stored as a decimal string, so each step parses it, adds
                        // one and writes it back as text. A missing record counts as 0 and becomes
                        // "1".
                        n = std::stoll(d.Value()["score"].get<std::string>());
                    }
                    d.SetValue({{"score", std::to_string(n + 1)}});
                    return cloud::TransactionResult::Commit;
                });
                if (r.committed) {
                    ++committed;
                } else {
                    ++failures;
                    ADD_FAILURE() << r.error.ToString();
                }
            }
        });
    }
    // The counters and the final score are complete only after every thread has finished.
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(committed.load(), kThreads * kEach);
    auto final = Read(apps[0]->GetDatabase("Ranking"), "countryScore/KR/score");
    // 16 clients with 100 increments each must give "1600"; a lost update would make it smaller
    // and a doubled one larger.
    EXPECT_EQ(final.snapshot.Value(), std::to_string(kThreads * kEach));
}

TEST_F(CloudDatabaseTest, CompletionsRunOnTheClientsThreadNeverInsideTheCall) {
    // Even an error found before anything is sent is answered on the client's
    // thread, so a caller holding a lock around the call cannot deadlock.
    auto& db = app->GetDatabase("User");
    testsupport::Waiter<std::thread::id> ran;
    std::mutex callerLock;
    {
        // The lock is held across both calls. A callback run inside either of them would try to
        // take a mutex that this thread already holds.
        std::lock_guard lock(callerLock);
        // Each callback takes the caller's lock, then reports (outside it).
        db.UpdateChildren(Json::array(), [&](const cloud::Error&) {
            { std::lock_guard inner(callerLock); }
            ran.Push(std::this_thread::get_id());
        });
        db.GetValue("users/" + uid, [&](const cloud::Error&, const cloud::DataSnapshot&) {
            { std::lock_guard inner(callerLock); }
            ran.Push(std::this_thread::get_id());
        });
    }
    // Waits outside the block, since the callbacks cannot finish until the lock is released.
    ASSERT_TRUE(ran.WaitCount(2, kDeadline));
    for (auto id : ran.Values()) {
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(CloudDatabaseTest, NoCallbackRunsOnceTheClientIsGone) {
    // Declared outside the block, so the counter the callbacks refer to outlives the client.
    std::atomic<int> calls{0};
    {
        // Uses the same session as the fixture's app, so it may write to the same player's record.
        auto doomed = backend.NewApp("player");
        auto& db = doomed->GetDatabase("User");
        for (int i = 0; i < 50; ++i) {
            db.UpdateChildren({{base + "/n", i}}, [&](const cloud::Error&) { ++calls; });
            db.GetValue(base, [&](const cloud::Error&, const cloud::DataSnapshot&) { ++calls; });
        }
    }
    // Read once the client's destructor has returned. Anything from 0 to 100 callbacks may have
    // run by then, so the count is compared only with itself later.
    int atDestruction = calls.load();
    // A full round trip on another client gives any stray callback time to show.
    ASSERT_FALSE(Update(app->GetDatabase("User"), {{base + "/after", 1}}));
    EXPECT_EQ(calls.load(), atDestruction);
}

} // namespace
} // namespace cloudtest
