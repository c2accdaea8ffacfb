/*
 * Builds the SDK's interface in code: one canvas with the privacy pop-up and the force-update
 * pop-up, both left inactive. Each pop-up is a fading backdrop with panels that grow from zero
 * scale, and their tweens are handed to the view components that play them. Objects are created
 * first, then the view component receives its references and the buttons are bound to its methods.
 * The privacy pop-up and its turn-on/off window refer to each other, as do the pop-up and the text
 * loader, so the order of building matters there.
 */
#include "game/marketing/morvane/MorvaneViewsLayout.h"

#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "game/core/widgets/UiBuild.h"
#include "game/marketing/morvane/ForceUpdate.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/PrivacyPopup.h"
#include "game/marketing/morvane/TextLoader.h"

namespace Morvane {

namespace {

using engine::Color;
using engine::Vector2;
using namespace ui_build;

// Ink is for titles and the policy text, soft for explanations, and dim is the colour at which a
// backdrop's fade ends.
const Color kInk{0.16f, 0.17f, 0.2f, 1};
const Color kSoft{0.42f, 0.44f, 0.5f, 1};
const Color kDim{0, 0, 0, 0.72f};

// Keeps the policy's scroll bar and its scroll view in step both ways.
class PolicyScrollSync : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::Scrollbar> bar;

    void Link() {
        // The listener holds a Ref instead of `this`, so a bar that outlives this component finds
        // null and does nothing.
        bar->onValueChanged.AddListener([ref = engine::Ref<PolicyScrollSync>(this)](float v) {
            if (PolicyScrollSync* sync = ref.get(); sync && sync->scroll.get())
                sync->scroll->SetVerticalNormalizedPosition(v);
        });
    }

protected:
    // Late in the frame, so the bar shows the scroll position after that frame's updates have
    // moved it.
    void LateUpdate() override {
        if (scroll.get() && bar.get())
            bar->SetValue(scroll->verticalNormalizedPosition());
    }
};

// A dimming backdrop that fades in with a colour tween.
ColorTween* Backdrop(engine::Transform* parent) {
    engine::GameObject* go = Stretched(parent, "Background");
    // Starts at the tween's `from` colour, so nothing flashes before the first step. ColorTween
    // also needs an image here to colour.
    AddImage(go, "", Color{0, 0, 0, 0});
    auto* tween = go->AddComponent<ColorTween>();
    tween->from = {0, 0, 0, 0};
    tween->to = kDim;
    tween->duration = 0.4f;
    // Records the default delay of 0. A delay set later for one run is put back to 0 by the end
    // step.
    tween->keepOriginalStartDelay();
    return tween;
}

// A white panel that grows in from nothing.
ScaleTween* GrowingPanel(engine::Transform* parent, const char* name, Vector2 size, Vector2 pos) {
    engine::GameObject* go = Child(parent, name, size, pos);
    AddImage(go, "Panel", Color{1, 1, 1, 1}, true);
    // Matches the tween's `from`, so the panel is not seen at full size before its run starts.
    go->transform()->SetLocalScale({0, 0, 0});
    auto* tween = go->AddComponent<ScaleTween>();
    tween->from = {0, 0, 0};
    tween->to = {1, 1, 1};
    tween->duration = 0.7f;
    // OutBack overshoots full size and settles back; the end step then sets exactly 1. With the
    // doubled progress count, 0.7 lasts about 0.35 seconds.
    tween->animCurve = engine::Ease::OutBack;
    tween->keepOriginalStartDelay();
    return tween;
}

engine::Button* TextButton(engine::Transform* panel, const char* name, const char* plate,
                           const std::string& label, Vector2 size, Vector2 pos) {
    // Anchored to the panel's bottom centre, so `pos` counts from the lower edge, unlike the
    // labels, which are placed around the centre.
    engine::Button* button = PlateButton(panel, name, plate, size, pos, {0.5f, 0});
    Bold(Label(button->transform(), "Label", label, 44, size, {0, 4}, Color{1, 1, 1, 1}));
    return button;
}

// Adds the turn-on/off window under `root`. `waitFrame` is the wait window's panel tween, kept by
// this window beside its own, and `popup` is the way back to the pop-up that owns both.
void BuildTurnOnOffWindow(engine::Transform* root, View::PrivacyPopup* popup,
                          ScaleTween* waitFrame) {
    ScaleTween* scale = GrowingPanel(root, "TurnOnOffWindow", {900, 1040}, {0, 0});
    engine::GameObject* go = scale->gameObject();
    auto* window = go->AddComponent<View::TurnOnOffWindow>();
    engine::Transform* panel = go->transform();
    window->title = Bold(Label(panel, "Title", "TURN ON", 68, {800, 110}, {0, 420}, kInk));
    // Created empty, as is the instruction below; the window component holds both labels so that
    // their text can be set later.
    window->description = Label(panel, "Description", "", 38, {780, 220}, {0, 240}, kSoft);
    window->instruction = Bold(Label(panel, "Instruction", "", 40, {780, 160}, {0, 50}, kInk));
    // The spinner turns white while it runs: it sits on a blue disc to be seen on the panel.
    Picture(panel, "LoadingBack", "Button_Blue", {140, 140}, {0, -120}, Color{1, 1, 1, 1}, true);
    // Created after the disc, so it is drawn on top of it.
    engine::Image* spinnerImage = Picture(panel, "Loading", "Glyph_Refresh", {100, 100}, {0, -120});
    auto* spinner = spinnerImage->gameObject()->AddComponent<RotateTween>();
    // Makes the glyph transparent from the start; the blue disc behind it stays visible.
    spinner->enableRotation(false);
    window->loading = spinner;
    window->privatyPopup = popup;
    window->butWaitScaleTweener = waitFrame;
    window->scaleTweener = scale;

    // The two buttons are 130 high and 150 apart, which leaves a gap of 20 between them.
    engine::Button* settings =
        TextButton(panel, "SettingsButton", "Button_Blue", "Settings", {520, 130}, {0, 200});
    auto* redirect = settings->gameObject()->AddComponent<View::RedirectToSettings>();
    OnClick(settings, redirect, &View::RedirectToSettings::openSettingsPage);
    engine::Button* back =
        TextButton(panel, "BackButton", "Button_Gray", "Back", {520, 130}, {0, 50});
    OnClick(back, window, &View::TurnOnOffWindow::backToPreviousWindow);
}

// Builds three panels under one hidden root: the policy frame, the wait window and the turn-on/off
// window. `thirdParties` is only stored in the pop-up here.
View::PrivacyPopup* BuildPrivacyPopup(engine::Transform* canvas, engine::GameObject* thirdParties,
                                      TextLoader* textLoader) {
    engine::GameObject* root = Stretched(canvas, "PrivacyPopup");
    root->SetActive(false); // woken by showPrivacyWindow
    // The first child, so the panels created after it are drawn over the dimming.
    ColorTween* backdrop = Backdrop(root->transform());

    ScaleTween* frameTween = GrowingPanel(root->transform(), "Frame", {940, 1500}, {0, 0});
    engine::Transform* frame = frameTween->transform();
    Bold(Label(frame, "Title", "Privacy Policy", 64, {840, 110}, {0, 640}, kInk));

    engine::GameObject* box = Child(frame, "InnerTextBox", {840, 1000}, {0, 40});
    AddImage(box, "Panel_Inner", Color{0.95f, 0.96f, 0.97f, 1}, true);
    // Clips the policy text to the box; the content may be taller than the 1000 units shown.
    box->AddComponent<engine::RectMask2D>();
    auto* scroll = box->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    engine::GameObject* content =
        Child(box->transform(), "Content", {760, 1000}, {0, 0}, {0.5f, 1});
    // Anchor and pivot both sit at the top centre, so a change of height extends the content
    // downwards and the first line stays in place.
    RectOf(content)->SetPivot({0.5f, 1});
    engine::Text* description =
        AddText(Child(content->transform(), "Description", {720, 600}, {0, -30}, {0.5f, 1}), "", 36,
                kInk, engine::TextAnchor::UpperLeft);
    // The same top pivot lets a long policy grow down from its margin of 30.
    description->rectTransform()->SetPivot({0.5f, 1});
    scroll->content = RectOf(content);

    engine::GameObject* barObject =
        Child(box->transform(), "Scrollbar", {16, 960}, {-14, 0}, {1, 0.5f});
    AddImage(barObject, "", Color{0, 0, 0, 0.08f});
    engine::GameObject* handle =
        engine::GameObject::CreateWith<engine::RectTransform>("Handle", barObject->transform());
    AddImage(handle, "", Color{0.2f, 0.5f, 0.95f, 0.7f});
    auto* bar = barObject->AddComponent<engine::Scrollbar>();
    bar->handleRect = RectOf(handle);
    // Runs before Link(), so this first repositioning reaches no sync listener.
    barObject->AddComponent<View::ScrollToTop>()->repositionScrollbar();
    auto* sync = box->AddComponent<PolicyScrollSync>();
    sync->scroll = scroll;
    sync->bar = bar;
    // Must follow the two assignments: Link() uses `bar` without testing it.
    sync->Link();

    // Widths of 380 centred at 200 and -200 leave 20 between the buttons and 80 to each side of
    // the 940 frame.
    engine::Button* agree =
        TextButton(frame, "AgreeButton", "Button_Green", "Agree", {380, 130}, {200, 80});
    engine::Button* disagree =
        TextButton(frame, "DisagreeButton", "Button_Gray", "Disagree", {380, 130}, {-200, 80});

    // The wait window: shown when the player disagrees.
    engine::GameObject* wait = Stretched(root->transform(), "WaitWindow");
    // MorvaneTween::play() returns on an inactive object, so this window has to be activated
    // before waitTween is played.
    wait->SetActive(false);
    ScaleTween* waitTween = GrowingPanel(wait->transform(), "Frame", {900, 820}, {0, 0});
    engine::Transform* waitPanel = waitTween->transform();
    Bold(Label(waitPanel, "Title", "Ad tracking", 64, {800, 110}, {0, 290}, kInk));
    Label(waitPanel, "Description",
          "To keep your advertising ID out of our measurement, turn on the opt-out of "
          "interest-based ads in your device settings.",
          38, {780, 300}, {0, 80}, kSoft);
    engine::Button* turnOff =
        TextButton(waitPanel, "TurnOffButton", "Button_Blue", "TURN OFF", {380, 130}, {200, 80});
    engine::Button* waitBack =
        TextButton(waitPanel, "BackButton", "Button_Gray", "Back", {380, 130}, {-200, 80});

    // Added before the turn-on/off window is built, because that window stores a pointer to it.
    auto* popup = root->AddComponent<View::PrivacyPopup>();
    BuildTurnOnOffWindow(root->transform(), popup, waitTween);
    popup->showBackgroundColorTweener = backdrop;
    popup->showFrameScaleTweener = frameTween;
    popup->showWaitFrameScaleTweener = waitTween;
    popup->waitPopupGO = wait;
    // Found by name, and the result is used untested: the string must match the name given in
    // BuildTurnOnOffWindow().
    popup->turnOnOffWindow = root->transform()
                                 ->Find("TurnOnOffWindow")
                                 ->gameObject()
                                 ->GetComponent<View::TurnOnOffWindow>();
    popup->descriptionText = description;
    popup->textLoader = textLoader;
    popup->scrollMe = RectOf(content);
    popup->thirdParties = thirdParties;
    // Closes the loop: the pop-up knows its loader and the loader knows which pop-up to serve.
    textLoader->privacyPopup = popup;

    OnClick(agree, popup, &View::PrivacyPopup::hideWindowWithAgreement);
    OnClick(disagree, popup, &View::PrivacyPopup::showWaitWindow);
    OnClick(waitBack, popup, &View::PrivacyPopup::showFrameWindow);
    // The click handler keeps a Ref and tests it, so a click after the window is gone does
    // nothing.
    engine::Ref<View::TurnOnOffWindow> window = popup->turnOnOffWindow;
    turnOff->onClick.AddListener([window] {
        if (View::TurnOnOffWindow* w = window.get())
            w->showTurnOffWindow();
    });
    return popup;
}

// The pop-up offers a single button and no way to close it from here.
View::ForceUpdate* BuildForceUpdate(engine::Transform* canvas) {
    engine::GameObject* root = Stretched(canvas, "ForceUpdate");
    ColorTween* backdrop = Backdrop(root->transform());
    ScaleTween* frameTween = GrowingPanel(root->transform(), "Frame", {860, 700}, {0, 0});
    engine::Transform* frame = frameTween->transform();
    Bold(Label(frame, "Title", "Update", 64, {760, 110}, {0, 230}, kInk));
    Label(frame, "Description", "A new version is out. Please update to keep playing.", 40,
          {760, 220}, {0, 40}, kSoft);
    engine::Button* update =
        TextButton(frame, "UpdateButton", "Button_Green", "Update", {460, 130}, {0, 80});
    auto* popup = root->AddComponent<View::ForceUpdate>();
    popup->showBackgroundColorTweener = backdrop;
    popup->showFrameScaleTweener = frameTween;
    popup->androidBundleIdentifier = "com.poptower.game";
    OnClick(update, popup, &View::ForceUpdate::OpenUpdateURL);
    // Switched off last, once everything is wired; whoever shows it must activate the root before
    // playing its tweens.
    root->SetActive(false);
    return popup;
}

} // namespace

engine::RectTransform* RectOf(engine::GameObject* go) {
    // The cast is unchecked: pass only objects created with a RectTransform, as
    // CreateWith<engine::RectTransform> does.
    return static_cast<engine::RectTransform*>(go->transform());
}

engine::GameObject* Stretched(engine::Transform* parent, const char* name) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
    RectOf(go)->Stretch();
    return go;
}

View::PrivacyButton* CreatePrivacyButton(engine::Transform* parent, engine::Vector2 anchor,
                                         engine::Vector2 pos, float size) {
    engine::Button* button =
        PlateButton(parent, "PrivacyButton", "Button_Blue", {size, size}, pos, anchor);
    // The glyph scales with the button: a size of 100 gives a glyph of 60.
    Picture(button->transform(), "Glyph", "Glyph_Info", {size * 0.6f, size * 0.6f}, {0, 0});
    auto* privacy = button->gameObject()->AddComponent<View::PrivacyButton>();
    OnClick(button, privacy, &View::PrivacyButton::showPrivacy);
    return privacy;
}

MorvaneViews BuildMorvaneViews(engine::Transform* root, engine::GameObject* thirdParties,
                               TextLoader* textLoader) {
    MorvaneViews views;
    views.canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas", root);
    auto* canvas = views.canvas->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kMorvaneCanvasSortingOrder;
    // Halfway between matching the screen's width and its height, so neither alone decides the
    // scale.
    canvas->matchWidthOrHeight = 0.5f;
    views.privacyPopup = BuildPrivacyPopup(views.canvas->transform(), thirdParties, textLoader);
    // Built second, so it is the later sibling and lies over the privacy pop-up if both are
    // active.
    views.forceUpdate = BuildForceUpdate(views.canvas->transform());
    return views;
}

} // namespace Morvane
