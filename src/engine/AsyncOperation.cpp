/*
 * Keeps completion callbacks until Finish runs them; a callback added after that is called at
 * once.
 */
#include "engine/AsyncOperation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (!fn)
        return;
    if (done_)
        fn(*this);
    else
        completed_.push_back(std::move(fn));
}

void AsyncOperation::Finish() {
    progress_ = 1.0f;
    done_ = true;
    // Moved out, so nothing runs twice.
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& fn : callbacks)
        fn(*this);
}

} // namespace engine
