#pragma once
// A loopback HTTP proxy in front of the backend that can hold answers back: while a prefix is
// held, every request whose path starts with it is forwarded at once, but its answer waits
// until Release(). So a test decides at which moment of game time an answer arrives. Every
// request is logged ("GET /db/user/users/abc/building"), for tests that prove what was asked.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class HoldingProxy {
public:
    explicit HoldingProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
        server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            Forward(req, res);
        };
        server_.Get(".*", forward);
        server_.Post(".*", forward);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("could not bind a loopback port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HoldingProxy() {
        Release();
        server_.stop();
        thread_.join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void Hold(std::string prefix) {
        std::lock_guard lock(mutex_);
        prefix_ = std::move(prefix);
    }
    // Lets every held answer go, and holds nothing more.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            prefix_.clear();
            ++generation_;
        }
        changed_.notify_all();
    }
    // Waits until `count` answers are held; false after the deadline.
    bool WaitHeld(int count, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, deadline, [&] { return held_ >= count; });
    }
    // Waits until `count` held answers have been handed back to the client.
    bool WaitDelivered(int count, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, deadline, [&] { return delivered_ >= count; });
    }

    // Every request so far: method, a space and the target (path and query).
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Forward(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(req.method + " " + req.target);
        }
        httplib::Client upstream("127.0.0.1", upstreamPort_);
        upstream.set_read_timeout(30, 0);
        httplib::Headers headers;
        for (const auto& [name, value] : req.headers)
            if (name != "Host" && name != "Content-Length" && name != "REMOTE_ADDR" &&
                name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                headers.emplace(name, value);
        httplib::Result answer = req.method == "GET"
                                     ? upstream.Get(req.target.c_str(), headers)
                                     : upstream.Post(req.target.c_str(), headers, req.body,
                                                     req.get_header_value("Content-Type").c_str());
        if (!answer) {
            res.status = 502;
            return;
        }
        bool held = false;
        {
            std::unique_lock lock(mutex_);
            if (!prefix_.empty() && req.path.rfind(prefix_, 0) == 0) {
                held = true;
                ++held_;
                changed_.notify_all();
                std::uint64_t generation = generation_;
                changed_.wait(lock, [&] { return generation_ != generation; });
            }
        }
        res.status = answer->status;
        for (const auto& [name, value] : answer->headers)
            if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Content-Type")
                res.set_header(name, value);
        res.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
        if (held) {
            std::lock_guard lock(mutex_);
            ++delivered_;
            changed_.notify_all();
        }
    }

    int upstreamPort_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string prefix_;
    std::uint64_t generation_ = 0;
    int held_ = 0;
    int delivered_ = 0;
    std::vector<std::string> requests_;
};

} // namespace testsupport
