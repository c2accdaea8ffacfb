#pragma once
#include <mutex>

namespace cloud {

// Serialises one owner's callbacks against its removal: after Close() returns
// no callback runs, and a callback running on another thread has finished.
// Recursive, so a callback may remove its own owner.
class CallbackGate {
public:
    template <class F> void Run(F&& fn) {
        std::lock_guard lock(mutex_);
        if (open_) {
            fn();
        }
    }
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

private:
    std::recursive_mutex mutex_;
    bool open_ = true;
};

} // namespace cloud
