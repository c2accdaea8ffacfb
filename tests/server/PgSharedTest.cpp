// One PostgreSQL store shared by several processes: writes that check before they write, a
// counter many clients move at once, events from one process heard in another, and a process
// killed while it writes. The other processes are forked children with their own connections.
#include "PgSupport.h"
#include "server/Database.h"
#include "server/PgListener.h"
#include "server/PgTree.h"
#include "server/RankingRules.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using server::Database;
using server::Json;
using server::Path;
using server::PgListener;
using server::PgTree;
using server::Subscription;

Path P(const std::string& text) {
    return Path::Parse(text).value();
}

// A forked process that waits for the go, runs `body` and exits with what it returns. Fork
// children before this process starts any thread of its own (a listener, a database's notifier):
// a child forked while another thread holds a lock of the sanitizer's allocator hangs.
class Child {
public:
    explicit Child(const std::function<int()>& body) {
        int go[2];
        if (::pipe(go) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(go[1]);
            char byte = 0;
            const int code = ::read(go[0], &byte, 1) == 1 ? body() : 99;
            ::_exit(code);
        }
        ::close(go[0]);
        go_ = go[1];
    }
    ~Child() {
        if (go_ >= 0) {
            ::close(go_);
        }
        if (pid_ > 0 && !joined_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    void go() {
        char byte = 1;
        ASSERT_EQ(::write(go_, &byte, 1), 1);
    }
    void kill() { ::kill(pid_, SIGKILL); }
    // The exit code; -1 when it did not exit normally.
    int join() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        joined_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool joined_ = false;
};

class PgSharedTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PG();
        name = testsupport::UniqueDbName("shared");
    }

    // A client with its own connection, speaking for process `origin`.
    std::unique_ptr<Database> client(const std::string& origin) const {
        auto db = std::make_unique<Database>(name);
        db->open(std::make_unique<PgTree>(testsupport::PgConninfo(), name, origin));
        return db;
    }

    // Runs `clients` threads in this process, each with its own connection; the sum of what
    // their `body` calls returned.
    int inThreads(int clients, const std::function<int(Database&, int client)>& body) const {
        std::atomic<int> passed{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                auto db = client("p" + std::to_string(::getpid()));
                passed += body(*db, i);
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        return passed;
    }

    std::string name;
};

// Adds one to "counter" with the client's transaction recipe: read, then set over the tag.
bool Increment(Database& db) {
    for (;;) {
        auto read = db.get(P("counter"));
        const int value = read.exists ? read.value.get<int>() : 0;
        auto outcome = db.set(P("counter"), value + 1, read.tag);
        if (!outcome.error) {
            return true;
        }
        if (!outcome.conflict) {
            return false;
        }
    }
}

TEST_F(PgSharedTest, SixteenClientsInTwoProcessesCountEveryTransaction) {
    auto run = [this] {
        return inThreads(8, [](Database& db, int) {
            for (int i = 0; i < 100; ++i) {
                if (!Increment(db)) {
                    return 0;
                }
            }
            return 1;
        });
    };
    Child a(run);
    Child b(run);
    ASSERT_TRUE(a.started() && b.started());
    a.go();
    b.go();
    EXPECT_EQ(a.join(), 8);
    EXPECT_EQ(b.join(), 8);
    EXPECT_EQ(client("check")->get(P("counter")).value, 1600);
}

TEST_F(PgSharedTest, TwoProcessesSettingOneAbsentPathOverItsTagMakeOneWinner) {
    constexpr int kPaths = 40;
    const std::string absent = client("check")->get(P("claims/none")).tag;
    auto run = [&] {
        return inThreads(3, [&](Database& db, int) {
            int wins = 0;
            for (int i = 0; i < kPaths; ++i) {
                auto outcome = db.set(P("claims/c" + std::to_string(i)), ::getpid(), absent);
                if (!outcome.error) {
                    ++wins;
                } else if (!outcome.conflict) {
                    std::fprintf(stderr, "unexpected refusal: %s\n",
                                 outcome.error->message.c_str());
                    return 200; // anything but a conflict is a fault
                }
            }
            return wins;
        });
    };
    Child a(run);
    Child b(run);
    ASSERT_TRUE(a.started() && b.started());
    a.go();
    b.go();
    // A second winner of a claim would have written over the first one's value unseen: the
    // winners' own tally shows it.
    EXPECT_EQ(a.join() + b.join(), kPaths);
    EXPECT_EQ(client("check")->get(P("claims")).value.size(), static_cast<std::size_t>(kPaths));
}

TEST_F(PgSharedTest, TwoProcessesJoiningBoardsOf99MakeEachBoardFull) {
    // Boards of 99 entries: one more joins, the next one finds the board full (and may not
    // push out a better entry), so exactly one joiner per board may pass.
    constexpr int kBoards = 12;
    std::vector<Database::Update> seed;
    for (int b = 0; b < kBoards; ++b) {
        Json board = Json::object();
        for (int e = 0; e < 99; ++e) {
            board["seed" + std::to_string(e)] =
                Json{{"name", "s" + std::to_string(e)}, {"best", 100 + e}};
        }
        seed.emplace_back(P("countryRanking/K" + std::string(1, char('A' + b))), board);
    }
    ASSERT_FALSE(client("seed")->update(seed));

    auto run = [&] {
        return inThreads(3, [&](Database& db, int thread) {
            const std::string uid = "u" + std::to_string(::getpid()) + "t" + std::to_string(thread);
            auto check = server::RankingRules::ForWriter(uid);
            int joined = 0;
            for (int b = 0; b < kBoards; ++b) {
                Path entry = P("countryRanking/K" + std::string(1, char('A' + b)) + "/" + uid);
                auto error = db.update({{entry, Json{{"name", uid}, {"best", 1}}}}, &check);
                if (!error) {
                    ++joined;
                } else if (error->status != 403) {
                    std::fprintf(stderr, "unexpected refusal: %s\n", error->message.c_str());
                    return 200;
                }
            }
            return joined;
        });
    };
    Child a(run);
    Child b(run);
    ASSERT_TRUE(a.started() && b.started());
    a.go();
    b.go();
    EXPECT_EQ(a.join() + b.join(), kBoards);
    auto check = client("check");
    for (int b = 0; b < kBoards; ++b) {
        EXPECT_EQ(check->get(P("countryRanking/K" + std::string(1, char('A' + b)))).value.size(),
                  100u);
    }
}

// This process's side of the events: a database with the process's one LISTEN connection.
struct Listening {
    Listening(const PgSharedTest& test, std::unique_ptr<Database> database, const std::string& name)
        : db(std::move(database)), listener(testsupport::PgConninfo(), "here", {name},
                                            [this, name](const PgListener::Notice& notice) {
                                                if (notice.database == name) {
                                                    db->noticeOutsideWrites(notice.paths);
                                                }
                                            }) {
        (void)test;
    }
    // The next event's value; nullopt when none came within a few seconds.
    static std::optional<Json> Next(Subscription& sub) {
        Subscription::Payload payload;
        if (sub.next(std::chrono::seconds(10), payload) != Subscription::Wait::Event) {
            return std::nullopt;
        }
        return Json::parse(*payload)["value"];
    }
    std::unique_ptr<Database> db;
    PgListener listener;
};

TEST_F(PgSharedTest, AListenerHearsEveryValueWrittenElsewhereWhenTheWriterWaits) {
    int ack[2];
    ASSERT_EQ(::pipe(ack), 0);
    Child writer([&] {
        auto db = client("writer");
        for (int i = 1; i <= 30; ++i) {
            char byte = 0;
            if (db->update({{P("e"), Json{{"n", i}}}}) || ::read(ack[0], &byte, 1) != 1) {
                return 1;
            }
        }
        return 0;
    });
    ASSERT_TRUE(writer.started());
    Listening here(*this, client("here"), name);
    auto sub = here.db->subscribe(P("e"));
    ASSERT_EQ(Listening::Next(*sub), Json()); // nothing there yet
    writer.go();
    for (int i = 1; i <= 30; ++i) {
        auto value = Listening::Next(*sub);
        ASSERT_TRUE(value) << "no event for " << i;
        ASSERT_EQ(*value, (Json{{"n", i}}));
        char byte = 1;
        ASSERT_EQ(::write(ack[1], &byte, 1), 1);
    }
    EXPECT_EQ(writer.join(), 0);
    ::close(ack[0]);
    ::close(ack[1]);
}

TEST_F(PgSharedTest, AFastWriterElsewhereIsHeardInCommitOrderEndingAtItsLastValue) {
    Child writer([&] {
        auto db = client("writer");
        for (int i = 1; i <= 300; ++i) {
            if (db->update({{P("e"), i}})) {
                return 1;
            }
        }
        return 0;
    });
    ASSERT_TRUE(writer.started());
    Listening here(*this, client("here"), name);
    auto sub = here.db->subscribe(P("e"));
    ASSERT_EQ(Listening::Next(*sub), Json());
    writer.go();
    int last = 0;
    while (last < 300) {
        auto value = Listening::Next(*sub);
        ASSERT_TRUE(value) << "the events stopped after " << last;
        ASSERT_GT(value->get<int>(), last); // skipping is allowed, going back is not
        last = value->get<int>();
    }
    EXPECT_EQ(writer.join(), 0);
}

TEST_F(PgSharedTest, AChangeTooLongToNameIsHeardThroughTheMarker) {
    // 300 paths of about 40 bytes cannot be named in one notification.
    Json wide = Json::object();
    std::vector<Database::Update> updates;
    for (int i = 0; i < 300; ++i) {
        const std::string key = "child-with-a-rather-long-name-number-" + std::to_string(i);
        updates.emplace_back(P("m/" + key), i);
    }
    const std::string payload = PgTree::Payload("w", name, [&] {
        std::vector<Path> paths;
        for (const auto& update : updates) {
            paths.push_back(update.first);
        }
        return paths;
    }());
    ASSERT_LT(payload.size(), 8000u);
    auto notice = PgListener::Parse(payload);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->paths.empty()); // the marker: read again what you watch

    Child writer([&] {
        auto error = client("writer")->update(updates);
        if (error) {
            std::fprintf(stderr, "the write failed: %s\n", error->message.c_str());
        }
        return error ? 1 : 0;
    });
    ASSERT_TRUE(writer.started());
    Listening here(*this, client("here"), name);
    auto sub = here.db->subscribe(P("m"));
    auto quiet = here.db->subscribe(P("other"));
    ASSERT_EQ(Listening::Next(*sub), Json());
    ASSERT_EQ(Listening::Next(*quiet), Json());
    writer.go();
    EXPECT_EQ(writer.join(), 0); // an over-long list never aborts the write
    auto value = Listening::Next(*sub);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->size(), 300u);
    EXPECT_EQ((*value)["child-with-a-rather-long-name-number-299"], 299);
    Subscription::Payload none;
    EXPECT_EQ(quiet->take(none), Subscription::Wait::Timeout); // unchanged: no event
}

TEST_F(PgSharedTest, KillingAWritingProcessLosesNoAcknowledgedWriteAndTheOtherServesOn) {
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    Child writer([&] {
        ::close(acks[0]);
        auto db = client("writer");
        for (int i = 0;; ++i) {
            if (db->update({{P("log/w" + std::to_string(i)), i}, {P("last"), i}})) {
                return 1;
            }
            if (::write(acks[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                return 2;
            }
        }
    });
    ASSERT_TRUE(writer.started());
    ::close(acks[1]);
    auto here = client("here");
    writer.go();
    std::vector<int> acknowledged;
    int i = 0;
    while (acknowledged.size() < 40 && ::read(acks[0], &i, sizeof i) == sizeof i) {
        acknowledged.push_back(i);
        ASSERT_FALSE(here->update({{P("mine/h" + std::to_string(i)), i}})); // meanwhile
    }
    writer.kill();
    while (::read(acks[0], &i, sizeof i) == sizeof i) {
        acknowledged.push_back(i);
    }
    ::close(acks[0]);
    EXPECT_EQ(writer.join(), -1);

    const Json log = here->get(P("log")).value;
    for (int n : acknowledged) {
        EXPECT_EQ(log["w" + std::to_string(n)], n) << "acknowledged write " << n << " lost";
    }
    EXPECT_GE(here->get(P("last")).value.get<int>(), acknowledged.back());
    ASSERT_FALSE(here->update({{P("after"), 1}}));
    EXPECT_EQ(client("again")->get(P("after")).value, 1);
}

TEST_F(PgSharedTest, AStoreWhoseConnectionWasCutConnectsAgainAndLosesNothingHalfDone) {
    const std::string tag = testsupport::UniqueDbName("cut");
    auto db = std::make_unique<Database>(name);
    db->open(std::make_unique<PgTree>(testsupport::PgConninfo() + " application_name=" + tag, name,
                                      "here"));
    ASSERT_FALSE(db->update({{P("a"), 1}}));
    auto cut = [&] {
        server::PgConnection admin;
        admin.open(testsupport::PgConninfo());
        auto killed = admin.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE application_name = $1",
                                 {tag});
        ASSERT_EQ(killed.rows(), 1);
    };
    cut();
    // The first write after the cut may fail; it never half-writes, and the next one works.
    (void)db->update({{P("a"), 2}, {P("b"), 2}});
    const Json after = client("check")->get(Path()).value;
    EXPECT_TRUE(after == (Json{{"a", 1}}) || after == (Json{{"a", 2}, {"b", 2}})) << after;
    ASSERT_FALSE(db->update({{P("a"), 3}})) << "the store did not connect again";
    EXPECT_EQ(db->get(P("a")).value, 3);
    cut();
    EXPECT_EQ(db->get(P("a")).value, 3); // a read connects again and succeeds at once
}

} // namespace
