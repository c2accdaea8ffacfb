#pragma once
// The SLIDE promotion: a horizontal row of slides (one per picture) in the scroll view of
// "TypeSlide", and a row of dots under it marking the slide in the centre.
//
//   TextureLifeCycle LOAD -> the generators make n slides and n dots from their templates
//   slide i (1 = rightmost) shows picture n - i; x = ((n - 1) * 1200) / 2 - (i - 1) * 1200
//   dot i at x = ((n - 1) * 82) / 2 - (i - 1) * 82, y = -809; it shows after (n - i) * 0.1 + 0.7 s
//   drag -> CenterOnChild finds the nearest slide -> dots light / dim, ScrollSnapper's target
//   drag end -> ScrollSnapper glides the row onto that slide (exactly, once within 20 units)
//
// CenterOnChild, ScrollSnapper and SlideToFirst sit on the scroll view's object, so they hear
// its drags. Slide and dot counts are per run.
#include <vector>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ScrollRect.h"
#include "game/marketing/morvane/PromotionButtons.h"
#include "game/marketing/morvane/PromotionViews.h"

namespace Morvane::View {

class CenterOnChild;
class OverlayCenterXAlphaMax;

// Makes one copy of its template per picture when the pictures start loading.
class ViewGenerator : public engine::Component {
public:
    engine::PrefabFactory viewTemplate;
    engine::Ref<TextureLifeCycle> textureLifeCycle;

    void onTextureStateChange(TextureLifeCycle::Status status);
    void generate();

protected:
    void Awake() override;

private:
    engine::SubscriptionId subscription_ = 0;
};

class SlideViewGenerator : public ViewGenerator {};
class NavigationGenerator : public ViewGenerator {};

// A member of a row (a slide or a dot): numbered from 1 in creation order, with the show tweens
// of its own object.
class RowView : public View {
public:
    int index = 0;
    engine::Ref<ScaleTween> showScaleTweener;
    engine::Ref<ColorTween> showColorTweener;

protected:
    // Takes the tweens once, at the start or at a show that comes before it; true that time.
    bool takeTweens();

private:
    bool tweensTaken_ = false;
};

class SlideView : public RowView {
public:
    static constexpr int TERM = 1200;
    static constexpr engine::Vector2 VIEW_SIZE{1000, 1500};
    // Slides alive in this run.
    static int& instanceNum();

    // Links the slide template's builder sets.
    engine::Ref<engine::Transform> content;
    engine::Ref<CrossPromotionUIEventHandler> handler;
    engine::Ref<TextureLifeCycle> textureLifeCycle;
    engine::Ref<Hider> hider; // the hider of "TypeSlide"

    void initialize();
    void renderTexture();
    engine::Vector2 getPosOfIndex() const;
    void onViewStateChange(ViewLifeCycle::Status status) override;
    void onShowAnimationEnd();
    void onHideAnimationEnd();
    void deactivateWholeView();

protected:
    void Awake() override;
    void Start() override;

private:
    void initAnimation() { takeTweens(); }
};

class NavigationView : public RowView {
public:
    static constexpr int TERM = 82;
    static constexpr float kY = -809;
    static int& instanceNum();

    engine::Ref<ColorTween> slideTweener;
    engine::Ref<engine::Transform> navigation;
    engine::Ref<CenterOnChild> centerOnChild;

    engine::Vector2 getPosOfIndex() const;
    void setShowTweenSequece();
    void onChangeCenterContent(int indexOfCenter, int indexOfLastCenter);
    bool isFirstNavigation() const;
    void onViewStateChange(ViewLifeCycle::Status status) override;
    void onShowAnimationEnd();

protected:
    void Awake() override;
    void Start() override;

private:
    void initAnimation();
};

class CenterOnChild : public engine::Component, public engine::IDragHandler {
public:
    static constexpr float CENTER_FIX = 540;

    engine::Signal<int, int> onChangeCenterContent;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> contentContainer;
    // Entry i (from 1) is slide i; entry 0 stays empty.
    std::vector<engine::Ref<engine::RectTransform>> contents;
    engine::Ref<ViewLifeCycle> viewLifeCycle;
    engine::Vector2 scrollDir{};
    int lastIndex = -1;

    void OnDrag(engine::PointerEventData& e) override;
    void onValueChanged(engine::Vector2 position);
    void onViewStateChange(ViewLifeCycle::Status status);

protected:
    void Awake() override;

private:
    engine::SubscriptionId viewSubscription_ = 0;
};

class ScrollSnapper : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IEndDragHandler {
public:
    static constexpr float SNAP_SPEED = 15;
    static constexpr float LAST_SNAP = 20;

    engine::Ref<engine::RectTransform> contentTrans;
    engine::Ref<ViewLifeCycle> viewLifeCycle;
    engine::Ref<CenterOnChild> centerOnChild;
    int numOfContent = 0;
    std::vector<engine::Vector2> posOnContent;
    int targetIndex = 0;
    bool isSnapEnable = false;

    void OnBeginDrag(engine::PointerEventData&) override { isSnapEnable = false; }
    void OnEndDrag(engine::PointerEventData&) override { isSnapEnable = true; }
    void onViewStateChange(ViewLifeCycle::Status status);
    void setContentPosOnContainer();
    void onChangeCenterContent(int indexOfCenter, int indexOfLastCenter);
    // One glide step (Update runs it with the frame's unscaled time).
    void snap(float deltaTime);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::SubscriptionId viewSubscription_ = 0;
};

class ContentWidth : public engine::Component {
public:
    engine::Ref<engine::RectTransform> thisTrans;
    engine::Ref<ViewLifeCycle> viewLifeCycle;

    void setWidthBySlideViewNum();
    void onViewStateChange(ViewLifeCycle::Status status);

protected:
    void Awake() override;

private:
    engine::SubscriptionId viewSubscription_ = 0;
};

// Fades a slide's overlay by its distance from the screen's centre: clear within 300 pixels,
// gone from 600 on.
class OverlayCenterXAlphaMax : public engine::Component {
public:
    std::vector<engine::Ref<engine::RawImage>> target;
    float alphaMaxDistance = 300;
    float alphaZeroDistance = 600;
    float fixedCenterX = 0;
    float centerX = 0;
    float distanceFromCenter = 0;

    void startAnimation();
    bool isAlphaZeroDistance() const { return distanceFromCenter >= alphaZeroDistance; }
    bool isAlphaMaxDistance() const { return distanceFromCenter <= alphaMaxDistance; }
    // One fade step from the slide's place now.
    void applyAlpha();

protected:
    void Start() override;

private:
    engine::Routine animate();
};

class SlideToFirst : public engine::Component {
public:
    engine::Ref<CrossPromotion> crossPromotion;
    engine::Ref<engine::ScrollRect> scrollRect;

    void move();
    void onCrossPromotionStateChange(CrossPromotion::Status status);

protected:
    void Awake() override;
};

} // namespace Morvane::View
