#include "server/Server.h"

#include "server/ApiRoutes.h"
#include "server/Backend.h"
#include "server/WorkerPool.h"

#include <httplib.h>

#include <sys/socket.h>
#include <thread>

namespace server {

struct Server::Impl {
    FunctionRegistry functions;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    std::string host;
    int port = 0;
    std::string error;
    std::atomic<bool> running{false};

    void stop() {
        if (backend) {
            backend->beginStop();
        }
        if (http) {
            http->stop();
        }
        if (listener.joinable()) {
            listener.join();
        }
        http.reset();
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
    if (options.dataDir.empty()) {
        s.error = "no data folder given";
        return 0;
    }

    Backend::Settings settings;
    settings.dataDir = options.dataDir;
    settings.time = *time;
    settings.clock = options.clock;
    settings.keepAliveInterval = options.keepAliveInterval;
    settings.maxStreams =
        std::min(options.maxStreams,
                 options.maxWorkers > 16 ? options.maxWorkers - 16 : options.maxWorkers / 2);
    settings.seedVersion = options.seedVersion;
    settings.auth.accessLifetime = options.accessTokenLifetime;
    settings.auth.refreshLifetime = options.refreshTokenLifetime;
    if (options.clock) {
        auto clock = options.clock;
        settings.auth.nowSeconds = [clock] {
            return std::chrono::duration_cast<std::chrono::seconds>(clock().time_since_epoch())
                .count();
        };
    }
    try {
        Backend::EnsureDataDir(options.dataDir);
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

    s.http = std::make_unique<httplib::Server>();
    const std::size_t maxWorkers = std::max<std::size_t>(options.maxWorkers, 4);
    s.http->new_task_queue = [maxWorkers] { return new WorkerPool(8, maxWorkers); };
    // Idle keep-alive connections hold a worker each and delay a stop by this much.
    s.http->set_keep_alive_timeout(1);
    // Headers and body go out in separate writes; without this each answer waits on a
    // delayed acknowledgement.
    s.http->set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which lets a second server bind the same
    // port and take half of the first one's connections.
    s.http->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    s.http->set_keep_alive_max_count(1000);
    s.http->set_read_timeout(10);
    s.http->set_write_timeout(10);
    ApiRoutes::Install(*s.http, *s.backend);

    int port = options.port == 0
                   ? s.http->bind_to_any_port(options.host)
                   : (s.http->bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0) {
        s.error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        s.stop();
        return 0;
    }
    s.host = options.host;
    s.port = port;
    httplib::Server* http = s.http.get();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    s.listener = std::thread([http, ended] {
        http->listen_after_bind();
        ended->store(true);
    });
    // stop() only reaches a server that is already running.
    while (!http->is_running() && !ended->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (ended->load()) {
        s.error = "the server stopped at once";
        s.stop();
        return 0;
    }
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
