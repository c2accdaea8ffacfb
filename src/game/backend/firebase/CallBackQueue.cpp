/*
 * Collects callbacks under a lock and runs them in order on the draining thread.
 */
#include "game/backend/firebase/CallBackQueue.h"

#include <exception>
#include <string>

#include "engine/Debug.h"

void CallBackQueue::Add(std::function<void()> callBack) {
    // Calling an empty function would throw during the drain, so it is never queued.
    if (!callBack)
        return;
    std::lock_guard lock(mutex_);
    callBacks_.push_back(std::move(callBack));
}

void CallBackQueue::AddAll(std::vector<std::function<void()>> callBacks) {
    std::lock_guard lock(mutex_);
    for (auto& callBack : callBacks)
        if (callBack)
            callBacks_.push_back(std::move(callBack));
}

std::size_t CallBackQueue::RunAll() {
    std::vector<std::function<void()>> taken;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the queue in one short step, so adding threads do not wait for
        // callbacks to run, and a callback may call Add without deadlock.
        taken.swap(callBacks_);
    }
    for (auto& callBack : taken) {
        try {
            callBack();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A backend callback failed: ") + e.what());
        } catch (...) {
            Debug::LogError("A backend callback failed.");
        }
    }
    // Callbacks that threw are counted too.
    return taken.size();
}

std::size_t CallBackQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return callBacks_.size();
}
