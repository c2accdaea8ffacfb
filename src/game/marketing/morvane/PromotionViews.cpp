/*
 * Turns the root's states into what the views do: load, drop out, play tweens and catch taps.
 * ViewLifeCycle subscribes to the root in Awake and fires its own matching state; views subscribe
 * to it in Awake too, and the image, button and background views first ask dropUnless() whether
 * they still belong. ImageView also listens to TextureLifeCycle and reports its picture back
 * there. Links must therefore be set before Awake runs.
 */
#include "game/marketing/morvane/PromotionViews.h"

#include "engine/services/Application.h"
#include "engine/ui/Canvas.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/Relay.h"
#include "game/marketing/morvane/TextureLoader.h"

namespace Morvane::View {

namespace {

// Both landscape orientations count. Whatever else the application reports is handled as portrait.
bool IsLandscape() {
    auto o = engine::Application::orientation();
    return o == engine::ScreenOrientation::LandscapeLeft ||
           o == engine::ScreenOrientation::LandscapeRight;
}

} // namespace

void PlayShow(ScaleTween* scale, ColorTween* color) {
    if (scale) {
        // A former hide may have left its callback here; kept, it would deactivate the view at the
        // end of the show.
        scale->onEnd = nullptr;
        scale->play();
    }
    if (color)
        color->play();
}

// The callback travels on the scale tween alone: with a null scale, onScaleEnd is not called, even
// if the colour tween runs.
void PlayHide(ScaleTween* scale, ColorTween* color, std::function<void()> onScaleEnd) {
    if (scale) {
        // Drops the delay the show may have used, so that the reverse run does not wait before it
        // starts.
        scale->startDelay = 0;
        scale->onEnd = std::move(onScaleEnd);
        scale->playReverse();
    }
    if (color) {
        color->startDelay = 0;
        color->playReverse();
    }
}

// ---- ViewLifeCycle ---------------------------------------------------------------------

void ViewLifeCycle::Awake() {
    if (CrossPromotion* root = crossPromotion.get())
        rootSubscription_ =
            root->SubscribeStateChange(Relay(this, &ViewLifeCycle::onCrossPromotionStateChange));
}

void ViewLifeCycle::OnDestroy() {
    // An id of 0 means that Awake found no root and there is nothing to undo.
    if (CrossPromotion* root = crossPromotion.get(); root && rootSubscription_)
        root->UnsubscribeStateChange(rootSubscription_);
}

void ViewLifeCycle::setState(Status status) {
    // Stored before firing, so that a listener calling state() already reads the new value.
    state_ = status;
    onStateChange_.Fire(status);
}

engine::SubscriptionId ViewLifeCycle::SubscribeStateChange(std::function<void(Status)> listener) {
    return onStateChange_.Subscribe(std::move(listener));
}

void ViewLifeCycle::onCrossPromotionStateChange(CrossPromotion::Status status) {
    switch (status) {
    case CrossPromotion::Status::LOAD_SUCCESS:
        setState(Status::LOAD_SUCCESS);
        break;
    case CrossPromotion::Status::LOAD_FAIL:
        setState(Status::LOAD_FAIL);
        break;
    case CrossPromotion::Status::SHOW:
        setState(Status::SHOW);
        break;
    case CrossPromotion::Status::HIDE:
        setState(Status::HIDE);
        break;
    default:
        break; // the root's INIT and DESTROY are its own
    }
}

// ---- Hider -----------------------------------------------------------------------------

void Hider::Awake() {
    if (SessionLifeCycle* session = sessionLifeCycle.get())
        session->SubscribeStateChange(Relay(this, &Hider::onSessionStateChange));
    if (CrossPromotion* root = crossPromotion.get())
        root->SubscribeStateChange(Relay(this, &Hider::onCrossPromotionStateChange));
}

// Rules a group out before its pictures load. When the answer names SLIDE, the IMAGE group goes
// and the SLIDE group stays; a failed UUID or access step removes both, whatever their type.
void Hider::onSessionStateChange(SessionLifeCycle::Status status) {
    using S = SessionLifeCycle::Status;
    if (status == S::UUID_FAIL || status == S::ACCESS_FAIL)
        hide();
    else if (status == S::ACCESS_SUCCESS && PromotionData::crossPromotionData().type != type)
        hide();
}

void Hider::onCrossPromotionStateChange(CrossPromotion::Status status) {
    if (status == CrossPromotion::Status::LOAD_FAIL)
        hide();
}

// ---- View ------------------------------------------------------------------------------

void View::Awake() {
    // A render set beforehand wins. ButtonView depends on this to use its parent's image instead
    // of one on its own object.
    if (!render.get())
        render = GetComponent<engine::RawImage>();
    // Gives null when the transform is not a RectTransform; respond() then leaves the placement
    // alone.
    thisTrans = dynamic_cast<engine::RectTransform*>(transform());
    if (ViewLifeCycle* life = viewLifeCycle.get())
        viewSubscription_ = life->SubscribeStateChange(Relay(this, &View::onViewStateChange));
    else
        Logger::error("A promotion view has no view life cycle: " + gameObject()->name());
}

void View::Start() {
    started_ = true;
    // For a ButtonView this is the parent's tap area, not the plate the player sees.
    if (engine::RawImage* image = render.get())
        image->color = NOT_VISIBLE;
}

void View::OnDestroy() {
    unsubscribeView();
}

void View::unsubscribeView() {
    if (ViewLifeCycle* life = viewLifeCycle.get(); life && viewSubscription_)
        life->UnsubscribeStateChange(viewSubscription_);
    // Back to 0, so that OnDestroy() after a drop does not unsubscribe a second time.
    viewSubscription_ = 0;
}

void View::setCatchTaps(bool catchTaps) {
    if (engine::RawImage* image = render.get())
        image->raycastTarget = catchTaps;
}

// The type is compared at LOAD_SUCCESS only, once the promotion's data is there to compare with.
// An IMAGE view under a SLIDE promotion returns true then; for SHOW and HIDE the result is false,
// and the caller goes on to its tweens.
bool View::dropUnless(ViewLifeCycle::Status status, PromotionType type) {
    const bool drop = status == ViewLifeCycle::Status::LOAD_FAIL ||
                      (status == ViewLifeCycle::Status::LOAD_SUCCESS &&
                       PromotionData::crossPromotionData().type != type);
    if (drop) {
        // Deactivating alone would keep the subscription, and a later SHOW could still start the
        // tweens of a dropped view.
        unsubscribeView();
        gameObject()->SetActive(false);
    }
    return drop;
}

// ---- ResponsiveView --------------------------------------------------------------------

void ResponsiveView::Start() {
    View::Start();
    respond();
}

void ResponsiveView::OnEnable() {
    // Off by default: the placement made in Start() then stays. Switched on, each enable reads the
    // orientation again.
    if (respondOnEnable)
        respond();
}

void ResponsiveView::respond() {
    engine::RectTransform* rect = thisTrans.get();
    if (!rect)
        return;
    const bool landscape = IsLandscape();
    rect->SetLocalPosition(landscape ? horizontalInitPos : verticalInitPos);
    rect->SetSizeDelta(landscape ? horizontalInitSize : verticalInitSize);
}

// ---- ImageView -------------------------------------------------------------------------

void ImageView::Awake() {
    // The base subscribes to the view states; the picture needs this second subscription for the
    // moment loading begins.
    ResponsiveView::Awake();
    if (TextureLifeCycle* textures = textureLifeCycle.get())
        textureSubscription_ =
            textures->SubscribeStateChange(Relay(this, &ImageView::onTextureStateChange));
}

void ImageView::OnDestroy() {
    if (TextureLifeCycle* textures = textureLifeCycle.get(); textures && textureSubscription_)
        textures->UnsubscribeStateChange(textureSubscription_);
    ResponsiveView::OnDestroy();
}

void ImageView::onTextureStateChange(TextureLifeCycle::Status status) {
    if (status != TextureLifeCycle::Status::LOAD)
        return;
    const CrossPromotionData& cp = PromotionData::crossPromotionData();
    TextureLifeCycle* textures = textureLifeCycle.get();
    // The Hider deactivates the group but unsubscribes nothing, so the view tests the type itself
    // and leaves the signal at the first LOAD meant for another type.
    if (cp.type != PromotionType::IMAGE) {
        if (textures)
            textures->UnsubscribeStateChange(textureSubscription_);
        textureSubscription_ = 0;
        return;
    }
    Http::TextureLoader* loader = textureLoader.get();
    if (!loader || !textures || cp.resourceUrl.empty()) {
        Logger::error("The image view cannot load its picture.");
        // Returning without a report would leave load()'s count at 1, and neither outcome would
        // reach onAllTextureLoad.
        if (textures)
            textures->onEachTextureLoad(false);
        return;
    }
    // The callback may run after this view is gone, so it captures a Ref to the counter and
    // nothing of the view. One picture is requested, which matches the count of 1 that load() sets
    // for IMAGE.
    engine::Ref<TextureLifeCycle> life(textures);
    loader->render(cp.resourceUrl.front(), [life](bool ok) {
        if (TextureLifeCycle* t = life.get())
            t->onEachTextureLoad(ok);
    });
}

void ImageView::onViewStateChange(ViewLifeCycle::Status status) {
    if (dropUnless(status, PromotionType::IMAGE))
        return;
    if (status == ViewLifeCycle::Status::SHOW) {
        PlayShow(showScaleTweener.get(), showColorTweener.get());
        setCatchTaps(true);
    } else if (status == ViewLifeCycle::Status::HIDE) {
        PlayHide(showScaleTweener.get(), showColorTweener.get(),
                 Relay(this, &ImageView::onAnimationEnd));
        // Taps stop as the hide begins, not when it ends, so the shrinking picture no longer
        // reacts.
        setCatchTaps(false);
    }
}

// Called when the picture's scale tween ends after a hide. It takes down the whole group, so the
// buttons and the backdrop go with the picture.
void ImageView::deactivateWholeView() {
    if (Hider* group = hider.get())
        group->hide();
}

// ---- ButtonView ------------------------------------------------------------------------

void ButtonView::Awake() {
    // Comes before the base Awake(), which looks for a RawImage on this object only while render
    // is still empty.
    if (engine::Transform* parent = transform()->parent())
        render = parent->gameObject()->GetComponent<engine::RawImage>();
    ResponsiveView::Awake();
}

void ButtonView::onViewStateChange(ViewLifeCycle::Status status) {
    if (dropUnless(status, type))
        return;
    if (status == ViewLifeCycle::Status::SHOW) {
        PlayShow(showScaleTweener.get(), showColorTweener.get());
        setCatchTaps(true);
    } else if (status == ViewLifeCycle::Status::HIDE) {
        // The end of this tween deactivates the visible part alone; the parent's tap area stays
        // active but stops catching taps just below.
        PlayHide(showScaleTweener.get(), showColorTweener.get(),
                 Relay(this, &ButtonView::onAnimationEnd));
        setCatchTaps(false);
    }
}

// ---- BackgroundView --------------------------------------------------------------------

void BackgroundView::onViewStateChange(ViewLifeCycle::Status status) {
    if (dropUnless(status, type))
        return;
    switch (status) {
    // Fired by ViewLifeCycle::Start(), so the backdrop does not block taps on the game before a
    // promotion shows.
    case ViewLifeCycle::Status::INIT:
        setCatchTaps(false);
        break;
    case ViewLifeCycle::Status::SHOW:
        setCatchTaps(true);
        if (ColorTween* tween = tweener.get())
            tween->play();
        break;
    case ViewLifeCycle::Status::HIDE:
        setCatchTaps(false);
        // No end callback here: the faded backdrop stays active until its group is deactivated.
        if (ColorTween* tween = tweener.get())
            tween->playReverse();
        break;
    default:
        break;
    }
}

// ---- CanvasScaler ----------------------------------------------------------------------

void CanvasScaler::setCanvasScalerByMode() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas)
        return;
    // Portrait uses 1242 x 2208 and landscape the same numbers swapped, 2208 x 1242. The choice is
    // made when this method runs; a later rotation needs another call.
    canvas->referenceResolution =
        IsLandscape() ? engine::Vector2{kPortrait.y, kPortrait.x} : kPortrait;
}

} // namespace Morvane::View
