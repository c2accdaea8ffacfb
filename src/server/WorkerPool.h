#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// The HTTP server's connection workers. An event stream holds its worker for as long as it is
// open, so the pool grows a thread whenever every worker is busy, up to `maxThreads`; beyond
// that connections wait in line. Threads stay until shutdown.
class WorkerPool : public httplib::TaskQueue {
public:
    WorkerPool(std::size_t initialThreads, std::size_t maxThreads);
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    // Runs the queued jobs to their end and joins every thread.
    void shutdown() override;

    std::size_t threadCount() const;

private:
    void spawnLocked();
    void work();

    const std::size_t maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace server
