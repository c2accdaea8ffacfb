/*
 * Tracks how many promotion pictures are still to load, which scene is current, and which frame
 * rate to give back. load() sets the counter and fires LOAD; listeners then report through
 * onEachTextureLoad(), and the last success fires LOAD_ALL before the callback gets true. The
 * frame-rate part works apart from this and waits for the root's HIDE.
 */
#include "game/marketing/morvane/PromotionLifeCycle.h"

#include "engine/services/Services.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/PromotionData.h"

namespace Morvane {

void TextureLifeCycle::setState(Status status) {
    state_ = status;
    onStateChange_.Fire(status);
}

engine::SubscriptionId
TextureLifeCycle::SubscribeStateChange(std::function<void(Status)> listener) {
    return onStateChange_.Subscribe(std::move(listener));
}

void TextureLifeCycle::load() {
    // Clears the latch of a former load, so that this one can report a failure of its own.
    invokeFailAction_ = false;
    const CrossPromotionData& cp = PromotionData::crossPromotionData();
    restJob_ = static_cast<int>(cp.resourceUrl.size());
    // The image view loads only the first picture: waiting for the others would never end.
    if (cp.type == PromotionType::IMAGE && restJob_ > 1)
        restJob_ = 1;
    if (restJob_ == 0) {
        // No image would ever report: fail now rather than wait for ever.
        Logger::error("The promotion has no resource URL.");
        // The state stays as it was: LOAD is not fired, so no listener starts loading.
        invokeFailAction_ = true;
        if (onAllTextureLoad)
            onAllTextureLoad(false);
        return;
    }
    // Fired last because a listener may report back from inside the call, as ImageView does when
    // it cannot load; restJob_ must hold the count by then.
    setState(Status::LOAD);
}

void TextureLifeCycle::onEachTextureLoad(bool isSuccess) {
    if (!isSuccess) {
        // A failure leaves restJob_ alone. With three pictures that report once each and one
        // failure, two successes bring it from 3 to 1, so true does not follow false.
        if (!invokeFailAction_) {
            invokeFailAction_ = true;
            if (onAllTextureLoad)
                onAllTextureLoad(false);
        }
        return;
    }
    if (restJob_ <= 0)
        return;
    if (--restJob_ == 0) {
        setState(Status::LOAD_ALL);
        if (onAllTextureLoad)
            onAllTextureLoad(true);
    }
}

void SceneChecker::Start() {
    loaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](engine::Scene scene, engine::LoadSceneMode) { currentLevel = scene.buildIndex(); });
}

void SceneChecker::OnDestroy() {
    if (loaded_)
        engine::SceneManager::sceneLoaded().Unsubscribe(loaded_);
}

void TargetFrameControl::Awake() {}

void TargetFrameControl::Start() {
    if (CrossPromotion* root = crossPromotion.get())
        root->SubscribeStateChange(
            [self = engine::Ref<TargetFrameControl>(this)](CrossPromotion::Status status) {
                TargetFrameControl* control = self.get();
                if (control && status == CrossPromotion::Status::HIDE &&
                    control->gameObject()->activeInHierarchy())
                    control->StartCoroutine(control->returnLater());
            });
    auto& app = engine::Services::application();
    // Must be read before the next line overwrites it: returnFrameRate() restores this value.
    gameTargetFrame = app.TargetFrameRate();
    app.SetTargetFrameRate(Config::VALUE_TARGET_FRAME_RATE);
}

engine::Routine TargetFrameControl::returnLater() {
    co_await engine::WaitForSeconds{2.0};
    returnFrameRate();
}

void TargetFrameControl::returnFrameRate() {
    engine::Services::application().SetTargetFrameRate(gameTargetFrame);
}

} // namespace Morvane
