#pragma once
// What the promotion's buttons do, and the binders that put those actions on buttons as they
// start. The template builder links each binder to the handler on "CrossPromotion".
//
//   check button: CheckButtonEventBinder{type IMAGE} -> onImageTypeClick (store page + click)
//   close button: XButtonEventBinder                 -> onHide (the root hides)
#include <functional>

#include "engine/Engine.h"
#include "game/marketing/morvane/PromotionData.h"

namespace Morvane {

class CrossPromotion;
class ClickTracker;

class CrossPromotionUIEventHandler : public engine::Component {
public:
    engine::Ref<CrossPromotion> crossPromotion;
    engine::Ref<ClickTracker> clickTracker;

    void onHide();
    void onImageTypeClick();
    void onSlideTypeClick();

private:
    void openStoreAndTrack(PromotionType type);
};

class ButtonEventBinder : public engine::Component {
public:
    engine::Ref<CrossPromotionUIEventHandler> handler;

    // The action to bind; empty binds nothing.
    virtual std::function<void()> onFindMethod() = 0;

protected:
    void Start() override;
};

class CheckButtonEventBinder : public ButtonEventBinder {
public:
    PromotionType type = PromotionType::IMAGE;
    std::function<void()> onFindMethod() override;
};

class XButtonEventBinder : public ButtonEventBinder {
public:
    std::function<void()> onFindMethod() override;
};

// Binds `action` of the handler to the button on `target`'s object (the slides use it too).
void BindToHandler(engine::Component* target, engine::Ref<CrossPromotionUIEventHandler> handler,
                   void (CrossPromotionUIEventHandler::*action)());

} // namespace Morvane
