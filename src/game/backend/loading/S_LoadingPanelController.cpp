/*
 * Builds and drives one full-screen panel that two independent requests share: a loading cover and
 * a no-internet overlay. Each request has its own wanted flag. Showing raises the flag and fades
 * things in, while hiding lowers it and either hands the panel to the other request or fades it
 * out. The closing step runs from a text fade's completion callback and reads the flags again at
 * that moment, so a request made during a fade-out keeps the panel up. Awake must run before the
 * first show, because it puts the view in the hidden state that two lowered flags stand for.
 */
#include "game/backend/loading/S_LoadingPanelController.h"

#include <utility>

#include "engine/services/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UI_LoopRotate.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The cast is unchecked, so the object must have been created with a RectTransform, as every
// object built below is.
RectTransform* Rect(GameObject* go) {
    return static_cast<RectTransform*>(go->transform());
}

// With both anchors on the parent's centre, the size delta is the real size and the position is an
// offset from that centre. The texts, 160 high at y -150, span -230 to -70, and the indicator, 260
// high at y 90, spans -40 to 220, which leaves a gap of 30 between them.
RectTransform* Centered(GameObject* go, Vector2 size, Vector2 position) {
    RectTransform* rt = Rect(go);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

engine::Text* MakeText(const char* name, const char* key, engine::Transform* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    Centered(go, {900, 160}, {0, -150});
    auto* text = go->AddComponent<engine::Text>();
    // The translation is looked up once, here; nothing in this class sets the string again.
    text->text = Translate::Text(key);
    text->fontSize = 46;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = Color::white().WithAlpha(0);
    text->raycastTarget = false;
    go->SetActive(false);
    return text;
}

// Accepts null, so callers can pass a reference that the scene left unset.
void SetShown(engine::Component* c, bool shown) {
    if (c)
        c->gameObject()->SetActive(shown);
}

} // namespace

S_LoadingPanelController* S_LoadingPanelController::Create(engine::Transform* parent) {
    // An existing controller is returned as it is, and `parent` is then ignored.
    if (S_LoadingPanelController* existing = Instance())
        return existing;

    GameObject* root = nullptr;
    if (parent) {
        root = GameObject::CreateWith<RectTransform>("LoadingPanelController", parent);
        Rect(root)->Stretch();
    } else {
        root = GameObject::CreateWith<RectTransform>("LoadingPanelCanvas");
        // Above every screen of the game: the cover must take every tap.
        root->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    }
    // The root stays inactive while it is being filled; otherwise adding the controller would run
    // Awake while its references are still empty.
    root->SetActive(false);

    GameObject* panel = GameObject::CreateWith<RectTransform>("LoadingPanel", root->transform());
    Rect(panel)->Stretch();
    auto* back = panel->AddComponent<engine::Image>();
    back->sprite = "Shape_White";
    // Starts fully transparent; FadeBackdrop later brings it to kBackdropAlpha.
    back->color = Color::black().WithAlpha(0);

    GameObject* indicator = GameObject::CreateWith<RectTransform>("Indicator", panel->transform());
    Centered(indicator, {260, 260}, {0, 90});
    auto* group = indicator->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    GameObject* glow = GameObject::CreateWith<RectTransform>("Glow", indicator->transform());
    Centered(glow, {260, 260}, {0, 0});
    auto* glowImage = glow->AddComponent<engine::Image>();
    glowImage->sprite = "Glow";
    glowImage->color = Color::white().WithAlpha(0.45f);
    glowImage->raycastTarget = false;
    GameObject* icon = GameObject::CreateWith<RectTransform>("Icon", indicator->transform());
    Centered(icon, {128, 128}, {0, 0});
    auto* iconImage = icon->AddComponent<engine::Image>();
    iconImage->sprite = "Icon_Clock";
    iconImage->raycastTarget = false;
    icon->AddComponent<UI_LoopRotate>()->rotateAmount = 180.0f;

    engine::Text* loading = MakeText("LoadingText", kLoadingTextKey, panel->transform());
    engine::Text* offline = MakeText("NoInternetText", kNoInternetTextKey, panel->transform());

    auto* controller = root->AddComponent<S_LoadingPanelController>();
    controller->loadingPanel = panel;
    controller->loadingPanelBackImage = back;
    controller->loadingText = loading;
    controller->noInternetText = offline;
    controller->indicatorGroup = group;
    root->SetActive(true); // Awake now, with its references set
    return controller;
}

// A view placed in a scene may be saved visible, so everything is reset to transparent and
// inactive here. When AwakeSingleton refuses this instance, its view is left untouched.
void S_LoadingPanelController::Awake() {
    if (!AwakeSingleton())
        return;
    if (loadingPanelBackImage)
        loadingPanelBackImage->SetAlpha(0);
    if (indicatorGroup)
        indicatorGroup->alpha = 0;
    for (engine::Text* text : {loadingText.get(), noInternetText.get()}) {
        if (text) {
            text->SetAlpha(0);
            SetShown(text, false);
        }
    }
    if (loadingPanel)
        loadingPanel->SetActive(false);
}

bool S_LoadingPanelController::IsReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool S_LoadingPanelController::CheckInternet() {
    if (IsReachable())
        return true;
    // While a watcher is running, further calls only answer false, so callers may ask as often as
    // they like without stacking routines.
    if (!watcher_.IsRunning()) {
        if (loadingPanel)
            loadingPanel->SetActive(true);
        watcher_ = StartCoroutine(CheckInternetCor());
    }
    return false;
}

// The overlay goes up first and reachability is then polled once per frame. Returning ends the
// routine, which lets the next CheckInternet start a new watcher.
engine::Routine S_LoadingPanelController::CheckInternetCor() {
    ControlActiveNoInternetPanel(true);
    for (;;) {
        // The wait comes before the test, so control goes back to the engine on each pass and the
        // overlay is wanted for at least one frame.
        co_await engine::NextFrame{};
        if (IsReachable()) {
            ControlActiveNoInternetPanel(false);
            co_return;
        }
    }
}

// This may lower the overlay while a watcher is still running. The watcher's own later request to
// hide it then matches the flag and does nothing.
bool S_LoadingPanelController::CheckInternetOnce() {
    const bool reachable = IsReachable();
    ControlActiveNoInternetPanel(!reachable);
    return reachable;
}

void S_LoadingPanelController::ActiveLoadingPanel() {
    ShowCover(kFadeSeconds, true);
}

// Zero seconds makes both fade helpers set the final alpha directly, without a tween.
void S_LoadingPanelController::ActiveLoadingPanelImmediate() {
    ShowCover(0.0f, true);
}

void S_LoadingPanelController::InactiveLoadingPanel() {
    HideCover(true);
}

// Passing false leaves both text objects active or inactive as they were, but the loading text's
// alpha still fades with the cover.
void S_LoadingPanelController::ControlActiveLoadingPanel(bool isActive) {
    if (isActive)
        ShowCover(kFadeSeconds, false);
    else
        HideCover(false);
}

// The request is compared with the flag and not with what is on screen, so passing false before
// any true leaves the panel alone.
void S_LoadingPanelController::ControlActiveNoInternetPanel(bool isActive) {
    // Asked once per frame by some screens: only a change of state starts fades.
    if (isActive == overlayWanted_)
        return;
    if (isActive)
        ShowOverlay(kFadeSeconds);
    else
        HideOverlay();
}

void S_LoadingPanelController::ShowCover(float seconds, bool switchTexts) {
    // Raised before anything else, so the end of an earlier fade-out finds the cover wanted and
    // leaves the panel active.
    coverWanted_ = true;
    if (switchTexts) {
        SetShown(loadingText.get(), true);
        SetShown(noInternetText.get(), false);
    }
    if (loadingPanel)
        loadingPanel->SetActive(true);
    FadeBackdrop(kBackdropAlpha, seconds);
    FadeText(loadingText.get(), 1.0f, seconds);
}

// With both requests up, the loading text goes to 0, the no-internet text to 1 and the backdrop
// stays at 0.8; the end callback then hides at most the loading text. With only the cover up,
// everything fades to 0 and the callback switches the panel off.
void S_LoadingPanelController::HideCover(bool hideTextsAtEnd) {
    coverWanted_ = false;
    if (overlayWanted_) {
        // The overlay is still wanted: it takes the panel back instead of the panel going.
        FadeText(loadingText.get(), 0.0f, kFadeSeconds, HideUnwantedLater(hideTextsAtEnd));
        SetShown(noInternetText.get(), true);
        FadeText(noInternetText.get(), 1.0f, kFadeSeconds);
        FadeBackdrop(kBackdropAlpha, kFadeSeconds);
        return;
    }
    FadeBackdrop(0.0f, kFadeSeconds);
    // The callback hangs on the text's fade, which lasts as long as the backdrop's, so the panel
    // is switched off when both have run out.
    FadeText(loadingText.get(), 0.0f, kFadeSeconds, HideUnwantedLater(hideTextsAtEnd));
}

void S_LoadingPanelController::ShowOverlay(float seconds) {
    overlayWanted_ = true;
    SetShown(noInternetText.get(), true);
    // The loading text is switched off at once, not faded, so the two texts, which share one
    // position, do not overlap. The cover's flag is kept, and HideOverlay uses it to bring the
    // text back.
    SetShown(loadingText.get(), false);
    if (loadingPanel)
        loadingPanel->SetActive(true);
    FadeBackdrop(kBackdropAlpha, seconds);
    FadeText(noInternetText.get(), 1.0f, seconds);
}

// Mirrors HideCover with the roles swapped, except that the faded text's object is always allowed
// to be switched off at the end.
void S_LoadingPanelController::HideOverlay() {
    overlayWanted_ = false;
    if (coverWanted_) {
        // A save is still in flight: the cover takes the panel back.
        FadeText(noInternetText.get(), 0.0f, kFadeSeconds, HideUnwantedLater(true));
        SetShown(loadingText.get(), true);
        FadeText(loadingText.get(), 1.0f, kFadeSeconds);
        FadeBackdrop(kBackdropAlpha, kFadeSeconds);
        return;
    }
    FadeBackdrop(0.0f, kFadeSeconds);
    FadeText(noInternetText.get(), 0.0f, kFadeSeconds, HideUnwantedLater(true));
}

// Only `hideTexts` is fixed when the fade starts; the two wanted flags are read when the callback
// runs. A cover hidden and shown again within the 0.2 seconds is therefore seen as wanted.
std::function<void()> S_LoadingPanelController::HideUnwantedLater(bool hideTexts) {
    // The texts may be scene objects that outlive this controller.
    engine::Ref<S_LoadingPanelController> self = this;
    return [self, hideTexts] {
        if (self)
            self->HideUnwanted(hideTexts);
    };
}

// Each text depends on its own flag, but the panel needs both to be down. With the cover down and
// the overlay up, only the loading text is hidden.
void S_LoadingPanelController::HideUnwanted(bool hideTexts) {
    if (hideTexts) {
        if (!coverWanted_)
            SetShown(loadingText.get(), false);
        if (!overlayWanted_)
            SetShown(noInternetText.get(), false);
    }
    if (!coverWanted_ && !overlayWanted_ && loadingPanel)
        loadingPanel->SetActive(false);
}

void S_LoadingPanelController::FadeBackdrop(float alpha, float seconds) {
    // The indicator is either fully on or off: a backdrop alpha of 0.8 gives it 1, and 0 gives it
    // 0.
    const float indicatorAlpha = alpha > 0 ? 1.0f : 0.0f;
    if (engine::Image* back = loadingPanelBackImage.get()) {
        // The running fade is stopped before the new value is applied; otherwise it would go on
        // writing its own alpha over it.
        engine::Tween::Kill(back);
        if (seconds <= 0)
            back->SetAlpha(alpha);
        else
            engine::Tween::Fade(back, alpha, seconds);
    }
    if (engine::CanvasGroup* group = indicatorGroup.get()) {
        engine::Tween::Kill(group);
        if (seconds <= 0)
            group->alpha = indicatorAlpha;
        else
            engine::Tween::Fade(group, indicatorAlpha, seconds);
    }
}

void S_LoadingPanelController::FadeText(engine::Text* text, float alpha, float seconds,
                                        std::function<void()> onEnd) {
    // `onEnd` runs even without a text, because the callers rely on it to switch the panel off.
    if (text == nullptr) {
        if (onEnd)
            onEnd();
        return;
    }
    engine::Tween::Kill(text);
    if (seconds <= 0) {
        text->SetAlpha(alpha);
        if (onEnd)
            onEnd();
        return;
    }
    engine::Tweener fade = engine::Tween::Fade(text, alpha, seconds);
    if (onEnd)
        fade.OnComplete(std::move(onEnd));
}
