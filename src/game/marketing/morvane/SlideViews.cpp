/*
 * Runs the slide form of the promotion: one slide and one dot per picture, centring, snapping and
 * the fade of the overlay. When the textures reach LOAD, the generators copy their templates; each
 * copy takes a number from 1 in Awake and derives its place and picture from it. When the views
 * reach LOAD_SUCCESS, the row's width and the list of slides are set, and SHOW starts the
 * animations. From then on scrolling makes CenterOnChild report the nearest slide's number, which
 * the dots and the snapper turn into a colour change and a target position. All of them rely on
 * the same numbering, which runs from right to left.
 */
#include "game/marketing/morvane/SlideViews.h"

#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "engine/services/Application.h"
#include "game/core/RunState.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/Relay.h"
#include "game/marketing/morvane/TextureLoader.h"

namespace Morvane::View {

namespace {

// Kept in the run's state, so numbering starts afresh with a new run. Slides and dots count
// separately, which gives a slide and its dot the same number.
struct ViewCounts {
    int slides = 0;
    int dots = 0;
};

int PictureCount() {
    return static_cast<int>(PromotionData::crossPromotionData().resourceUrl.size());
}

bool IsSlidePromotion() {
    return PromotionData::crossPromotionData().type == PromotionType::SLIDE;
}

// ((n - 1) * term) / 2 - (index - 1) * term, the first half in integers.
float RowX(int n, int index, int term) {
    // Number 1 sits at the right end. For n = 3 and a term of 1000, indexes 1, 2 and 3 give 1000,
    // 0 and -1000, so the row is centred on 0.
    return static_cast<float>(((n - 1) * term) / 2 - (index - 1) * term);
}

// Counts `left` down over the T tweens of the object and then, with `children`, of its
// children depth first; the one it reaches 0 on.
template <class T> T* FindTween(engine::GameObject* go, int& left, bool children) {
    // The count goes down only on a component of type T, since the type test comes first. It is
    // shared by reference, so the search in the children goes on from where the object's own
    // tweens left off.
    for (std::size_t i = 0; i < go->componentCount(); ++i)
        if (auto* t = dynamic_cast<T*>(go->GetComponentAt(i)); t && left-- == 0)
            return t;
    engine::Transform* own = go->transform();
    for (std::size_t i = 0; children && i < own->childCount(); ++i)
        if (T* t = FindTween<T>(own->GetChild(i)->gameObject(), left, true))
            return t;
    return nullptr;
}

// The n-th (from 0) tween of type T.
template <class T> T* NthTween(engine::GameObject* go, int n, bool childrenToo) {
    // n is this function's own copy, so the countdown does not reach the caller.
    return FindTween<T>(go, n, childrenToo);
}

// Returns 0 when there is no life cycle to subscribe to; the component then stays idle and the log
// names its object.
engine::SubscriptionId SubscribeView(engine::Component* self, ViewLifeCycle* life,
                                     std::function<void(ViewLifeCycle::Status)> onState) {
    if (!life) {
        Logger::error("A slide component has no view life cycle: " + self->gameObject()->name());
        return 0;
    }
    return life->SubscribeStateChange(std::move(onState));
}

} // namespace

// ---- generators ------------------------------------------------------------------------

void ViewGenerator::Awake() {
    if (TextureLifeCycle* textures = textureLifeCycle.get())
        subscription_ =
            textures->SubscribeStateChange(Relay(this, &ViewGenerator::onTextureStateChange));
}

void ViewGenerator::onTextureStateChange(TextureLifeCycle::Status status) {
    if (status != TextureLifeCycle::Status::LOAD)
        return;
    // A promotion of another type needs no slides, so the generator stops listening instead of
    // testing every later state.
    if (!IsSlidePromotion()) {
        if (TextureLifeCycle* textures = textureLifeCycle.get())
            textures->UnsubscribeStateChange(subscription_);
        subscription_ = 0;
        return;
    }
    generate();
}

// Makes one copy per picture, and none for an empty list. The copies number themselves in Awake,
// so each LOAD that gets here adds a further set to the count.
void ViewGenerator::generate() {
    for (int i = 0; i < PictureCount(); ++i)
        engine::Instantiate(viewTemplate, transform());
}

// ---- SlideView -------------------------------------------------------------------------

int& SlideView::instanceNum() {
    return RunState<ViewCounts>()->slides;
}

// The number is taken in Awake because Start already uses it for the position and the picture.
void SlideView::Awake() {
    RowView::Awake();
    index = ++instanceNum();
}

void SlideView::Start() {
    RowView::Start();
    initialize();
    renderTexture();
}

void SlideView::initialize() {
    // The scroll view: under "Content", in its place in the row.
    if (engine::Transform* row = content.get())
        transform()->SetParent(row, false);
    if (engine::RectTransform* rect = thisTrans.get())
        rect->SetSizeDelta(VIEW_SIZE);
    // Set after the move to the new parent, because the position is local to the row.
    engine::Vector2 pos = getPosOfIndex();
    transform()->SetLocalPosition({pos.x, pos.y, 0});
    initAnimation();
    BindToHandler(this, handler, &CrossPromotionUIEventHandler::onSlideTypeClick);
}

engine::Vector2 SlideView::getPosOfIndex() const {
    return {RowX(PictureCount(), index, TERM), 0};
}

// True on the first call and false afterwards, so initAnimation can run both in Start and on SHOW
// without repeating its set-up. Looks at the object's own components only, taking the first tween
// of each kind, so their order on the template matters.
bool RowView::takeTweens() {
    if (tweensTaken_)
        return false;
    tweensTaken_ = true;
    showScaleTweener = NthTween<ScaleTween>(gameObject(), 0, false);
    showColorTweener = NthTween<ColorTween>(gameObject(), 0, false);
    return true;
}

void SlideView::renderTexture() {
    const CrossPromotionData& cp = PromotionData::crossPromotionData();
    const int n = static_cast<int>(cp.resourceUrl.size());
    // Turns the right-to-left number into a list position: with 3 pictures, index 3, the leftmost
    // slide, shows picture 0 and index 1 shows picture 2. The pictures thus read from left to
    // right in list order.
    const int picture = n - index;
    TextureLifeCycle* textures = textureLifeCycle.get();
    auto* loader = GetComponent<Http::TextureLoader>();
    engine::Ref<TextureLifeCycle> life(textures);
    if (picture < 0 || picture >= n || !loader) {
        // More slides than pictures (or no loader): a failed load, never a read past the list.
        Logger::error("Slide " + std::to_string(index) + " has no picture to show.");
        // The failure is still reported, so the texture life cycle hears from this slide as well.
        if (textures)
            textures->onEachTextureLoad(false);
        return;
    }
    loader->render(cp.resourceUrl[static_cast<std::size_t>(picture)],
                   [life, self = engine::Ref<SlideView>(this)](bool ok) {
                       // The bright copy of the overlay shows the same picture.
                       SlideView* slide = self.get();
                       if (ok && slide)
                           if (auto* overlay = slide->GetComponent<OverlayCenterXAlphaMax>())
                               for (auto& image : overlay->target)
                                   if (engine::RawImage* raw = image.get())
                                       raw->texture = slide->render->texture;
                       // Reported after the overlay has its picture, and also when the slide
                       // itself is gone by then.
                       if (TextureLifeCycle* t = life.get())
                           t->onEachTextureLoad(ok);
                   });
}

void SlideView::onViewStateChange(ViewLifeCycle::Status status) {
    if (dropUnless(status, PromotionType::SLIDE))
        return;
    if (status == ViewLifeCycle::Status::SHOW) {
        initAnimation();
        // The second ScaleTween counted depth first, the object's own before those of its
        // children. Its end is what starts the overlay's fade.
        ScaleTween* inner = NthTween<ScaleTween>(gameObject(), 1, true);
        PlayShow(showScaleTweener.get(), showColorTweener.get());
        if (inner) {
            inner->onEnd = Relay(this, &SlideView::onShowAnimationEnd);
            inner->play();
        }
        // Taps are accepted from the start of the show animation and refused from the start of the
        // hide animation, not from its end.
        setCatchTaps(true);
    } else if (status == ViewLifeCycle::Status::HIDE) {
        PlayHide(showScaleTweener.get(), nullptr, Relay(this, &SlideView::onHideAnimationEnd));
        setCatchTaps(false);
    }
}

void SlideView::onShowAnimationEnd() {
    if (auto* overlay = GetComponent<OverlayCenterXAlphaMax>())
        overlay->startAnimation();
}

// Each slide takes itself off the shared count when its hide animation ends, and the one that
// brings it to 0 hides the whole group. With 3 slides the count goes 2, 1, 0, so the group stays
// until the slowest has finished.
void SlideView::onHideAnimationEnd() {
    if (--instanceNum() <= 0)
        deactivateWholeView();
}

void SlideView::deactivateWholeView() {
    if (Hider* group = hider.get())
        group->hide();
}

// ---- NavigationView --------------------------------------------------------------------

int& NavigationView::instanceNum() {
    return RunState<ViewCounts>()->dots;
}

void NavigationView::Awake() {
    RowView::Awake();
    index = ++instanceNum();
}

void NavigationView::Start() {
    RowView::Start();
    if (CenterOnChild* center = centerOnChild.get())
        center->onChangeCenterContent.Subscribe(
            Relay(this, &NavigationView::onChangeCenterContent));
    // Same order as for the slides: parent first, then the local position.
    if (engine::Transform* row = navigation.get())
        transform()->SetParent(row, false);
    engine::Vector2 pos = getPosOfIndex();
    transform()->SetLocalPosition({pos.x, pos.y, 0});
    initAnimation();
}

engine::Vector2 NavigationView::getPosOfIndex() const {
    return {RowX(PictureCount(), index, TERM), kY};
}

// The highest number is the leftmost dot, which stands for picture 0.
bool NavigationView::isFirstNavigation() const {
    return index == PictureCount();
}

void NavigationView::initAnimation() {
    if (!takeTweens())
        return;
    // The second ColorTween on the object marks the dot as current or not; the first, taken by
    // takeTweens, is the show animation. Swapping them on the template would swap their roles.
    slideTweener = NthTween<ColorTween>(gameObject(), 1, false);
    setShowTweenSequece();
}

void NavigationView::setShowTweenSequece() {
    // The leftmost dot first, each next one 0.1 s later.
    const float delay = static_cast<float>(PictureCount() - index) * 0.1f + 0.7f;
    // With 3 pictures, index 3 waits 0.7 s, index 2 waits 0.8 s and index 1 waits 0.9 s. The casts
    // give both tweens one type for the list, and either may be null.
    for (MorvaneTween* tween : {static_cast<MorvaneTween*>(showScaleTweener.get()),
                                static_cast<MorvaneTween*>(showColorTweener.get())})
        if (tween) {
            tween->startDelay = delay;
            tween->keepOriginalStartDelay();
        }
}

void NavigationView::onViewStateChange(ViewLifeCycle::Status status) {
    if (dropUnless(status, PromotionType::SLIDE))
        return;
    if (status == ViewLifeCycle::Status::SHOW) {
        initAnimation();
        if (ScaleTween* scale = showScaleTweener.get()) {
            scale->onEnd = nullptr;
            scale->play();
        }
        if (ColorTween* color = showColorTweener.get()) {
            // The leftmost dot alone gets an end callback, which turns it fully white as the mark
            // of the first picture.
            if (isFirstNavigation())
                color->onEnd = Relay(this, &NavigationView::onShowAnimationEnd);
            color->play();
        }
    } else if (status == ViewLifeCycle::Status::HIDE) {
        PlayHide(showScaleTweener.get(), nullptr, nullptr);
    }
}

void NavigationView::onShowAnimationEnd() {
    if (engine::RawImage* image = render.get())
        image->color = engine::Color{1, 1, 1, 1};
}

void NavigationView::onChangeCenterContent(int centre, int last) {
    ColorTween* tween = slideTweener.get();
    // A last of -1 cannot be an earlier centre, as those are 0 or more, so there is no dot to dim
    // yet. The leftmost dot gets its mark from onShowAnimationEnd instead.
    if (last == -1 || !tween)
        return;
    // On a move from slide 3 to slide 2, dot 2 plays forwards, dot 3 plays backwards and the
    // others do nothing.
    if (centre == index)
        tween->play();
    else if (last == index)
        tween->playReverse();
}

// ---- CenterOnChild ---------------------------------------------------------------------

void CenterOnChild::Awake() {
    if (engine::ScrollRect* scroll = scrollRect.get())
        scroll->onValueChanged.AddListener(Relay(this, &CenterOnChild::onValueChanged));
    viewSubscription_ =
        SubscribeView(this, viewLifeCycle.get(), Relay(this, &CenterOnChild::onViewStateChange));
}

void CenterOnChild::onViewStateChange(ViewLifeCycle::Status status) {
    // The slides are gathered here rather than in Awake, because they join the row in their own
    // Start.
    if (status != ViewLifeCycle::Status::LOAD_SUCCESS)
        return;
    if (!IsSlidePromotion()) {
        if (ViewLifeCycle* life = viewLifeCycle.get())
            life->UnsubscribeStateChange(viewSubscription_);
        return;
    }
    // Slot 0 is an empty placeholder, so that positions in the list start at 1 like the slides'
    // numbers. The two agree as long as the children stand in the order in which they were
    // numbered.
    contents.assign(1, {});
    engine::RectTransform* container = contentContainer.get();
    if (!container)
        return;
    for (std::size_t i = 0; i < container->childCount(); ++i) {
        engine::GameObject* child = container->GetChild(i)->gameObject();
        // Children without a SlideView take no slot, so they do not shift the numbers.
        if (child->GetComponent<SlideView>())
            contents.emplace_back(dynamic_cast<engine::RectTransform*>(child->transform()));
    }
}

void CenterOnChild::OnDrag(engine::PointerEventData& e) {
    // Only the direction is kept, so the speed of the drag has no effect on the choice of the
    // nearest slide. It stays in force after the finger lifts.
    scrollDir = e.delta.normalized();
}

void CenterOnChild::onValueChanged(engine::Vector2) {
    engine::RectTransform* container = contentContainer.get();
    if (!container)
        return;
    // A slide's offset from the middle is the row's x plus its own x, here shifted by CENTER_FIX
    // along the last drag. Without the shift, a row at -600 with slides at 0 and 1000 gives
    // distances 600 and 400, so the second is nearest.
    const float base = container->localPosition().x + scrollDir.x * CENTER_FIX;
    int nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 1; i < contents.size(); ++i) {
        engine::RectTransform* slide = contents[i].get();
        if (!slide)
            continue;
        const float d = std::fabs(base + slide->localPosition().x);
        // On a tie the lower number stays.
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    // Listeners hear of changes only, not of every scroll step. With no live slide, nearest stays
    // 0, which is no slide's number.
    if (nearest != lastIndex) {
        const int last = lastIndex;
        // Updated before the event, so a listener that moves the row and sets off this method
        // again is compared with the new centre.
        lastIndex = nearest;
        onChangeCenterContent.Fire(nearest, last);
    }
}

// ---- ScrollSnapper ---------------------------------------------------------------------

void ScrollSnapper::Awake() {
    viewSubscription_ =
        SubscribeView(this, viewLifeCycle.get(), Relay(this, &ScrollSnapper::onViewStateChange));
    if (CenterOnChild* center = centerOnChild.get())
        center->onChangeCenterContent.Subscribe(Relay(this, &ScrollSnapper::onChangeCenterContent));
}

void ScrollSnapper::onViewStateChange(ViewLifeCycle::Status status) {
    if (status == ViewLifeCycle::Status::SHOW) {
        setContentPosOnContainer();
    } else if (status == ViewLifeCycle::Status::LOAD_SUCCESS && !IsSlidePromotion()) {
        if (ViewLifeCycle* life = viewLifeCycle.get())
            life->UnsubscribeStateChange(viewSubscription_);
    }
}

void ScrollSnapper::setContentPosOnContainer() {
    numOfContent = PictureCount();
    posOnContent.clear();
    targetIndex = 0;
    if (numOfContent <= 0)
        return;
    // The same width that ContentWidth gives the row; the two formulas have to change together.
    const int total = numOfContent * SlideView::TERM + 50;
    // Integer division, so the stops are whole numbers. If TERM were 1000, 3 pictures would give a
    // total of 3050, a step of 1016 and stops at 1525, 509 and -507.
    const int step = total / numOfContent;
    const int half = total / 2;
    for (int i = 0; i < numOfContent; ++i)
        posOnContent.push_back({static_cast<float>(half - i * step), 0});
}

void ScrollSnapper::onChangeCenterContent(int centre, int) {
    // Stops are listed from the leftmost slide, while numbers run from the right: with 3 pictures,
    // centre 3 gives stop 0 and centre 1 gives stop 2. A centre of 0 gives 3, which snap rejects
    // as out of range.
    targetIndex = numOfContent - centre;
}

void ScrollSnapper::Update() {
    // Unscaled time keeps the snapping going when the game's time scale is slowed or stopped.
    snap(engine::Time::unscaledDeltaTime());
}

// Covers a share of the remaining distance on each call, so the row slows down as it nears the
// stop: with t = 0.25, a move from 0 to 100 passes 25 and then about 44.
void ScrollSnapper::snap(float deltaTime) {
    engine::RectTransform* content = contentTrans.get();
    if (!isSnapEnable || !content || targetIndex < 0 ||
        targetIndex >= static_cast<int>(posOnContent.size()))
        return;
    const engine::Vector2 target = posOnContent[static_cast<std::size_t>(targetIndex)];
    const engine::Vector2 now = content->anchoredPosition();
    float t = deltaTime * SNAP_SPEED;
    // After a long frame the share could exceed 1 and carry the row past the stop.
    if (t > 1)
        t = 1;
    engine::Vector2 next{now.x + (target.x - now.x) * t, now.y + (target.y - now.y) * t};
    // Shrinking steps would never quite arrive, so the last bit is jumped. Snapping then switches
    // itself off and leaves the row free until isSnapEnable is set again.
    if (engine::Vector2::Distance(next, target) < LAST_SNAP) {
        next = target;
        isSnapEnable = false;
    }
    content->SetAnchoredPosition(next);
}

// ---- ContentWidth ----------------------------------------------------------------------

void ContentWidth::Awake() {
    // A transform assigned beforehand is kept; otherwise the object's own is used.
    if (!thisTrans.get())
        thisTrans = dynamic_cast<engine::RectTransform*>(transform());
    viewSubscription_ =
        SubscribeView(this, viewLifeCycle.get(), Relay(this, &ContentWidth::onViewStateChange));
}

void ContentWidth::onViewStateChange(ViewLifeCycle::Status status) {
    if (status != ViewLifeCycle::Status::LOAD_SUCCESS)
        return;
    if (IsSlidePromotion())
        setWidthBySlideViewNum();
    else if (ViewLifeCycle* life = viewLifeCycle.get())
        life->UnsubscribeStateChange(viewSubscription_);
}

void ContentWidth::setWidthBySlideViewNum() {
    if (engine::RectTransform* rect = thisTrans.get())
        rect->SetSizeDelta({static_cast<float>(PictureCount() * SlideView::TERM + 50), 300});
}

// ---- OverlayCenterXAlphaMax ------------------------------------------------------------

void OverlayCenterXAlphaMax::Start() {
    // Read once, so a later change of the screen's width does not move the centre.
    centerX = fixedCenterX + static_cast<float>(engine::Application::screenWidth() / 2);
}

void OverlayCenterXAlphaMax::startAnimation() {
    StartCoroutine(animate());
}

// The loop has no end of its own: one start keeps the alpha following the row on every frame.
engine::Routine OverlayCenterXAlphaMax::animate() {
    while (true) {
        applyAlpha();
        co_await engine::NextFrame{};
    }
}

void OverlayCenterXAlphaMax::applyAlpha() {
    // Uses the world position, which changes as the row scrolls, whereas the slide's local
    // position stays fixed.
    distanceFromCenter = std::fabs(centerX - transform()->position().x);
    float alpha =
        1 - (distanceFromCenter - alphaMaxDistance) / (alphaZeroDistance - alphaMaxDistance);
    // The straight line leaves the 0 to 1 range outside the two distances, so the ends are pinned.
    // With distances 100 and 300, 200 gives 0.5, but 400 would give -0.5 and 0 would give 1.5.
    if (isAlphaZeroDistance())
        alpha = 0;
    else if (isAlphaMaxDistance())
        alpha = 1;
    for (auto& image : target)
        if (engine::RawImage* raw = image.get())
            raw->color.a = alpha;
}

// ---- SlideToFirst ----------------------------------------------------------------------

void SlideToFirst::Awake() {
    if (CrossPromotion* root = crossPromotion.get())
        root->SubscribeStateChange(Relay(this, &SlideToFirst::onCrossPromotionStateChange));
}

// Tied to the promotion's own SHOW, so the row is put back to its start each time that state is
// reported.
void SlideToFirst::onCrossPromotionStateChange(CrossPromotion::Status status) {
    if (status == CrossPromotion::Status::SHOW)
        move();
}

void SlideToFirst::move() {
    if (engine::ScrollRect* scroll = scrollRect.get())
        scroll->SetNormalizedPosition({0, 1});
}

} // namespace Morvane::View
