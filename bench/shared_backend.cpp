// The standalone server at 64 connections: SQLite in one process against PostgreSQL with 1, 2
// and 4 processes behind the nginx configuration of deploy/, and the cost of an event that
// crosses processes. Run it with a cluster: scripts/pg-cluster.sh build/release/bench/...
// (the SQLite figures run without one). Each benchmark reports requests per second and the
// 99th-percentile latency of one request.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "server/Admin.h"
#include "server/Postgres.h"
#include "server/TreeValue.h"
#include "support/TempDir.h"

namespace {

using Json = server::Json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Also the number of players a Deployment signs in and of threads Drive starts: thread t uses
// player t, so the two must stay equal.
constexpr int kConnections = 64;
constexpr auto kRunFor = 3s;

// Empty when the variable is unset. Drive and BM_EventLatency test for that and skip, so
// makeDatabase is not reached without a cluster.
std::string Conninfo() {
    const char* text = std::getenv("POPTOWER_TEST_PG");
    return text != nullptr ? text : "";
}

// The servers, nginx in front when there are several, and 64 signed-in players.
class Deployment {
public:
    // processes == 0: one SQLite server.
    explicit Deployment(int processes) {
        // Every server of the deployment is started with this same secret file. Port 0 lets the
        // system pick a free port, which startServer then reads from the server's output.
        const auto secret = dir_.path() / "playgames.secret";
        apptest::WriteFile(secret, std::string(32, 's'));
        std::vector<std::string> base{POPTOWER_SERVER_BIN,     "--port", "0",
                                      "--sign-ins-per-minute", "0",      "--playgames-secret",
                                      secret.string()};
        apptest::Launch launch;
        if (processes == 0) {
            launch.args = base;
            // With a single SQLite server the players connect straight to it, with no nginx in
            // between.
            launch.args.insert(launch.args.end(), {"--data", (dir_.path() / "data").string()});
            startServer(launch);
            port_ = ports_.front();
        } else {
            // Comes before the launch is filled in because it also sets env_, which tells the
            // servers where the database is. The database must be migrated before the first server
            // opens it.
            makeDatabase();
            launch.args = base;
            launch.args.insert(launch.args.end(),
                               {"--storage", "postgres", "--trusted-proxy", "127.0.0.1"});
            launch.env = env_;
            for (int i = 0; i < processes; ++i) {
                startServer(launch);
            }
            // Needs the ports of all servers for its configuration, so it follows the loop. It
            // also sets port_, through which the players sign in below.
            startNginx();
        }
        for (int i = 0; i < kConnections; ++i) {
            players_.push_back(signIn());
        }
    }
    // Takes things down from the outside in: nginx while children_ still owns it, then the
    // servers, then the database they used. FORCE ends sessions that are still connected, which
    // would otherwise make the DROP fail. With SQLite database_ is empty and there is nothing to
    // drop.
    ~Deployment() {
        if (nginx_ != nullptr) {
            nginx_->Stop(10s); // SIGTERM: the master takes its workers down
        }
        children_.clear();
        if (!database_.empty()) {
            server::PgConnection admin;
            // Connects with the original string, not to the bench database: PostgreSQL refuses to
            // drop the database a session is connected to.
            admin.open(Conninfo());
            admin.exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        }
    }

    struct Player {
        std::string uid, token;
    };
    int port() const { return port_; }
    const std::vector<int>& serverPorts() const { return ports_; }
    const std::vector<Player>& players() const { return players_; }

    // Keep-alive lets a thread reuse one connection, so the latencies are not dominated by
    // connection setup. TCP_NODELAY sends small requests at once instead of holding them back to
    // be merged.
    static std::unique_ptr<httplib::Client> Client(int port) {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
        c->set_keep_alive(true);
        c->set_read_timeout(30, 0);
        c->set_tcp_nodelay(true);
        return c;
    }

private:
    void makeDatabase() {
        static int counter = 0;
        // The process id keeps two simultaneous runs apart and the counter keeps the deployments
        // of one run apart: the second database of process 4242 is bench_4242_2.
        database_ = "bench_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        server::PgConnection admin;
        admin.open(Conninfo());
        admin.exec("CREATE DATABASE " + database_);
        std::string conninfo;
        // Expects plain key=value words separated by blanks. From "host=/tmp/pg port=5433
        // user=bench dbname=postgres" the servers get PGHOST, PGPORT and PGUSER, while conninfo
        // keeps the first three words for the migration.
        std::istringstream words(Conninfo());
        std::string word;
        while (words >> word) {
            auto eq = word.find('=');
            const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "host") {
                env_["PGHOST"] = value;
            } else if (key == "port") {
                env_["PGPORT"] = value;
            } else if (key == "user") {
                env_["PGUSER"] = value;
            }
            // The original dbname is left out so that the new database, appended below, is the
            // only one named.
            if (key != "dbname") {
                conninfo += word + " ";
            }
        }
        env_["PGDATABASE"] = database_;
        if (!server::Admin::Migrate(conninfo + "dbname=" + database_)) {
            throw std::runtime_error("migrate failed");
        }
    }

    void startServer(const apptest::Launch& launch) {
        children_.push_back(std::make_unique<apptest::Child>(launch, dir_.path()));
        std::string line = children_.back()->WaitForOutput("listening on ", 30s);
        std::smatch match;
        if (!std::regex_search(line, match, std::regex(":([0-9]+)"))) {
            throw std::runtime_error("a server did not start");
        }
        ports_.push_back(std::stoi(match[1]));
    }

    void startNginx() {
        const auto prefix = dir_.path() / "nginx";
        std::filesystem::create_directories(prefix);
        // The port has to be known before nginx starts, because it is written into the
        // configuration and is where the clients connect.
        port_ = apptest::FreePort();
        std::vector<std::string> args{"/bin/bash", POPTOWER_DEPLOY_DIR "/render-nginx.sh",
                                      prefix.string(), "127.0.0.1:" + std::to_string(port_)};
        // The script takes one argument for each server behind the proxy and prints the finished
        // configuration, which is captured from its output and saved.
        for (int p : ports_) {
            args.push_back(std::to_string(p));
        }
        apptest::Launch render;
        render.args = args;
        auto rendered = apptest::Run(render, dir_.path());
        apptest::WriteFile(prefix / "nginx.conf", rendered.out);
        apptest::Launch nginx;
        // The prefix makes nginx resolve relative paths of the configuration inside this
        // deployment's temporary folder.
        nginx.args = {"/usr/bin/env",  "nginx", "-p",
                      prefix.string(), "-c",    (prefix / "nginx.conf").string()};
        children_.push_back(std::make_unique<apptest::Child>(nginx, dir_.path()));
        // A borrowed pointer. The children are held by unique_ptr, so the object stays where it
        // is, and the destructor uses the pointer before it clears the list.
        nginx_ = children_.back().get();
        // nginx reports no readiness here, so the health address is polled through it: up to 200
        // tries with 25 ms between them, about 5 s plus the time of the requests.
        for (int i = 0; i < 200; ++i) {
            auto c = Client(port_);
            if (auto r = c->Get("/health"); r && r->status == 200) {
                return;
            }
            std::this_thread::sleep_for(25ms);
        }
        throw std::runtime_error("nginx did not start");
    }

    // Uses a connection of its own that closes on return. The access token is kept for the whole
    // run and sent with each later request of that player.
    Player signIn() const {
        auto c = Client(port_);
        auto r = c->Post("/auth/anonymous", "{}", "application/json");
        if (!r || r->status != 200) {
            throw std::runtime_error("sign-in failed");
        }
        Json body = Json::parse(r->body);
        return {body["uid"], body["accessToken"]};
    }

    // Declared first, so it is destroyed last: the folder outlives the child processes started in
    // it, also when the constructor throws halfway.
    testsupport::TempDir dir_;
    std::map<std::string, std::optional<std::string>> env_;
    std::string database_;
    std::vector<int> ports_;
    std::vector<Player> players_;
    int port_ = 0;
    std::deque<std::unique_ptr<apptest::Child>> children_;
    apptest::Child* nginx_ = nullptr;
};

// The deployment of one size, kept for the whole run (setting one up takes seconds).
Deployment& Shared(int processes) {
    // Static, so a deployment is reused by later benchmarks and taken down at normal process exit.
    // If construction throws, the slot stays empty and the next call tries again.
    static std::map<int, std::unique_ptr<Deployment>> made;
    auto& slot = made[processes];
    if (!slot) {
        slot = std::make_unique<Deployment>(processes);
    }
    return *slot;
}

using Request = std::function<bool(httplib::Client&, const Deployment::Player&, int n)>;

// Every player on its own kept-alive connection runs `request` for kRunFor, all at once.
void Drive(benchmark::State& state, const Request& request) {
    // The benchmark argument is the number of PostgreSQL processes, 0 meaning SQLite, which needs
    // no cluster.
    const int processes = static_cast<int>(state.range(0));
    if (processes > 0 && Conninfo().empty()) {
        state.SkipWithError("no PostgreSQL cluster: run through scripts/pg-cluster.sh");
        return;
    }
    Deployment& d = Shared(processes);
    for (auto _ : state) {
        // Sized before the threads start. Each thread appends only to its own element, so no lock
        // is needed; the failure count is shared and therefore atomic.
        std::vector<std::vector<double>> latencies(kConnections);
        std::atomic<long> failed{0};
        const auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int t = 0; t < kConnections; ++t) {
            threads.emplace_back([&, t] {
                auto client = Deployment::Client(d.port());
                // The clock is checked only between requests, so one begun just before the limit
                // still completes. That is why the elapsed time is taken after the joins and not
                // assumed to be kRunFor.
                for (int n = 0; Clock::now() - start < kRunFor; ++n) {
                    const auto begin = Clock::now();
                    if (!request(*client, d.players()[t], n)) {
                        ++failed;
                    }
                    // Failed requests are timed too and count in both req_per_s and p99_ms, so
                    // read those figures together with the failed counter.
                    latencies[t].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The benchmarks use manual time, so this value, not the library's own clock, is what gets
        // reported.
        state.SetIterationTime(seconds);
        std::vector<double> all;
        for (auto& one : latencies) {
            all.insert(all.end(), one.begin(), one.end());
        }
        std::sort(all.begin(), all.end());
        state.counters["req_per_s"] = static_cast<double>(all.size()) / seconds;
        // Nearest-rank pick from the sorted list: 1000 samples give index 990. The index stays
        // below the size for any non-empty list.
        state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
        state.counters["failed"] = static_cast<double>(failed.load());
    }
}

httplib::Headers Bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

void BM_SignedInRead(benchmark::State& state) {
    Drive(state, [](httplib::Client& c, const Deployment::Player& player, int) {
        auto r =
            c.Get("/db/user", {{"path", "users/" + player.uid + "/coin"}}, Bearer(player.token));
        return r && r->status == 200;
    });
}

// The request number is the value, so a player's successive writes differ. Each player writes only
// under its own uid, so the threads do not compete for one value.
void BM_OneValueWrite(benchmark::State& state) {
    Drive(state, [](httplib::Client& c, const Deployment::Player& player, int n) {
        Json body{{"updates", {{"users/" + player.uid + "/coin", n}}}};
        auto r = c.Post("/db/user/update", Bearer(player.token), body.dump(), "application/json");
        return r && r->status == 200;
    });
}

// Reads one event stream on its own thread: the values of its events, in order.
class Stream {
public:
    // The thread starts in the body, not in the initialiser list, because it uses members declared
    // after thread_. It copies player and path, since the caller's references may be gone while it
    // still runs.
    Stream(int port, const Deployment::Player& player, const std::string& path)
        : client_("127.0.0.1", port) {
        client_.set_read_timeout(60, 0);
        thread_ = std::thread([this, player, path] {
            client_.Get(
                "/db/user/listen", {{"path", path}}, Bearer(player.token),
                [](const httplib::Response& r) { return r.status == 200; },
                [this](const char* data, std::size_t size) {
                    // Network chunks need not line up with events. Text collects here until a
                    // blank line ends a block, so a chunk holding one event and half of the next
                    // yields one value and leaves the rest for the next call.
                    std::lock_guard lock(mutex_);
                    buffer_.append(data, size);
                    for (std::size_t end; (end = buffer_.find("\n\n")) != std::string::npos;) {
                        std::string block = buffer_.substr(0, end);
                        buffer_.erase(0, end + 2);
                        auto at = block.find("data: ");
                        if (at != std::string::npos) {
                            values_.push_back(Json::parse(block.substr(at + 6))["value"]);
                            changed_.notify_all();
                        }
                    }
                    // Returning false makes the client give up the request, which ends the thread.
                    return !stop_.load();
                });
        });
    }
    // The flag ends the receiver at its next chunk, and stop() breaks a read that is waiting for
    // one. The join must finish before the members the thread uses are destroyed.
    ~Stream() {
        stop_ = true;
        client_.stop();
        thread_.join();
    }
    // Waits for an event with this value; false after 10 s.
    bool waitFor(const Json& value) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] {
            // Consumes the queue up to and including the match, so values must be awaited in the
            // order they arrive: waiting for 3 in 1, 2, 3, 4 leaves only 4. wait_for runs this
            // check with the mutex held.
            while (!values_.empty()) {
                bool hit = values_.front() == value;
                values_.pop_front();
                if (hit) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    httplib::Client client_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string buffer_;
    std::deque<Json> values_;
};

// A write on process A until its event arrives on a stream of A (0) or of B (1).
void BM_EventLatency(benchmark::State& state) {
    if (Conninfo().empty()) {
        state.SkipWithError("no PostgreSQL cluster: run through scripts/pg-cluster.sh");
        return;
    }
    Deployment& d = Shared(2);
    const auto& player = d.players().front();
    const std::string path = "users/" + player.uid + "/event";
    // Goes to a server's own port, because nginx would choose the process itself and the benchmark
    // must know which one holds the stream.
    Stream stream(d.serverPorts()[state.range(0)], player, path);
    stream.waitFor(Json()); // the first event: nothing there yet
    auto writer = Deployment::Client(d.serverPorts()[0]);
    std::vector<double> latencies;
    int n = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        // Each write has a new value, so its event cannot be mistaken for that of an earlier
        // write.
        Json body{{"path", path}, {"value", ++n}};
        auto r =
            writer->Post("/db/user/set", Bearer(player.token), body.dump(), "application/json");
        // The event may arrive before the reply to the write; the stream queues it, so nothing is
        // lost. The measured time covers both.
        if (!r || r->status != 200 || !stream.waitFor(n)) {
            state.SkipWithError("the event did not arrive");
            return;
        }
        latencies.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    std::sort(latencies.begin(), latencies.end());
    // With the 300 registered iterations these are the sorted entries 150 and 297.
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
}

} // namespace

// 0: SQLite in one process; 1, 2, 4: PostgreSQL processes behind nginx.
BENCHMARK(BM_SignedInRead)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime();
// One iteration is a whole timed drive of all connections, so the library must not choose a count
// of its own.
BENCHMARK(BM_OneValueWrite)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime();
// 0: the stream is on the writing process; 1: on the other one.
BENCHMARK(BM_EventLatency)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
