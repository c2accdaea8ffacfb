/*
 * Builds the running server out of its parts and takes it apart again. Start checks the options,
 * opens the backend, sets up routes and worker threads, and listens last; a request then goes from
 * the HTTP server through dispatch to the routes, either at once or on the store pool. Stop
 * releases the parts in an order that keeps whatever running work still points to alive. The parts
 * refer to each other by plain pointers and references, so both orders must be kept.
 */
#include "server/Server.h"

#include "server/ApiRoutes.h"
#include "server/Asio.h"
#include "server/Backend.h"
#include "server/HttpServer.h"

#include <atomic>
#include <optional>
#include <thread>

namespace server {
namespace {

std::size_t OrCores(std::size_t threads) {
    // hardware_concurrency may return 0 when the number is unknown, and a pool needs at least one
    // thread.
    return threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

struct Server::Impl {
    using PoolStrand = asio::strand<asio::thread_pool::executor_type>;

    // Belongs to the Server and not to one run, so functions that callers add survive a Stop and a
    // new Start. It is declared before the backend, which gets a reference to it, and so is
    // destroyed after it.
    FunctionRegistry functions;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<ApiRoutes> routes;
    // Store work runs here, never on the I/O threads: one strand per database keeps a long
    // write from holding the threads another database needs.
    std::optional<asio::thread_pool> store;
    // Each strand runs its tasks one after another, so work for one database does not overlap
    // while the others go on.
    std::optional<PoolStrand> common, user, ranking;
    std::unique_ptr<HttpServer> http;
    std::string host;
    int port = 0;
    std::string error;
    // Atomic, so other threads can ask IsRunning while the server starts or stops.
    std::atomic<bool> running{false};

    void dispatch(HttpRequest request, HttpServer::Done done) {
        // The lane must be read before the request is moved into the closure below.
        const ApiRoutes::Lane lane = ApiRoutes::LaneOf(request);
        auto run = [this, request = std::move(request), done = std::move(done)] {
            done(routes->handle(request));
        };
        switch (lane) {
        case ApiRoutes::Lane::Inline:
            // Runs on the calling thread, so this lane suits only requests that do not wait for a
            // store.
            return run();
        case ApiRoutes::Lane::Common:
            return asio::post(*common, std::move(run));
        case ApiRoutes::Lane::User:
            return asio::post(*user, std::move(run));
        case ApiRoutes::Lane::Ranking:
            return asio::post(*ranking, std::move(run));
        // This lane posts to the pool without a strand, so its requests may run side by side, also
        // with those of the three strands.
        case ApiRoutes::Lane::Store:
            break;
        }
        asio::post(*store, std::move(run));
    }

    // Each part is tested before use, so this also works after a failed start, a second time, or
    // on a server that was never started.
    void stop() {
        if (backend) {
            backend->beginStop();
        }
        if (http) {
            http->stop();
        }
        // With the HTTP server gone nothing can post new work, so the join below waits for a
        // finite set of tasks. Those tasks use the routes and the backend, which therefore go only
        // afterwards.
        http.reset();
        if (store) {
            store->join();
        }
        common.reset();
        user.reset();
        ranking.reset();
        store.reset();
        routes.reset();
        // The function holds a plain pointer to the backend and must leave the registry before the
        // backend is destroyed.
        functions.remove("time");
        backend.reset();
        running = false;
        port = 0;
    }
};

Server::Server() : impl_(std::make_unique<Impl>()) {}

Server::~Server() {
    Stop();
}

int Server::Start(const Options& options) {
    Impl& s = *impl_;
    // The running server is left as it is; only the error text changes.
    if (s.running) {
        s.error = "the server is running already";
        return 0;
    }
    s.error.clear();
    std::string zoneError;
    auto time = ServerTime::FromZone(options.timeZone, &zoneError);
    if (!time) {
        s.error = zoneError;
        return 0;
    }
    const bool shared = options.postgres.has_value();
    // The folder may be missing only when PostgreSQL holds the data and the secret file is named,
    // since the default secret path lies inside the folder.
    if (options.dataDir.empty() && !(shared && !options.playGamesSecretFile.empty())) {
        s.error =
            shared ? "no data folder nor Play Games secret file given" : "no data folder given";
        return 0;
    }

    Backend::Settings settings;
    settings.dataDir = options.dataDir;
    settings.time = *time;
    settings.clock = options.clock;
    settings.keepAliveInterval = options.keepAliveInterval;
    settings.maxStreams = options.maxStreams;
    settings.maxStreamsPerPlayer = options.maxStreamsPerPlayer;
    settings.maxAnonymousStreams = options.maxAnonymousStreams;
    settings.maxChildren = options.maxChildren;
    settings.signInsPerMinute = options.signInsPerMinute;
    settings.seedVersion = options.seedVersion;
    settings.postgres = options.postgres;
    settings.trustedProxies = options.trustedProxies;
    settings.pgConnections = options.pgConnections;
    settings.streamLeaseTtl = options.streamLeaseTtl;
    settings.auth.accessLifetime = options.accessTokenLifetime;
    settings.auth.refreshLifetime = options.refreshTokenLifetime;
    // Tokens follow the same replaced clock as the rest, turned into whole seconds since the
    // epoch. Without one, the auth settings keep their own default.
    if (options.clock) {
        auto clock = options.clock;
        settings.auth.nowSeconds = [clock] {
            return std::chrono::duration_cast<std::chrono::seconds>(clock().time_since_epoch())
                .count();
        };
    }
    try {
        // The folder has to exist before the secret is loaded, because a new secret may be written
        // into it.
        if (!options.dataDir.empty()) {
            Backend::EnsureDataDir(options.dataDir);
        }
    } catch (const std::exception& e) {
        s.error = e.what();
        return 0;
    }
    std::filesystem::path secretFile = options.playGamesSecretFile.empty()
                                           ? options.dataDir / "playgames.secret"
                                           : options.playGamesSecretFile;
    std::string secretError;
    settings.auth.playGamesSecret = playgames::LoadOrCreateSecret(secretFile, &secretError);
    if (!settings.auth.playGamesSecret) {
        s.error = secretError;
        return 0;
    }

    try {
        // The settings are moved away here and must not be read below.
        s.backend = std::make_unique<Backend>(std::move(settings), s.functions);
        s.backend->open();
    } catch (const std::exception& e) {
        s.error = e.what();
        s.backend.reset();
        return 0;
    }
    Backend* backend = s.backend.get();
    s.functions.add(
        "time",
        [backend](const Json&, const std::string&) {
            return FunctionResult::Ok(backend->timeText());
        },
        FunctionAccess::Anyone);

    BodyLimits body;
    body.maxBytes = options.maxBodyBytes;
    body.maxDepth = options.maxBodyDepth;
    body.maxKeys = options.maxBodyKeys;
    body.maxKeyBytes = options.maxKeyBytes;
    body.maxChildren = options.maxChildren;
    s.routes = std::make_unique<ApiRoutes>(*s.backend, body);
    // The pool comes before the strands, which are made from its executor. All of them must exist
    // before listen, as a request can arrive before Start returns.
    s.store.emplace(OrCores(options.storeThreads));
    s.common.emplace(asio::make_strand(s.store->get_executor()));
    s.user.emplace(asio::make_strand(s.store->get_executor()));
    s.ranking.emplace(asio::make_strand(s.store->get_executor()));

    HttpServer::Limits limits;
    limits.maxHeaderBytes = options.maxHeaderBytes;
    limits.maxBodyBytes = options.maxBodyBytes;
    limits.requestTimeout = options.requestTimeout;
    limits.writeTimeout = options.writeTimeout;
    limits.idleTimeout = options.idleTimeout;
    limits.keepAliveInterval = options.keepAliveInterval;
    limits.maxConnections = options.maxConnections;
    Impl* impl = &s;
    s.http = std::make_unique<HttpServer>(limits, OrCores(options.ioThreads),
                                          [impl](HttpRequest request, HttpServer::Done done) {
                                              impl->dispatch(std::move(request), std::move(done));
                                          });
    std::string listenError;
    int port = s.http->listen(options.host, options.port, &listenError);
    if (port <= 0) {
        s.error = listenError;
        // Everything is built by now, so the full stop undoes it; the error text stays for the
        // caller.
        s.stop();
        return 0;
    }
    s.host = options.host;
    s.port = port;
    s.running = true;
    return port;
}

void Server::Stop() {
    if (impl_) {
        impl_->stop();
    }
}

bool Server::IsRunning() const {
    return impl_->running;
}

int Server::Port() const {
    return impl_->port;
}

std::string Server::BaseUrl() const {
    std::string host =
        impl_->host.find(':') != std::string::npos ? "[" + impl_->host + "]" : impl_->host;
    return "http://" + host + ":" + std::to_string(impl_->port);
}

const std::string& Server::error() const {
    return impl_->error;
}

FunctionRegistry& Server::Functions() {
    return impl_->functions;
}

} // namespace server
