#pragma once
// The root's helpers on the SDK template: the image-load counter, the scene in which a show
// was asked for, and the frame rate the SDK runs at.
#include <functional>
#include <vector>

#include "engine/Engine.h"

namespace Morvane {

class CrossPromotion;

// Counts the promotion's images as the views load them; reports all loaded or the first
// failure once to `onAllTextureLoad`. A promotion without images fails at once; an IMAGE
// promotion waits for its first picture only (the one its view shows).
class TextureLifeCycle : public engine::Component {
public:
    enum class Status { INIT = 0, LOAD = 1, LOAD_ALL = 2 };

    engine::Ref<CrossPromotion> crossPromotion;
    std::function<void(bool)> onAllTextureLoad;

    Status state() const { return state_; }
    void setState(Status status);
    engine::SubscriptionId SubscribeStateChange(std::function<void(Status)> listener);
    void UnsubscribeStateChange(engine::SubscriptionId id) { onStateChange_.Unsubscribe(id); }
    int restJob() const { return restJob_; }

    void load();
    void onEachTextureLoad(bool isSuccess);
    static bool isAllJobDone(int restJob) { return restJob == 0; }

private:
    Status state_ = Status::INIT;
    engine::Signal<Status> onStateChange_;
    int restJob_ = 0;
    bool invokeFailAction_ = false;
};

// Remembers the build index of the scene in which the last show was asked for.
class SceneChecker : public engine::Component {
public:
    int levelOfCallShow = -1;
    int currentLevel = -2;

    void saveCalledShowScene() { levelOfCallShow = currentLevel; }
    bool didCalledShow() const { return levelOfCallShow != -1; }
    bool isCurrentSceneSameWithCallingShowScene() const { return levelOfCallShow == currentLevel; }
    bool isShowableScene() const {
        return didCalledShow() && isCurrentSceneSameWithCallingShowScene();
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId loaded_ = 0;
};

// Runs the game at the SDK's frame rate and gives the game's rate back 2 s after a hide.
class TargetFrameControl : public engine::Component {
public:
    engine::Ref<CrossPromotion> crossPromotion;
    int gameTargetFrame = -1;

    void returnFrameRate();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine returnLater();
};

} // namespace Morvane
