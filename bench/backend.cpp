// The backend as the game reaches it (client -> loopback HTTP -> server -> SQLite), each figure
// beside a raw SQLite transaction writing the same rows in the same run, so they read as ratios.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/Server.h"
#include "services/cloud/App.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Upper bound on waits for a completion or an event. A wait that reaches it returns false instead
// of hanging the run, and several callers turn that into a failed benchmark.
constexpr auto kDeadline = 30s;

// A fresh folder for one store, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X's in place, so the template has to be a writable string.
        // The path is stored only once the folder exists.
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "poptower-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = tmpl;
    }
    ~TempFolder() {
        // The error_code overload reports a failed deletion in `ec`. An exception leaving a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
// Shared by UpdateOf and the raw SQLite loops, so both sides of each ratio handle the same number
// of rows.
constexpr int kPathsPerUpdate = 10;

// Blocks until `count` completions arrived (or the deadline passed).
class Countdown {
public:
    // Notifies under the lock, so the waiter cannot return and destroy this first.
    void Add(int n = 1) {
        std::lock_guard lock(m_);
        done_ += n;
        cv_.notify_all();
    }
    bool Wait(long count) {
        // The predicate is checked before sleeping, so completions that arrived before the call
        // still count. `done_` is a running total, and the result is false only if the deadline
        // passes with fewer than `count`.
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, kDeadline, [&] { return done_ >= count; });
    }
    void Reset() {
        std::lock_guard lock(m_);
        done_ = 0;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    // Guarded by `m_`. Completions may arrive on a different thread from the one that waits.
    long done_ = 0;
};

// One server for the whole run, on a loopback port with its store in a temp folder.
struct Backend {
    // Declared before `server`, so it is destroyed after it: the folder stays on disk until the
    // server that stores its data there is gone.
    TempFolder dir;
    server::Server server;
    // A plain int, because NewClient is called from the benchmark's own thread before any worker
    // threads start.
    int nextClient = 0;

    Backend() {
        server::Server::Options o;
        o.dataDir = dir.path() / "server";
        // Start gives 0 on failure, and the reason is then read from error().
        if (server.Start(o) == 0) {
            throw std::runtime_error("server did not start: " + server.error());
        }
    }

    static Backend& Get() {
        // Built on the first call and kept until the process exits, so later benchmarks share the
        // server, along with whatever earlier ones stored in it.
        static Backend backend;
        return backend;
    }

    // A signed-in client of its own (own data folder, own anonymous player).
    std::unique_ptr<cloud::App> NewClient() {
        // The counter gives every client its own folder, client0, client1 and so on, next to the
        // server's folder, so no two clients share local state.
        auto app = std::make_unique<cloud::App>(cloud::Config{
            server.BaseUrl(), dir.path() / ("client" + std::to_string(nextClient++))});
        Countdown signedIn;
        app->GetAuth().SignInAnonymously([&](const cloud::Error& e, const cloud::User&) {
            if (e) {
                std::fprintf(stderr, "sign-in failed: %s\n", e.ToString().c_str());
            }
            // Signals on failure too, so that a refused sign-in ends the wait at once and not
            // after the full deadline.
            signedIn.Add();
        });
        // Two failures are told apart from success here: no answer in time, and an answer that
        // left no current user. The callback only prints its error, so the empty uid is what
        // reveals the second.
        if (!signedIn.Wait(1) || app->GetAuth().CurrentUid().empty()) {
            throw std::runtime_error("sign-in failed");
        }
        return app;
    }
};

// The baseline: the server's own table layout and settings, written directly.
class RawStore {
public:
    explicit RawStore(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + file.string());
        }
        // Set before any other statement. Benchmarks open several connections on one file, and a
        // connection that finds the file locked now retries for up to 10 seconds before it reports
        // busy.
        sqlite3_busy_timeout(db_, 10000);
        Exec("PRAGMA journal_mode=WAL");
        // In WAL mode, FULL syncs the log at every commit, so the baseline includes the cost of a
        // durable write. A weaker setting would make the raw figures look faster.
        Exec("PRAGMA synchronous=FULL");
        // WITHOUT ROWID keeps the rows in the primary key's own tree, so a range of paths is read
        // in order without a second lookup per row. IF NOT EXISTS lets further connections open
        // the same file.
        Exec(
            "CREATE TABLE IF NOT EXISTS nodes(path TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
            "WITHOUT ROWID");
        // The statements are compiled once and reused, which keeps SQL parsing out of the timed
        // loops. They have to come after CREATE TABLE, since preparing against a missing table
        // fails.
        insert_ = Prepare("INSERT OR REPLACE INTO nodes(path, value) VALUES(?1, ?2)");
        clear_ = Prepare("DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
        select_ = Prepare("SELECT value FROM nodes WHERE path = ?1");
        range_ = Prepare("SELECT path, value FROM nodes WHERE path >= ?1 AND path < ?2");
    }
    ~RawStore() {
        // sqlite3_close refuses to close a connection that still has unfinalized statements, so
        // these go first.
        for (auto* s : {insert_, clear_, select_, range_}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(db_);
    }

    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
        }
    }

    // Replaces the subtree at `path` by one leaf, as a write of a plain value does.
    void Put(const std::string& path, const std::string& value) {
        // '0' is the character right after '/' in ASCII, so the half-open range from "path/" to
        // "path0" holds exactly the rows below `path`. For "users/u" it covers "users/u/v" but not
        // "users/u1", which sorts after "users/u0".
        Bind(clear_, path + "/", path + "0");
        Step(clear_);
        // The range leaves out `path` itself, so an older leaf there is replaced by this insert.
        // Callers wrap Put in BEGIN and COMMIT; without that the delete and the insert would each
        // commit, and sync, on their own.
        Bind(insert_, path, value);
        Step(insert_);
    }

    // Every row below `path`, as a read of a branch does.
    std::size_t ReadRange(const std::string& path) {
        // Same bounds as in Put. Summing the sizes of both columns gives the scan a result that
        // depends on every row: the row "users/u/wide/k0" with value "0" adds 15 + 1 = 16 bytes.
        Bind(range_, path + "/", path + "0");
        std::size_t bytes = 0;
        while (sqlite3_step(range_) == SQLITE_ROW) {
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(range_, 0)) +
                     static_cast<std::size_t>(sqlite3_column_bytes(range_, 1));
        }
        // A statement that has been stepped must be reset before it can be bound again. The reset
        // also ends the read it was holding open.
        sqlite3_reset(range_);
        return bytes;
    }

    std::string Read(const std::string& path) {
        sqlite3_bind_text(select_, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
        std::string out;
        if (sqlite3_step(select_) == SQLITE_ROW) {
            // Copied into `out` before the reset below, which invalidates SQLite's pointer. A
            // missing row leaves `out` empty, and BM_SqliteCounter takes that as zero.
            out = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        }
        sqlite3_reset(select_);
        return out;
    }

private:
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        return s;
    }
    static void Bind(sqlite3_stmt* s, const std::string& a, const std::string& b) {
        // SQLITE_TRANSIENT makes SQLite take its own copy. Put and ReadRange pass temporaries that
        // are gone by the time the statement is stepped.
        sqlite3_bind_text(s, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    void Step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        // Reset before the result is checked, so the statement can be used again whether or not
        // the step succeeded.
        sqlite3_reset(s);
        // Only DONE counts as success, so Step suits statements that return no rows. The reading
        // methods step for themselves.
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* range_ = nullptr;
};

// Builds one update that maps full paths to numbers. With n = 3 it sets base/field0 to 3,
// base/field1 to 4 and so on up to base/field9 = 12, so raising n changes every value in the
// record.
json UpdateOf(const std::string& base, long n) {
    json updates = json::object();
    for (int k = 0; k < kPathsPerUpdate; ++k) {
        updates[base + "/field" + std::to_string(k)] = n + k;
    }
    return updates;
}

// ---- read ------------------------------------------------------------------

// One read of a small record: the round trip the other figures build on.
void BM_ReadLatency(benchmark::State& state) {
    auto app = Backend::Get().NewClient();
    auto& db = app->GetDatabase("User");
    const std::string base = "users/" + app->GetAuth().CurrentUid() + "/bench";
    {
        Countdown seeded;
        db.UpdateChildren(UpdateOf(base, 0), [&](const cloud::Error&) { seeded.Add(); });
        // The record has to be stored before the loop starts, or the first reads would find
        // nothing. Waiting also keeps `seeded` alive until the callback has used it.
        seeded.Wait(1);
    }
    for (auto _ : state) {
        // A new countdown for each iteration keeps exactly one read in flight, so the time per
        // iteration is the time of one round trip.
        Countdown done;
        db.GetValue(base, [&](const cloud::Error& e, const cloud::DataSnapshot& s) {
            // A missing record counts as an error too, otherwise the benchmark could time empty
            // answers.
            if (e || !s.Exists()) {
                state.SkipWithError("read failed");
            }
            done.Add();
        });
        done.Wait(1);
    }
    state.SetItemsProcessed(state.iterations());
}

// The same rows read straight from SQLite.
void BM_SqliteRead(benchmark::State& state) {
    TempFolder dir;
    RawStore store(dir.path() / "raw.db");
    // One transaction for all the seed rows. Otherwise every statement inside Put would commit
    // separately.
    store.Exec("BEGIN IMMEDIATE");
    for (int k = 0; k < kPathsPerUpdate; ++k) {
        store.Put("users/u/bench/field" + std::to_string(k), std::to_string(k));
    }
    store.Exec("COMMIT");
    for (auto _ : state) {
        // Ten lookups by key make one iteration, so an item here is a whole ten-field record, as
        // in BM_ReadLatency.
        for (int k = 0; k < kPathsPerUpdate; ++k) {
            benchmark::DoNotOptimize(store.Read("users/u/bench/field" + std::to_string(k)));
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- multi-path update -----------------------------------------------------

// One update of 10 paths at a time: the latency of a save.
void BM_UpdateLatency(benchmark::State& state) {
    auto app = Backend::Get().NewClient();
    auto& db = app->GetDatabase("User");
    const std::string base = "users/" + app->GetAuth().CurrentUid() + "/bench";
    long n = 0;
    for (auto _ : state) {
        Countdown done;
        // `n++` gives every save new values, so no update repeats what is already stored.
        db.UpdateChildren(UpdateOf(base, n++), [&](const cloud::Error& e) {
            if (e) {
                state.SkipWithError(e.ToString().c_str());
            }
            done.Add();
        });
        done.Wait(1);
    }
    state.SetItemsProcessed(state.iterations());
}

// Many updates in flight from one client: how many saves a second it sustains.
void BM_UpdateThroughput(benchmark::State& state) {
    const long inFlight = state.range(0);
    auto app = Backend::Get().NewClient();
    auto& db = app->GetDatabase("User");
    const std::string base = "users/" + app->GetAuth().CurrentUid() + "/bench";
    long n = 0;
    for (auto _ : state) {
        Countdown done;
        for (long i = 0; i < inFlight; ++i) {
            // The index is appended to the last path segment, giving bench0, bench1 and so on.
            // Updates in the same batch therefore write separate records and do not overlap.
            db.UpdateChildren(UpdateOf(base + std::to_string(i), n++),
                              [&](const cloud::Error&) { done.Add(); });
        }
        // Waits for the entire batch before the next one is sent, so the load comes in bursts of
        // `inFlight` and not as a sliding window.
        done.Wait(inFlight);
    }
    // Items are updates, not batches: with an argument of 16, each iteration counts 16.
    state.SetItemsProcessed(state.iterations() * inFlight);
}

// The same 10 rows in one SQLite transaction, on the server's table and settings.
void BM_SqliteUpdate(benchmark::State& state) {
    TempFolder dir;
    RawStore store(dir.path() / "raw.db");
    long n = 0;
    for (auto _ : state) {
        store.Exec("BEGIN IMMEDIATE");
        for (int k = 0; k < kPathsPerUpdate; ++k) {
            // The same n + k values that UpdateOf writes, but as fixed paths in a private database
            // file.
            store.Put("users/u/bench/field" + std::to_string(k), std::to_string(n + k));
        }
        store.Exec("COMMIT");
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- transactions under contention ---------------------------------------------

// N clients increment one counter with transactions; items are commits.
void BM_TransactionContention(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    constexpr int kEach = 20;
    std::vector<std::unique_ptr<cloud::App>> apps;
    for (int c = 0; c < clients; ++c) {
        apps.push_back(Backend::Get().NewClient());
    }
    // Gives each client count its own counter: 1, 4 and 16 clients use countryScore/BB,
    // countryScore/BE and countryScore/BQ. A run therefore does not continue a score left by a run
    // with a different count.
    const std::string path =
        "countryScore/B" + std::string(1, static_cast<char>('A' + clients % 26));
    // Atomic, because the callbacks of several clients may update these at the same time.
    std::atomic<long> runs{0};
    std::atomic<long> failed{0};
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                // Every thread works through its own client, so the clients compete at the server
                // and not inside one shared App.
                auto& ranking = apps[c]->GetDatabase("Ranking");
                for (int i = 0; i < kEach; ++i) {
                    Countdown one;
                    ranking.RunTransaction(
                        path,
                        [&](cloud::MutableData& d) {
                            // Counts every call of the update function, including repeats after a
                            // conflict. Divided by the commits this gives runs_per_commit: 120
                            // calls for 80 commits would be 1.5, and 1.0 means nothing was run
                            // again.
                            ++runs;
                            long long v = 0;
                            // A record that is missing or has another shape counts as 0, so the
                            // first transaction stores "1". The score is kept as a string, hence
                            // the conversion both ways.
                            if (d.Value().is_object() && d.Value().contains("score")) {
                                v = std::stoll(d.Value()["score"].get<std::string>());
                            }
                            d.SetValue({{"score", std::to_string(v + 1)}});
                            return cloud::TransactionResult::Commit;
                        },
                        [&](const cloud::Error&, bool committed, const cloud::DataSnapshot&) {
                            if (!committed) {
                                ++failed;
                            }
                            one.Add();
                        });
                    // The next transaction starts only after this one has reported its outcome, so
                    // each client has at most one under way. It also keeps `one` alive for the
                    // callback.
                    one.Wait(1);
                }
            });
        }
        for (auto& t : threads) {
            t.join();
        }
    }
    // Each client runs kEach transactions per iteration, so four clients account for 4 x 20 = 80.
    // The ones that did not commit are shown separately as gave_up.
    const double commits = static_cast<double>(state.iterations()) * clients * kEach;
    state.SetItemsProcessed(static_cast<long>(commits));
    state.counters["runs_per_commit"] = static_cast<double>(runs.load()) / commits;
    state.counters["gave_up"] = static_cast<double>(failed.load());
}

// N threads, each with its own connection, increment one row in SQLite transactions.
void BM_SqliteCounter(benchmark::State& state) {
    const int threadsCount = static_cast<int>(state.range(0));
    constexpr int kEach = 20;
    TempFolder dir;
    std::vector<std::unique_ptr<RawStore>> stores;
    for (int t = 0; t < threadsCount; ++t) {
        // Opened before the timed loop, one per thread, because a prepared statement holds the
        // bindings and position of a single user.
        stores.push_back(std::make_unique<RawStore>(dir.path() / "raw.db"));
    }
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int t = 0; t < threadsCount; ++t) {
            threads.emplace_back([&, t] {
                RawStore& s = *stores[t];
                for (int i = 0; i < kEach; ++i) {
                    // IMMEDIATE takes the write lock before the read. Two threads therefore cannot
                    // read the same value and lose an increment; the second waits, within the busy
                    // timeout, until the first has committed.
                    s.Exec("BEGIN IMMEDIATE");
                    std::string v = s.Read("countryScore/KR/score");
                    // An empty string means the row does not exist yet, so the first increment
                    // writes 1.
                    s.Put("countryScore/KR/score",
                          std::to_string((v.empty() ? 0 : std::stoll(v)) + 1));
                    s.Exec("COMMIT");
                }
            });
        }
        for (auto& t : threads) {
            t.join();
        }
    }
    state.SetItemsProcessed(state.iterations() * threadsCount * kEach);
}

// ---- listener notification ---------------------------------------------------

// One client writes, another client's listener hears it: write call to event.
void BM_ListenerLatency(benchmark::State& state) {
    // Two separate clients, so a write has to travel through the server to be heard. With a single
    // client the event could come from its own local state.
    auto writer = Backend::Get().NewClient();
    auto reader = Backend::Get().NewClient();
    const std::string path = "users/" + writer->GetAuth().CurrentUid() + "/building/bench";
    std::mutex m;
    std::condition_variable cv;
    // Guarded by `m`. It starts as null, which does not equal 0, so the first wait cannot end
    // before an event has delivered the value 0.
    json last;
    auto id =
        reader->GetDatabase("User").AddValueListener(path, {[&](const cloud::DataSnapshot& s) {
                                                                {
                                                                    // The inner scope releases the lock before
                                                                    // notify_all, so the woken thread does not run
                                                                    // straight into a mutex that is still held.
                                                                    std::lock_guard lock(m);
                                                                    last = s.Value();
                                                                }
                                                                cv.notify_all();
                                                            },
                                                            nullptr});
    long n = 0;
    {
        // Wait for the first event so the stream is open before timing.
        std::unique_lock lock(m);
        writer->GetDatabase("User").SetValue(path, n, nullptr);
        cv.wait_for(lock, kDeadline, [&] { return last == n; });
    }
    for (auto _ : state) {
        // Each write carries a new number, so a late event from an earlier write cannot satisfy
        // the wait.
        ++n;
        writer->GetDatabase("User").SetValue(path, n, nullptr);
        // Locked only after the write call. If the event has already arrived by then, the
        // predicate is true at once and nothing is missed.
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, kDeadline, [&] { return last == n; })) {
            state.SkipWithError("no event before the deadline");
            break;
        }
    }
    // Removed while the mutex, the condition variable and `last` still exist, since the callback
    // refers to all three.
    reader->GetDatabase("User").RemoveValueListener(id);
    state.SetItemsProcessed(state.iterations());
}

// The row that write touches, in one SQLite transaction.
void BM_SqliteSingleWrite(benchmark::State& state) {
    TempFolder dir;
    RawStore store(dir.path() / "raw.db");
    long n = 0;
    for (auto _ : state) {
        store.Exec("BEGIN IMMEDIATE");
        store.Put("users/u/building/bench", std::to_string(n++));
        store.Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations());
}

// The work happens on server and client threads while the benchmark thread sleeps, so its CPU time
// would say little. UseRealTime makes the wall clock decide both the iteration count and the
// rates. Each backend figure is registered next to its SQLite counterpart, so they appear
// together.
BENCHMARK(BM_ReadLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteRead)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateThroughput)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);
// One client gives the cost without contention, against which the runs with 4 and 16 can be read.
BENCHMARK(BM_TransactionContention)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCounter)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListenerLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteSingleWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- a standalone server under many connections ------------------------------

// The server as poptower-server runs it (pools of the machine's size), spoken to over plain
// keep-alive sockets, one per connection, so the figures are the server's and not a client
// library's.
struct Standalone {
    // Declared before `server` for the same reason as in Backend: the folder must outlive the
    // server's store.
    TempFolder dir;
    server::Server server;

    Standalone() {
        server::Server::Options o;
        o.dataDir = dir.path() / "server";
        o.ioThreads = 0;
        o.storeThreads = 0;
        o.signInsPerMinute = 0;
        // The limits from here on have to exceed the largest load below. A record of 100000 keys
        // at about 15 bytes per key (`,"k12345":12345`) is roughly 1.5 MB of JSON, which fits in 4
        // MiB.
        o.maxBodyBytes = 4 * 1024 * 1024;
        o.maxBodyKeys = 200000;
        o.maxChildren = 200000;
        // BM_IdleStreams opens 8000 streams with one player's token, so the limit per player
        // matters as much as the total.
        o.maxStreamsPerPlayer = 100000;
        o.maxAnonymousStreams = 100000;
        o.maxStreams = 100000;
        o.maxConnections = 100000;
        if (server.Start(o) == 0) {
            throw std::runtime_error("server did not start: " + server.error());
        }
    }
    static Standalone& Get() {
        // A second server besides Backend's, started only when a benchmark first asks for it.
        static Standalone backend;
        return backend;
    }
};

class Socket {
public:
    explicit Socket(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Without TCP_NODELAY the kernel may hold back a small segment until earlier data is
        // acknowledged, and that delay would show up as server latency.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Thirty seconds and no microseconds. A recv that waits longer fails, and Fill turns that
        // into an exception instead of blocking forever.
        timeval timeout{30, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            throw std::runtime_error("connect failed");
        }
    }
    ~Socket() { ::close(fd_); }
    // The object owns the descriptor. A copy would close the same number a second time, perhaps
    // after it had been given to another socket.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

    void Send(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            // send may accept only part of the text, so the loop continues from where it stopped.
            // MSG_NOSIGNAL turns a closed connection into an error return; otherwise SIGPIPE would
            // end the process.
            ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                throw std::runtime_error("send failed");
            }
            sent += static_cast<std::size_t>(n);
        }
    }
    // One answer with a Content-Length: its body.
    std::string Answer() {
        std::size_t headerEnd;
        // Reads until the blank line after the headers is in the buffer. Bytes left over from an
        // earlier receive are looked at first.
        while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
            Fill();
        }
        std::size_t at = buffer_.find("Content-Length: ");
        // A match beyond the header end belongs to the body, so the lower-case spelling is tried
        // instead. Both spellings are 16 characters long with the colon and space, which is the
        // offset used to reach the number.
        if (at == std::string::npos || at > headerEnd) {
            at = buffer_.find("content-length: ");
        }
        std::size_t length = std::strtoul(buffer_.c_str() + at + 16, nullptr, 10);
        // The 4 is the blank line itself. With headers ending at 100 and a length of 20, the
        // answer is complete once 124 bytes are buffered.
        while (buffer_.size() < headerEnd + 4 + length) {
            Fill();
        }
        if (buffer_.compare(0, 12, "HTTP/1.1 200") != 0) {
            throw std::runtime_error("not 200: " + buffer_.substr(0, 200));
        }
        std::string body = buffer_.substr(headerEnd + 4, length);
        // Removes only this answer. Anything received after it stays buffered for the next call.
        buffer_.erase(0, headerEnd + 4 + length);
        return body;
    }
    // Appends whatever a single recv delivers, up to 64 KiB. Zero means the peer closed, and a
    // negative result is an error or the receive timeout; both throw. BM_IdleStreams calls it
    // directly, to wait for the first bytes of a stream.
    void Fill() {
        char chunk[65536];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            throw std::runtime_error("connection closed");
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }

private:
    int fd_ = -1;
    // Bytes received but not yet handed out by Answer.
    std::string buffer_;
};

struct Player {
    std::string uid;
    std::string token;
};

std::string Post(const std::string& target, const std::string& body, const std::string& token) {
    // HTTP/1.1 keeps the connection open by default, so the socket serves many requests, and
    // Content-Length tells the server where each body ends. The target and token are inserted as
    // they are, without escaping.
    return "POST " + target + " HTTP/1.1\r\nHost: b\r\nAuthorization: Bearer " + token +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}
std::string Get(const std::string& target, const std::string& token) {
    return "GET " + target + " HTTP/1.1\r\nHost: b\r\nAuthorization: Bearer " + token + "\r\n\r\n";
}

// Sends an empty token, since there is none yet. The answer is read in full, so the same socket is
// ready for the player's next request.
Player SignIn(Socket& socket) {
    socket.Send(Post("/auth/anonymous", "{}", ""));
    json answer = json::parse(socket.Answer());
    return {answer["uid"], answer["accessToken"]};
}

double Percentile(std::vector<double>& samples, double p) {
    // Without this check, size() - 1 would wrap around for an empty vector.
    if (samples.empty()) {
        return 0;
    }
    // Sorts the caller's vector in place, then takes the sample at the rounded-down position
    // without interpolating. For 200 samples and p = 0.99 the index is 0.99 x 199 = 197.01, so
    // 197, the 198th smallest.
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))];
}

// Runs `body(thread, i)` `each` times on each of `threads` threads at once: every call's
// latency in microseconds.
std::vector<double> TimedThreads(int threads, int each, const std::function<void(int, int)>& body) {
    std::vector<double> latencies;
    std::mutex latencyMutex;
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        // `t` is captured by value, because the loop changes it while the threads start. `body`
        // runs on all threads at once, so it should touch only what belongs to its own thread
        // number.
        running.emplace_back([&, t] {
            std::vector<double> mine;
            for (int i = 0; i < each; ++i) {
                auto start = std::chrono::steady_clock::now();
                body(t, i);
                mine.push_back(std::chrono::duration<double, std::micro>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
            }
            // Each thread collects into its own vector and takes the lock once at the end, so
            // waiting for the mutex is in none of the measured calls.
            std::lock_guard lock(latencyMutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : running) {
        t.join();
    }
    return latencies;
}

// N connections, each its own signed-in player, each sending one request after another:
// requests a second and the 99th-percentile latency. `write` picks a one-value write over a
// read of the player's own small record.
void RunConnections(benchmark::State& state, bool write) {
    const int connections = static_cast<int>(state.range(0));
    const int port = Standalone::Get().server.Port();
    std::vector<std::unique_ptr<Socket>> sockets;
    std::vector<Player> players;
    for (int c = 0; c < connections; ++c) {
        sockets.push_back(std::make_unique<Socket>(port));
        players.push_back(SignIn(*sockets.back()));
        // Stores a first value, so that the read variant finds a record. The nested braces become
        // the object {"updates":{"users/<uid>/v":0}}.
        sockets.back()->Send(
            Post("/db/user/update",
                 json{{"updates", {{"users/" + players.back().uid + "/v", 0}}}}.dump(),
                 players.back().token));
        sockets.back()->Answer();
    }
    // Splits about 4000 requests over the connections, with at least 20 each for a usable
    // percentile: 1 connection sends 4000, 16 send 250 each, and 256 send 20 each, 5120 in all.
    const int each = std::max(20, 4000 / connections);
    std::vector<double> latencies;
    for (auto _ : state) {
        // Thread c uses only socket c and player c, so neither needs a lock.
        auto run = TimedThreads(connections, each, [&](int c, int i) {
            const std::string own = "users/" + players[c].uid;
            sockets[c]->Send(
                write ? Post("/db/user/update",
                             "{\"updates\":{\"" + own + "/v\":" + std::to_string(i) + "}}",
                             players[c].token)
                      : Get("/db/user?path=" + own, players[c].token));
            // Waiting for the answer keeps one request in flight per connection, so each sample
            // covers one full request.
            sockets[c]->Answer();
        });
        latencies.insert(latencies.end(), run.begin(), run.end());
    }
    state.SetItemsProcessed(state.iterations() * connections * each);
    // Taken over the samples of all iterations together, after the loop, so the sort is not timed.
    state.counters["p99_us"] = Percentile(latencies, 0.99);
}

void BM_SignedInRead(benchmark::State& state) {
    RunConnections(state, false);
}
void BM_OneValueWrite(benchmark::State& state) {
    RunConnections(state, true);
}

// The same work on raw SQLite, a connection per thread: a one-row read, a one-row write
// transaction.
void RunSqliteThreads(benchmark::State& state, bool write) {
    const int threadsCount = static_cast<int>(state.range(0));
    TempFolder dir;
    std::vector<std::unique_ptr<RawStore>> stores;
    for (int t = 0; t < threadsCount; ++t) {
        stores.push_back(std::make_unique<RawStore>(dir.path() / "raw.db"));
    }
    // The first connection seeds a row for every thread. The others open the same file, so they
    // see the rows once this commits.
    stores[0]->Exec("BEGIN IMMEDIATE");
    for (int t = 0; t < threadsCount; ++t) {
        stores[0]->Put("users/u" + std::to_string(t) + "/v", "0");
    }
    stores[0]->Exec("COMMIT");
    // The same formula as in RunConnections, so both sides make the same number of calls for each
    // argument.
    const int each = std::max(20, 4000 / threadsCount);
    std::vector<double> latencies;
    for (auto _ : state) {
        auto run = TimedThreads(threadsCount, each, [&](int t, int i) {
            RawStore& s = *stores[t];
            const std::string path = "users/u" + std::to_string(t) + "/v";
            if (write) {
                // SQLite allows one writer at a time, so with many threads a sample includes the
                // wait for the others' commits.
                s.Exec("BEGIN IMMEDIATE");
                s.Put(path, std::to_string(i));
                s.Exec("COMMIT");
            } else {
                benchmark::DoNotOptimize(s.Read(path));
            }
        });
        latencies.insert(latencies.end(), run.begin(), run.end());
    }
    state.SetItemsProcessed(state.iterations() * threadsCount * each);
    state.counters["p99_us"] = Percentile(latencies, 0.99);
}

void BM_SqliteOneRowRead(benchmark::State& state) {
    RunSqliteThreads(state, false);
}
void BM_SqliteOneRowWrite(benchmark::State& state) {
    RunSqliteThreads(state, true);
}

// ---- wide records ----------------------------------------------------------

std::string WideBody(const std::string& path, long keys, long salt) {
    // Builds the JSON text by hand for one path holding a whole object. With keys = 2 and salt = 5
    // the value is {"k0":5,"k1":6}; the three braces opened here are closed at the end.
    std::string body = "{\"updates\":{\"" + path + "\":{";
    for (long i = 0; i < keys; ++i) {
        body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i + salt);
    }
    return body + "}}}";
}

// Storing a record of N keys whole; items are keys, so per-key costs compare across N.
void BM_WideStore(benchmark::State& state) {
    const long keys = state.range(0);
    Socket socket(Standalone::Get().server.Port());
    Player p = SignIn(socket);
    long salt = 0;
    for (auto _ : state) {
        // Building the text for 100000 keys would otherwise be timed along with the request. The
        // rising salt changes every value, so no store repeats the one before it.
        state.PauseTiming();
        std::string request =
            Post("/db/user/update", WideBody("users/" + p.uid + "/wide", keys, salt++), p.token);
        state.ResumeTiming();
        socket.Send(request);
        socket.Answer();
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

// The record is stored once before the loop, so only reads are timed. Items are keys, as in
// BM_WideStore, which makes the two rates comparable.
void BM_WideRead(benchmark::State& state) {
    const long keys = state.range(0);
    Socket socket(Standalone::Get().server.Port());
    Player p = SignIn(socket);
    const std::string wide = "users/" + p.uid + "/wide";
    socket.Send(Post("/db/user/update", WideBody(wide, keys, 0), p.token));
    socket.Answer();
    for (auto _ : state) {
        socket.Send(Get("/db/user?path=" + wide, p.token));
        benchmark::DoNotOptimize(socket.Answer());
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

// 400 listeners on a record of N keys, one key changes: until every listener has the
// whole new record. Items are keys delivered (keys x listeners).
void BM_WideFanOut(benchmark::State& state) {
    const long keys = state.range(0);
    constexpr int kListeners = 400;
    const int port = Standalone::Get().server.Port();
    Socket socket(port);
    Player p = SignIn(socket);
    const std::string wide = "users/" + p.uid + "/wide";
    socket.Send(Post("/db/user/update", WideBody(wide, keys, 0), p.token));
    socket.Answer();
    socket.Send(Get("/db/user?path=" + wide, p.token));
    // The size of the record as a plain read returns it, used below as the number of bytes each
    // listener must receive. The updates turn k1 from 1 into -1, -2 and so on, so the record does
    // not get shorter than this.
    const std::size_t recordBytes = socket.Answer().size();
    std::vector<std::unique_ptr<Socket>> listeners;
    std::vector<std::size_t> received(kListeners, 0);
    std::vector<pollfd> fds;
    for (int i = 0; i < kListeners; ++i) {
        listeners.push_back(std::make_unique<Socket>(port));
        listeners.back()->Send(Get("/db/user/listen?path=" + wide, p.token));
        // `fds`, `listeners` and `received` share one index, which drainUntil relies on.
        fds.push_back(pollfd{listeners.back()->fd(), POLLIN, 0});
    }
    // One buffer for all listeners: the bytes are only counted, and their content is dropped.
    char chunk[1 << 16];
    // Reads every listener until each has `target` more bytes than at the call.
    auto drainUntil = [&](std::size_t target) {
        std::vector<std::size_t> goal(kListeners);
        for (int i = 0; i < kListeners; ++i) {
            // Goals build on what has been counted so far: a listener at 5000 bytes with a target
            // of 1000 is done at 6000.
            goal[i] = received[i] + target;
        }
        int waiting = kListeners;
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (waiting > 0 && std::chrono::steady_clock::now() < deadline) {
            ::poll(fds.data(), fds.size(), 100);
            // Counted afresh on every pass over all listeners, including those with nothing to
            // read this time. poll returns after at most 100 ms, so the deadline is checked even
            // when no data comes.
            waiting = 0;
            for (int i = 0; i < kListeners; ++i) {
                if (fds[i].revents & POLLIN) {
                    // MSG_DONTWAIT keeps one socket from holding up the rest. Listeners that have
                    // reached their goal are still read, so their data does not pile up.
                    ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, MSG_DONTWAIT);
                    if (n > 0) {
                        received[i] += static_cast<std::size_t>(n);
                    }
                }
                waiting += received[i] < goal[i] ? 1 : 0;
            }
        }
        return waiting == 0;
    };
    // Takes in each listener's first copy of the record before timing starts, which also shows
    // that all 400 are subscribed before the first change.
    if (!drainUntil(recordBytes)) {
        state.SkipWithError("listeners did not get the record");
        return;
    }
    long n = 0;
    for (auto _ : state) {
        // The negative counter differs from the stored 1 and from every earlier update, so each
        // write is a real change.
        socket.Send(Post("/db/user/update",
                         "{\"updates\":{\"" + wide + "/k1\":" + std::to_string(-(++n)) + "}}",
                         p.token));
        socket.Answer();
        if (!drainUntil(recordBytes)) {
            state.SkipWithError("listeners did not hear the change");
            break;
        }
    }
    // With 1000 keys, one change delivers 1000 x 400 = 400000 items.
    state.SetItemsProcessed(state.iterations() * keys * kListeners);
}

// Raw SQLite: N rows in one transaction, and N rows read by range.
void BM_SqliteWideStore(benchmark::State& state) {
    const long keys = state.range(0);
    TempFolder dir;
    RawStore store(dir.path() / "raw.db");
    long salt = 0;
    for (auto _ : state) {
        store.Exec("BEGIN IMMEDIATE");
        // Clears the table inside the same transaction, so every iteration inserts into an empty
        // one and replaces the record as a single commit.
        store.Exec("DELETE FROM nodes");
        for (long i = 0; i < keys; ++i) {
            store.Put("users/u/wide/k" + std::to_string(i), std::to_string(i + salt));
        }
        store.Exec("COMMIT");
        ++salt;
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

void BM_SqliteWideRead(benchmark::State& state) {
    const long keys = state.range(0);
    TempFolder dir;
    RawStore store(dir.path() / "raw.db");
    store.Exec("BEGIN IMMEDIATE");
    for (long i = 0; i < keys; ++i) {
        store.Put("users/u/wide/k" + std::to_string(i), std::to_string(i));
    }
    store.Exec("COMMIT");
    for (auto _ : state) {
        // A single range scan returns all the rows, the counterpart of reading the whole branch
        // with one request.
        benchmark::DoNotOptimize(store.ReadRange("users/u/wide"));
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

// ---- idle streams ----------------------------------------------------------

// Bytes the heap hands out now, and the process's resident set: the first says what the
// streams hold, the second what the machine gives for them.
std::size_t HeapBytes() {
    // mallinfo2 has size_t fields, so the count does not overflow on large heaps as the int fields
    // of mallinfo would.
    return mallinfo2().uordblks;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with position 0 tests only the start of the line. The 6 skips "VmRSS:", and strtol
        // then passes over the blanks and stops at the unit, so "VmRSS:   1234 kB" gives 1234.
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    // Reached when no such line was found; the caller then sees no growth and leaves out the
    // resident figure.
    return 0;
}

// N idle event streams held open: the memory they take, as streams per GB. The server runs in
// this process; the client sockets' own memory is small and counted with it, the kernel's
// socket buffers are not.
void BM_IdleStreams(benchmark::State& state) {
    // Both ends of each connection are in this process, so 8000 streams take about 16000
    // descriptors, and the open-file limit has to allow that.
    const int streams = static_cast<int>(state.range(0));
    const int port = Standalone::Get().server.Port();
    for (auto _ : state) {
        Socket first(port);
        Player p = SignIn(first);
        // Measured after the server has started and the player has signed in, so their memory is
        // not charged to the streams.
        const std::size_t heapBefore = HeapBytes();
        const long residentBefore = ResidentKiB();
        std::vector<std::unique_ptr<Socket>> open;
        // Sizes the pointer array once, so that growing it leaves no freed blocks behind during
        // the measurement.
        open.reserve(static_cast<std::size_t>(streams));
        for (int i = 0; i < streams; ++i) {
            open.push_back(std::make_unique<Socket>(port));
            // The streams are spread over 16 paths, s0 to s15, so 8000 streams put 500 listeners
            // on each.
            open.back()->Send(Get(
                "/db/user/listen?path=users/" + p.uid + "/s" + std::to_string(i % 16), p.token));
        }
        for (auto& s : open) {
            // Blocks until the server has sent something on the stream. Measuring earlier could
            // miss streams it had not set up yet.
            s->Fill(); // the first event
        }
        const double heapPerStream =
            static_cast<double>(HeapBytes() - heapBefore) / static_cast<double>(streams);
        const double residentPerStream = static_cast<double>(ResidentKiB() - residentBefore) *
                                         1024.0 / static_cast<double>(streams);
        state.counters["heap_bytes_per_stream"] = heapPerStream;
        // A GB is 1e9 bytes here: 2000 bytes per stream would give 500000 streams. The lower bound
        // of 1 avoids a division by zero.
        state.counters["streams_per_GB_heap"] = 1e9 / std::max(1.0, heapPerStream);
        if (residentPerStream > 0) { // the heap may reuse what earlier figures freed
            state.counters["streams_per_GB_resident"] = 1e9 / residentPerStream;
        }
    }
}

BENCHMARK(BM_SignedInRead)->Arg(1)->Arg(16)->Arg(256)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOneRowRead)
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneValueWrite)
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOneRowWrite)
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The two sizes are a factor of 100 apart. Since items are keys, a per-key cost that grows with
// the record shows up as a lower rate at 100000.
BENCHMARK(BM_WideStore)->Arg(1000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteWideStore)->Arg(1000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideRead)->Arg(1000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteWideRead)->Arg(1000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideFanOut)->Arg(1000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
// Fixed at one iteration. The library would otherwise repeat the body to choose a count, and later
// passes could reuse memory freed by earlier ones, which would distort the growth being measured.
BENCHMARK(BM_IdleStreams)->Arg(8000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
