#pragma once
// Progress of an asynchronous scene load or unload. Loading reaches 0.9 at the end of the
// frame it was asked in; while allowSceneActivation is false it stays there, otherwise the
// scene activates at that frame end and progress becomes 1 with isDone true.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    // Runs once when the operation is done (at once if it already is).
    void OnCompleted(std::function<void(AsyncOperation&)> fn);

private:
    friend class SceneSystem;
    void Finish();

    float progress_ = 0.0f;
    bool done_ = false;
    bool allowActivation_ = true;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

} // namespace engine
