/*
 * Gives tests a real HTTP server to talk to over loopback. Start() binds first, then runs the
 * blocking accept loop on thread_ and returns once the server reports running. Stop(), which the
 * destructor also calls, ends that loop and joins the thread.
 */
#pragma once
#include <httplib.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

// A cpp-httplib server on 127.0.0.1 and an ephemeral port, run on its own
// thread for the life of the object. Routes are added before Start().
class LoopbackServer {
public:
    explicit LoopbackServer(std::size_t threads = 32) {
        server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server_.set_tcp_nodelay(true);
    }
    ~LoopbackServer() { Stop(); }

    httplib::Server& server() { return server_; }

    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("could not bind a loopback port");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("loopback server did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Stop() {
        // The thread is not joinable before Start() or after an earlier join, so a repeated Stop()
        // does nothing.
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    // `path` is appended as is, so it must bring its own leading slash.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace testsupport
