#pragma once
// The promotion's views under the SDK template. "ViewLifeCycle" relays the root's states to
// every view; a view keeps itself only when its type matches the loaded promotion, plays its
// show tweens on SHOW and its hide tweens on HIDE. A group ("TypeImage", "TypeSlide") is
// deactivated by its Hider as soon as the access answer names another type, at a failed start
// or load, and once its last hide animation ended.
//
//   root INIT -> (ACCESS_SUCCESS: other groups hide) -> TextureLifeCycle LOAD: the views load
//   LOAD_SUCCESS: views of other types drop -> SHOW: tweens play, taps caught -> HIDE: reversed
//
// Links between the parts are set by the template builder (PromotionViewsLayout.h).
#include <functional>

#include "engine/Engine.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/PromotionData.h"
#include "game/marketing/morvane/PromotionLifeCycle.h"
#include "game/marketing/morvane/SessionLifeCycle.h"

namespace Morvane {
class ScaleTween;
class ColorTween;
namespace Http {
class TextureLoader;
}
} // namespace Morvane

namespace Morvane::View {

class ViewLifeCycle : public engine::Component {
public:
    enum class Status { INIT = 0, LOAD_SUCCESS = 1, LOAD_FAIL = 2, SHOW = 3, HIDE = 4 };

    engine::Ref<CrossPromotion> crossPromotion;

    Status state() const { return state_; }
    void setState(Status status);
    engine::SubscriptionId SubscribeStateChange(std::function<void(Status)> listener);
    void UnsubscribeStateChange(engine::SubscriptionId id) { onStateChange_.Unsubscribe(id); }
    void initialize() { setState(Status::INIT); }
    void onCrossPromotionStateChange(CrossPromotion::Status status);

protected:
    void Awake() override;
    void Start() override { initialize(); }
    void OnDestroy() override;

private:
    Status state_ = Status::INIT;
    engine::Signal<Status> onStateChange_;
    engine::SubscriptionId rootSubscription_ = 0;
};

class Hider : public engine::Component {
public:
    PromotionType type = PromotionType::IMAGE;
    engine::Ref<CrossPromotion> crossPromotion;
    engine::Ref<SessionLifeCycle> sessionLifeCycle;

    void hide() { gameObject()->SetActive(false); }
    void onSessionStateChange(SessionLifeCycle::Status status);
    void onCrossPromotionStateChange(CrossPromotion::Status status);

protected:
    void Awake() override;
};

// Base of every view: its raw image (the picture that catches taps), hidden once it starts.
class View : public engine::Component {
public:
    static constexpr engine::Color NOT_VISIBLE{1, 1, 1, 0};

    engine::Ref<engine::RawImage> render;
    engine::Ref<ViewLifeCycle> viewLifeCycle;
    engine::Ref<engine::RectTransform> thisTrans;

    virtual void onViewStateChange(ViewLifeCycle::Status) {}
    bool started() const { return started_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void setCatchTaps(bool catchTaps);
    void unsubscribeView();
    // LOAD_SUCCESS of another type, or LOAD_FAIL: the view leaves the lifecycle and goes.
    // True when it went.
    bool dropUnless(ViewLifeCycle::Status status, PromotionType type);

private:
    engine::SubscriptionId viewSubscription_ = 0;
    bool started_ = false;
};

// A view placed by the screen's orientation: the vertical pair in portrait, the horizontal
// pair in landscape.
class ResponsiveView : public View {
public:
    engine::Vector3 verticalInitPos{};
    engine::Vector2 verticalInitSize{100, 100};
    engine::Vector3 horizontalInitPos{};
    engine::Vector2 horizontalInitSize{100, 100};
    bool respondOnEnable = false;

    virtual void respond();

protected:
    void Start() override;
    void OnEnable() override;
};

class ImageView : public ResponsiveView {
public:
    engine::Ref<ScaleTween> showScaleTweener;
    engine::Ref<ColorTween> showColorTweener;
    engine::Ref<Http::TextureLoader> textureLoader;
    engine::Ref<TextureLifeCycle> textureLifeCycle;
    // The hider of "TypeImage".
    engine::Ref<Hider> hider;

    void onViewStateChange(ViewLifeCycle::Status status) override;
    void onTextureStateChange(TextureLifeCycle::Status status);
    void onAnimationEnd() { deactivateWholeView(); }
    void deactivateWholeView();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId textureSubscription_ = 0;
};

// A button's visible part; `render` is the raw image of its parent (the button's tap area).
class ButtonView : public ResponsiveView {
public:
    PromotionType type = PromotionType::IMAGE;
    engine::Ref<ScaleTween> showScaleTweener;
    engine::Ref<ColorTween> showColorTweener;

    void onViewStateChange(ViewLifeCycle::Status status) override;
    void onAnimationEnd() { gameObject()->SetActive(false); }

protected:
    void Awake() override;
};

class BackgroundView : public View {
public:
    PromotionType type = PromotionType::IMAGE;
    engine::Ref<ColorTween> tweener;

    void onViewStateChange(ViewLifeCycle::Status status) override;
};

// The canvas's reference resolution by the screen's orientation.
class CanvasScaler : public engine::Component {
public:
    static constexpr engine::Vector2 kPortrait{1242, 2208};

    void setCanvasScalerByMode();

protected:
    void Awake() override { setCanvasScalerByMode(); }
};

// Shows and hides a view's two tweens the way every promotion view does.
void PlayShow(ScaleTween* scale, ColorTween* color);
void PlayHide(ScaleTween* scale, ColorTween* color, std::function<void()> onScaleEnd);

} // namespace Morvane::View
