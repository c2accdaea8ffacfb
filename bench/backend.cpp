// The backend as the game reaches it (client -> loopback HTTP -> server -> SQLite), each figure
// beside a raw SQLite transaction writing the same rows in the same run, so they read as ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

constexpr auto kDeadline = 30s;

// A fresh folder for one store, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "poptower-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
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
    long done_ = 0;
};

// One server for the whole run, on a loopback port with its store in a temp folder.
struct Backend {
    TempFolder dir;
    server::Server server;
    int nextClient = 0;

    Backend() {
        server::Server::Options o;
        o.dataDir = dir.path() / "server";
        if (server.Start(o) == 0) {
            throw std::runtime_error("server did not start: " + server.error());
        }
    }

    static Backend& Get() {
        static Backend backend;
        return backend;
    }

    // A signed-in client of its own (own data folder, own anonymous player).
    std::unique_ptr<cloud::App> NewClient() {
        auto app = std::make_unique<cloud::App>(cloud::Config{
            server.BaseUrl(), dir.path() / ("client" + std::to_string(nextClient++))});
        Countdown signedIn;
        app->GetAuth().SignInAnonymously([&](const cloud::Error& e, const cloud::User&) {
            if (e) {
                std::fprintf(stderr, "sign-in failed: %s\n", e.ToString().c_str());
            }
            signedIn.Add();
        });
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
        sqlite3_busy_timeout(db_, 10000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec(
            "CREATE TABLE IF NOT EXISTS nodes(path TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
            "WITHOUT ROWID");
        insert_ = Prepare("INSERT OR REPLACE INTO nodes(path, value) VALUES(?1, ?2)");
        clear_ = Prepare("DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
        select_ = Prepare("SELECT value FROM nodes WHERE path = ?1");
    }
    ~RawStore() {
        for (auto* s : {insert_, clear_, select_}) {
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
        Bind(clear_, path + "/", path + "0");
        Step(clear_);
        Bind(insert_, path, value);
        Step(insert_);
    }

    std::string Read(const std::string& path) {
        sqlite3_bind_text(select_, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
        std::string out;
        if (sqlite3_step(select_) == SQLITE_ROW) {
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
        sqlite3_bind_text(s, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    void Step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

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
        seeded.Wait(1);
    }
    for (auto _ : state) {
        Countdown done;
        db.GetValue(base, [&](const cloud::Error& e, const cloud::DataSnapshot& s) {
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
    store.Exec("BEGIN IMMEDIATE");
    for (int k = 0; k < kPathsPerUpdate; ++k) {
        store.Put("users/u/bench/field" + std::to_string(k), std::to_string(k));
    }
    store.Exec("COMMIT");
    for (auto _ : state) {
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
            db.UpdateChildren(UpdateOf(base + std::to_string(i), n++),
                              [&](const cloud::Error&) { done.Add(); });
        }
        done.Wait(inFlight);
    }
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
    const std::string path =
        "countryScore/B" + std::string(1, static_cast<char>('A' + clients % 26));
    std::atomic<long> runs{0};
    std::atomic<long> failed{0};
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                auto& ranking = apps[c]->GetDatabase("Ranking");
                for (int i = 0; i < kEach; ++i) {
                    Countdown one;
                    ranking.RunTransaction(
                        path,
                        [&](cloud::MutableData& d) {
                            ++runs;
                            long long v = 0;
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
                    one.Wait(1);
                }
            });
        }
        for (auto& t : threads) {
            t.join();
        }
    }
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
        stores.push_back(std::make_unique<RawStore>(dir.path() / "raw.db"));
    }
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int t = 0; t < threadsCount; ++t) {
            threads.emplace_back([&, t] {
                RawStore& s = *stores[t];
                for (int i = 0; i < kEach; ++i) {
                    s.Exec("BEGIN IMMEDIATE");
                    std::string v = s.Read("countryScore/KR/score");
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
    auto writer = Backend::Get().NewClient();
    auto reader = Backend::Get().NewClient();
    const std::string path = "users/" + writer->GetAuth().CurrentUid() + "/building/bench";
    std::mutex m;
    std::condition_variable cv;
    json last;
    auto id =
        reader->GetDatabase("User").AddValueListener(path, {[&](const cloud::DataSnapshot& s) {
                                                                {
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
        ++n;
        writer->GetDatabase("User").SetValue(path, n, nullptr);
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, kDeadline, [&] { return last == n; })) {
            state.SkipWithError("no event before the deadline");
            break;
        }
    }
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

BENCHMARK(BM_ReadLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteRead)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateThroughput)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransactionContention)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCounter)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListenerLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteSingleWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
