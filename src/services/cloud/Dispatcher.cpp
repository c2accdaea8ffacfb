/*
 * Runs posted closures one at a time on a single worker thread. Post appends to a ready list and
 * PostAfter to a time-ordered map; the worker moves due timers behind the ready closures, takes
 * the whole list as a batch and runs it with the mutex released, so a closure may itself post or
 * stop. Stop discards what is queued, and later posts are dropped silently.
 */
#include "services/cloud/Dispatcher.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace cloud {

struct Dispatcher::State {
    using Clock = std::chrono::steady_clock;
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    std::vector<std::function<void()>> ready;
    // Timers in due order; equal times keep their posting order.
    std::multimap<Clock::time_point, std::function<void()>> timers;
    std::thread thread;
    std::thread::id threadId;

    void Run() {
        std::unique_lock lock(mutex);
        while (!stop) {
            auto now = Clock::now();
            while (!timers.empty() && timers.begin()->first <= now) {
                ready.push_back(std::move(timers.begin()->second));
                timers.erase(timers.begin());
            }
            // Waiting happens only with nothing ready. Every wake goes back to the top, so a
            // spurious one or a newly added earlier timer just leads to a fresh check.
            if (ready.empty()) {
                if (timers.empty()) {
                    cv.wait(lock);
                } else {
                    cv.wait_until(lock, timers.begin()->first);
                }
                continue;
            }
            std::vector<std::function<void()>> batch;
            batch.swap(ready);
            lock.unlock();
            for (auto& fn : batch) {
                {
                    // Stop can't reach closures already moved into the batch, so the flag is read
                    // again before each one.
                    std::lock_guard check(mutex);
                    if (stop) {
                        break;
                    }
                }
                fn();
                fn = nullptr; // release captures here, not under the lock
            }
            batch.clear();
            lock.lock();
        }
        ready.clear();
        timers.clear();
    }
};

Dispatcher::Dispatcher() : state_(std::make_shared<State>()) {
    // The thread holds its own reference to the state, which keeps it alive after a detach in
    // Stop.
    state_->thread = std::thread([s = state_] { s->Run(); });
    state_->threadId = state_->thread.get_id();
}

Dispatcher::~Dispatcher() {
    Stop();
}

void Dispatcher::Post(std::function<void()> fn) {
    if (!fn) {
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stop) {
            return;
        }
        state_->ready.push_back(std::move(fn));
    }
    state_->cv.notify_one();
}

void Dispatcher::PostAfter(std::chrono::nanoseconds delay, std::function<void()> fn) {
    if (!fn) {
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stop) {
            return;
        }
        state_->timers.emplace(State::Clock::now() +
                                   std::chrono::duration_cast<State::Clock::duration>(delay),
                               std::move(fn));
    }
    // The new timer may be due before the one being waited for: with 500 ms pending and 20 ms
    // added, this wake shortens the wait.
    state_->cv.notify_one();
}

void Dispatcher::Stop() {
    // Swapped out so that the captures are destroyed after the mutex is released; their
    // destructors may call back into Post.
    std::vector<std::function<void()>> dropped;
    std::multimap<State::Clock::time_point, std::function<void()>> droppedTimers;
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
        dropped.swap(state_->ready);
        droppedTimers.swap(state_->timers);
    }
    state_->cv.notify_all();
    if (state_->thread.joinable()) {
        // A thread can't join itself, so a Stop from inside a closure detaches instead.
        if (OnDispatcherThread()) {
            state_->thread.detach(); // ends once the running closure returns
        } else {
            state_->thread.join();
        }
    }
}

bool Dispatcher::OnDispatcherThread() const {
    return std::this_thread::get_id() == state_->threadId;
}

} // namespace cloud
