/*
 * Jobs wait in one queue that the worker threads empty oldest first. The queue, the thread list,
 * the idle count and the stop flag are guarded by one mutex, which is released while a job runs.
 */
#include "server/WorkerPool.h"

namespace server {

WorkerPool::WorkerPool(std::size_t initialThreads, std::size_t maxThreads)
    : maxThreads_(std::max<std::size_t>(1, maxThreads)) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < std::min(initialThreads, maxThreads_); ++i) {
        spawnLocked();
    }
}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::spawnLocked() {
    ++idle_; // counted idle from the start, so a burst does not spawn a thread per job
    threads_.emplace_back([this] { work(); });
}

void WorkerPool::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        jobs_.push_back(std::move(job));
        // A woken thread counts as idle until it takes its job, so the two numbers compare fairly:
        // with 2 idle threads, the third waiting job starts a new one.
        if (idle_ < jobs_.size() && threads_.size() < maxThreads_) {
            spawnLocked();
        }
    }
    wake_.notify_one();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            --idle_;
            return; // stopping and nothing left
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        --idle_;
        lock.unlock();
        job();
        // Destroys what the job captured before the mutex is taken again.
        job = nullptr;
        lock.lock();
        ++idle_;
    }
}

void WorkerPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Workers need the mutex to finish, so the joins happen outside it. A second call, such as
        // the destructor's, finds an empty list.
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (auto& thread : threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

std::size_t WorkerPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

} // namespace server
