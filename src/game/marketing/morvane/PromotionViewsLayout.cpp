/*
 * Builds the promotion's object tree in code: the view life cycle, the tap handler, a canvas with
 * one group per promotion type, and separately the badge. The shared parts are made first and
 * passed down in a Links value, from which each builder fills its components before they wake.
 * Slides and dots are not built here: their templates are factories handed to the generators, so
 * they copy the links they need.
 */
#include "game/marketing/morvane/PromotionViewsLayout.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/widgets/UiBuild.h"
#include "game/marketing/morvane/Badge.h"
#include "game/marketing/morvane/InHouseTracker.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/MorvaneViewsLayout.h"
#include "game/marketing/morvane/PromotionButtons.h"
#include "game/marketing/morvane/PromotionViews.h"
#include "game/marketing/morvane/SlideViews.h"
#include "game/marketing/morvane/TextureLoader.h"

namespace Morvane {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// White with zero alpha, so that a fade to opaque white changes the alpha alone and shows no grey
// on the way.
const Color kClear{1, 1, 1, 0};
const Color kBackdrop{0, 0, 0, 0.72f};
// A slide away from the centre: its bright copy (the overlay) fades out over it.
const Color kSlideDim{0.42f, 0.42f, 0.48f, 1};
const Color kDotDim{1, 1, 1, 0.35f};

// Plain pointers for use while the tree is being built. The slide and dot factories live longer
// and copy them into Refs.
struct Links {
    CrossPromotion* root = nullptr;
    View::ViewLifeCycle* life = nullptr;
    CrossPromotionUIEventHandler* handler = nullptr;
    TextureLifeCycle* textures = nullptr;
};

// A raw image that is invisible and lets taps through until its view shows it.
engine::RawImage* ViewImage(engine::GameObject* go) {
    auto* image = go->AddComponent<engine::RawImage>();
    image->color = kClear;
    image->raycastTarget = false;
    return image;
}

ScaleTween* AddScale(engine::GameObject* go, Vector3 from, float duration, engine::Ease ease) {
    auto* tween = go->AddComponent<ScaleTween>();
    // Played forward, the tween grows the object from this scale to its full size; a hide runs the
    // same tween in reverse.
    tween->from = from;
    tween->to = {1, 1, 1};
    tween->duration = duration;
    tween->animCurve = ease;
    tween->keepOriginalStartDelay();
    // Puts the object at the tween's start at once, so that it is not at full size before the
    // first play.
    go->transform()->SetLocalScale(from);
    return tween;
}

// Unlike AddScale(), this leaves the object's present colour alone; callers set the starting
// colour on the image themselves.
ColorTween* AddColor(engine::GameObject* go, Color from, Color to, float duration) {
    auto* tween = go->AddComponent<ColorTween>();
    tween->from = from;
    tween->to = to;
    tween->duration = duration;
    tween->keepOriginalStartDelay();
    return tween;
}

// A white disc on transparent, for the dots (a raw image shows a texture, not a sprite).
engine::TexturePtr DiscTexture() {
    constexpr int kSide = 48;
    // 48 x 48 pixels of four bytes make 9216 bytes, all 255. The loop then writes the alpha byte
    // alone, so the colour stays white up to the rim.
    std::vector<std::uint8_t> rgba(kSide * kSide * 4, 255);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The 0.5 measures from the pixel's centre. At (24, 24) both offsets are 0.5, so the
            // disc is symmetric about the middle of its even-sized square.
            float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            // Distance left to the rim, negative outside the disc: about 23.3 at pixel (24, 24)
            // and about -9.2 at the corner (0, 0).
            float edge = kSide / 2.0f - std::sqrt(dx * dx + dy * dy);
            // Clamped to 0..1, which gives the rim a soft edge one pixel wide. Pixel (0, 23) lies
            // about 0.49 inside, so its alpha byte becomes 126.
            float a = edge >= 1 ? 1 : (edge <= 0 ? 0 : edge);
            rgba[(y * kSide + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
        }
    auto texture = std::make_shared<engine::Texture2D>();
    texture->SetPixels(kSide, kSide, std::move(rgba));
    return texture;
}

void Backdrop(engine::Transform* group, PromotionType type, const Links& links) {
    engine::GameObject* go = Stretched(group, "Background");
    // BackgroundView has no image link set here: its Awake() finds this RawImage on the same
    // object.
    ViewImage(go);
    auto* view = go->AddComponent<View::BackgroundView>();
    view->type = type;
    view->viewLifeCycle = links.life;
    // Starts from transparent black rather than kClear, so that the backdrop darkens evenly
    // instead of passing through grey.
    view->tweener = AddColor(go, Color{0, 0, 0, 0}, kBackdrop, 0.4f);
}

// A button: an invisible tap area carrying the binder, and its visible plate with a glyph as
// the button's view.
engine::GameObject* PromotionButton(engine::Transform* group, const char* name, PromotionType type,
                                    const char* plate, const char* glyph, Vector2 size, Vector2 pos,
                                    const Links& links, bool close) {
    engine::GameObject* area = ui_build::Child(group, name, size, pos);
    ViewImage(area);
    area->AddComponent<engine::Button>();
    // Closing is the same for both promotion types, so that binder gets the handler alone; the
    // check binder must also know its type.
    if (close) {
        area->AddComponent<XButtonEventBinder>()->handler = links.handler;
    } else {
        auto* binder = area->AddComponent<CheckButtonEventBinder>();
        binder->type = type;
        binder->handler = links.handler;
    }
    // Has to be a direct child of the tap area, because ButtonView takes its render from the
    // parent object.
    engine::GameObject* look = ui_build::Child(area->transform(), "View", size, {0, 0});
    engine::Image* plateImage = ui_build::AddImage(look, plate, kClear, true);
    // The plate covers the whole area, so it lets taps pass to the image that carries the Button.
    plateImage->raycastTarget = false;
    // A square sized by the button's height, so a wide plate does not stretch the glyph: 77 x 77
    // on the 460 x 140 check button, 71.5 x 71.5 on the 130 x 130 close button.
    ui_build::Picture(look->transform(), "Glyph", glyph, {size.y * 0.55f, size.y * 0.55f}, {0, 0});
    auto* view = look->AddComponent<View::ButtonView>();
    view->type = type;
    view->viewLifeCycle = links.life;
    // Both pairs are filled in with the same values because respond() applies one of them on
    // Start; left alone, the default size would shrink or stretch the plate to 100 x 100.
    view->verticalInitPos = {0, 0, 0};
    view->verticalInitSize = size;
    view->horizontalInitPos = {0, 0, 0};
    view->horizontalInitSize = size;
    view->showScaleTweener = AddScale(look, {0, 0, 0}, 0.6f, engine::Ease::OutBack);
    view->showColorTweener = AddColor(look, kClear, Color{1, 1, 1, 1}, 0.5f);
    view->showColorTweener->cascadeColor = true;
    return area;
}

// The check (store page and click) and the close button of a type's group.
void GroupButtons(engine::Transform* group, PromotionType type, Vector2 checkPos, Vector2 closePos,
                  const Links& links) {
    PromotionButton(group, "CheckButton", type, "Button_Green", "Glyph_Check", {460, 140}, checkPos,
                    links, false);
    PromotionButton(group, "CloseButton", type, "Button_Red", "Glyph_Close", {130, 130}, closePos,
                    links, true);
}

// A type's group with its hider and its dimmed backdrop.
View::Hider* Group(engine::Transform* canvas, const char* name, PromotionType type,
                   const Links& links, SessionLifeCycle* session) {
    engine::GameObject* group = Stretched(canvas, name);
    // Sits on the group's own object, so that hide() takes the backdrop, content and buttons down
    // together.
    auto* hider = group->AddComponent<View::Hider>();
    hider->type = type;
    hider->crossPromotion = links.root;
    hider->sessionLifeCycle = session;
    // Added ahead of the picture, slides and buttons, which makes it the group's first child and
    // keeps it behind them.
    Backdrop(group->transform(), type, links);
    return hider;
}

View::Hider* BuildTypeImage(engine::Transform* canvas, const Links& links,
                            SessionLifeCycle* session) {
    View::Hider* hider = Group(canvas, "TypeImage", PromotionType::IMAGE, links, session);
    engine::Transform* group = hider->transform();

    engine::GameObject* picture = ui_build::Child(group, "Image", {1000, 1500}, {0, 80});
    ViewImage(picture);
    auto* loader = picture->AddComponent<Http::TextureLoader>();
    auto* view = picture->AddComponent<View::ImageView>();
    view->viewLifeCycle = links.life;
    view->textureLifeCycle = links.textures;
    view->textureLoader = loader;
    // Lets the picture deactivate the whole group once its hide animation has ended.
    view->hider = hider;
    // Repeats the place and size given to Child() above, since respond() overwrites those on
    // Start.
    view->verticalInitPos = {0, 80, 0};
    view->verticalInitSize = {1000, 1500};
    view->horizontalInitPos = {0, 0, 0};
    // Keeps the 2:3 shape of the 1000 x 1500 portrait size. In landscape the reference height is
    // 1242, so 1500 would not fit while 1020 does.
    view->horizontalInitSize = {680, 1020};
    // The longest tween of this group, against 0.6 s and 0.5 s on the buttons and 0.4 s on the
    // backdrop. Its end after a hide deactivates the group, so a longer tween elsewhere could be
    // cut short.
    view->showScaleTweener = AddScale(picture, {0, 0, 0}, 0.7f, engine::Ease::OutBack);
    view->showColorTweener = AddColor(picture, kClear, Color{1, 1, 1, 1}, 0.5f);

    GroupButtons(group, PromotionType::IMAGE, {0, -820}, {460, 790}, links);
    return hider;
}

engine::PrefabFactory SlideTemplate(const Links& links, engine::Transform* content,
                                    View::Hider* hider) {
    // The factory below is kept by the slide generator and runs after this function and its Links
    // value are gone, so it captures Refs by value.
    engine::Ref<View::ViewLifeCycle> life(links.life);
    engine::Ref<CrossPromotionUIEventHandler> handler(links.handler);
    engine::Ref<TextureLifeCycle> textures(links.textures);
    engine::Ref<engine::Transform> row(content);
    engine::Ref<View::Hider> group(hider);
    return [life, handler, textures, row, group]() -> engine::GameObject* {
        // Made without a parent; the row it belongs to reaches the view through `content`.
        engine::GameObject* slide =
            engine::GameObject::CreateWith<engine::RectTransform>("Slide", nullptr);
        RectOf(slide)->SetSizeDelta(View::SlideView::VIEW_SIZE);
        ViewImage(slide);
        slide->AddComponent<engine::Button>();
        slide->AddComponent<Http::TextureLoader>();
        auto* view = slide->AddComponent<View::SlideView>();
        view->viewLifeCycle = life;
        view->content = row;
        view->handler = handler;
        view->textureLifeCycle = textures;
        view->hider = group;
        AddScale(slide, {0.2f, 0.2f, 0.2f}, 0.6f, engine::Ease::OutBack);
        AddColor(slide, kClear, kSlideDim, 0.5f);

        engine::GameObject* overlay = Stretched(slide->transform(), "Overlay");
        auto* bright = overlay->AddComponent<engine::RawImage>();
        bright->color = kClear;
        // The overlay stretches over the slide, so it has to let taps through to the slide's
        // Button.
        bright->raycastTarget = false;
        // A second scale tween, on the overlay's own object: the copy starts slightly smaller than
        // the slide, at 0.96, and grows separately from it.
        AddScale(overlay, {0.96f, 0.96f, 0.96f}, 0.5f, engine::Ease::OutQuad);
        auto* fade = slide->AddComponent<View::OverlayCenterXAlphaMax>();
        // The component sits on the slide but works on the overlay's image, which it reaches
        // through this list.
        fade->target.emplace_back(bright);
        return slide;
    };
}

engine::PrefabFactory DotTemplate(const Links& links, engine::Transform* navigation,
                                  View::CenterOnChild* centre) {
    engine::Ref<View::ViewLifeCycle> life(links.life);
    engine::Ref<engine::Transform> row(navigation);
    engine::Ref<View::CenterOnChild> centreRef(centre);
    // Drawn once per template and captured by the factory, so the dots share one texture, which
    // stays alive as long as the factory does.
    engine::TexturePtr disc = DiscTexture();
    return [life, row, centreRef, disc]() -> engine::GameObject* {
        engine::GameObject* dot =
            engine::GameObject::CreateWith<engine::RectTransform>("Dot", nullptr);
        RectOf(dot)->SetSizeDelta({40, 40});
        ViewImage(dot)->texture = disc;
        auto* view = dot->AddComponent<View::NavigationView>();
        view->viewLifeCycle = life;
        view->navigation = row;
        view->centerOnChild = centreRef;
        AddScale(dot, {0, 0, 0}, 0.4f, engine::Ease::OutBack);
        AddColor(dot, kClear, kDotDim, 0.4f);
        // Takes over where the first colour tween ends: that one brings the dot from clear to dim,
        // this one from dim to full white. Change kDotDim and both stay joined.
        AddColor(dot, kDotDim, Color{1, 1, 1, 1}, 0.3f);
        return dot;
    };
}

View::Hider* BuildTypeSlide(engine::Transform* canvas, const Links& links,
                            SessionLifeCycle* session) {
    View::Hider* hider = Group(canvas, "TypeSlide", PromotionType::SLIDE, links, session);
    engine::Transform* group = hider->transform();

    // A strip as tall as the content, so setting the row's place never moves it up or down;
    // the slides stand out of it.
    engine::GameObject* scrollObject =
        engine::GameObject::CreateWith<engine::RectTransform>("ScrollView", group);
    engine::RectTransform* scrollRectTransform = RectOf(scrollObject);
    // Stretched across the parent at mid-height: with both x anchors apart, a width delta of 0
    // means the full width, while 300 is the real height.
    scrollRectTransform->SetAnchors({0, 0.5f}, {1, 0.5f});
    scrollRectTransform->SetSizeDelta({0, 300});
    scrollRectTransform->SetAnchoredPosition({0, 80});
    auto* scroll = scrollObject->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->inertia = false; // the snapper glides the row
    // With no limit at the ends, the scroll view does not pull the row back while the snapper
    // moves it.
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;

    // As tall as the 300 strip and anchored to its left middle, so that horizontal offsets are
    // measured from the strip's left edge.
    engine::GameObject* content =
        ui_build::Child(scrollObject->transform(), "Content", {50, 300}, {0, 0}, {0, 0.5f});
    scroll->content = RectOf(content);
    auto* width = content->AddComponent<View::ContentWidth>();
    width->viewLifeCycle = links.life;

    // Made before the snapper and the dot template, since both are given a link to it.
    auto* centre = scrollObject->AddComponent<View::CenterOnChild>();
    centre->scrollRect = scroll;
    centre->contentContainer = RectOf(content);
    centre->viewLifeCycle = links.life;
    auto* snapper = scrollObject->AddComponent<View::ScrollSnapper>();
    snapper->contentTrans = RectOf(content);
    snapper->viewLifeCycle = links.life;
    snapper->centerOnChild = centre;
    auto* first = scrollObject->AddComponent<View::SlideToFirst>();
    first->crossPromotion = links.root;
    first->scrollRect = scroll;

    // A child of the group, not of the scrolled content, so the dots stay in place while the
    // slides move. Its width equals the portrait reference width.
    engine::GameObject* navigation = ui_build::Child(group, "Navigation", {1242, 60}, {0, 0});
    auto* slides = group->gameObject()->AddComponent<View::SlideViewGenerator>();
    slides->textureLifeCycle = links.textures;
    // The template receives the hider as well, so that a slide can reach the group it belongs to,
    // as the picture does in the other group.
    slides->viewTemplate = SlideTemplate(links, content->transform(), hider);
    auto* dots = group->gameObject()->AddComponent<View::NavigationGenerator>();
    dots->textureLifeCycle = links.textures;
    dots->viewTemplate = DotTemplate(links, navigation->transform(), centre);

    GroupButtons(group, PromotionType::SLIDE, {0, -960}, {520, 1000}, links);
    return hider;
}

} // namespace

PromotionViews BuildPromotionViews(engine::Transform* root, CrossPromotion* crossPromotion,
                                   SessionLifeCycle* session, TextureLifeCycle* textures) {
    // Filled inside the lambda through its reference capture, so the pointers are valid only after
    // Instantiate has run it.
    PromotionViews views;
    // One batch: every view wakes (and subscribes through its links) once the tree is whole.
    engine::Instantiate([&]() -> engine::GameObject* {
        auto* lifeObject = engine::GameObject::Create("ViewLifeCycle", root);
        views.viewLifeCycle = lifeObject->AddComponent<View::ViewLifeCycle>();
        // Has to be set within the batch: ViewLifeCycle::Awake() subscribes to the root through
        // this link, and without it no root state would reach the views.
        views.viewLifeCycle->crossPromotion = crossPromotion;

        engine::GameObject* rootObject = root->gameObject();
        // Placed on the root object, outside the canvas, so deactivating a group leaves the tap
        // handler and its tracker active.
        views.handler = rootObject->AddComponent<CrossPromotionUIEventHandler>();
        views.handler->crossPromotion = crossPromotion;
        views.handler->clickTracker = rootObject->AddComponent<ClickTracker>();

        views.canvas =
            engine::GameObject::CreateWith<engine::RectTransform>("PromotionCanvas", root);
        auto* canvas = views.canvas->AddComponent<engine::Canvas>();
        canvas->sortingOrder = kPromotionCanvasSortingOrder;
        // Halfway between fitting the width and fitting the height, so neither side alone decides
        // the scale on screens of another shape.
        canvas->matchWidthOrHeight = 0.5f;
        // Belongs on the canvas object itself: its Awake() looks for the Canvas there and does
        // nothing without one.
        views.canvas->AddComponent<View::CanvasScaler>();

        // Filled by position, so the order must follow the fields of Links: root, life, handler,
        // textures.
        Links links{crossPromotion, views.viewLifeCycle, views.handler, textures};
        // Both groups are built, because the promotion's type is known only once the access answer
        // arrives; the Hider of the other type then deactivates its group.
        views.imageHider = BuildTypeImage(views.canvas->transform(), links, session);
        views.slideHider = BuildTypeSlide(views.canvas->transform(), links, session);
        return views.canvas;
    });
    return views;
}

Badge::Badge* CreateBadge(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                          float size) {
    engine::GameObject* go = ui_build::Child(parent, "Badge", {size, size}, pos, anchor);
    // Made by hand rather than with ViewImage(), which would switch raycastTarget off and keep
    // taps from the badge's button.
    auto* image = go->AddComponent<engine::RawImage>();
    image->color = kClear; // until an icon shows
    auto* button = go->AddComponent<engine::Button>();
    // Attached but not started here, so the badge stays clear until something plays the tween.
    AddColor(go, kClear, Color{1, 1, 1, 1}, 0.6f);
    auto* badge = go->AddComponent<Badge::Badge>();
    ui_build::OnClick(button, badge, &Badge::Badge::onClick);
    return badge;
}

} // namespace Morvane
