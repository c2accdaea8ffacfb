/*
 * Connects the promotion's buttons to the handler's actions and carries those actions out. As a
 * binder starts, it asks its subclass for an action and adds it to the button on its own object,
 * while BindToHandler does the same for components that are not binders. The handler link has to
 * be set before either runs, since it is resolved at binding time.
 */
#include "game/marketing/morvane/PromotionButtons.h"

#include "engine/services/Application.h"
#include "engine/ui/Button.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/InHouseTracker.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/Relay.h"

namespace Morvane {

void CrossPromotionUIEventHandler::onHide() {
    if (CrossPromotion* root = crossPromotion.get())
        root->hide();
}

void CrossPromotionUIEventHandler::onImageTypeClick() {
    openStoreAndTrack(PromotionType::IMAGE);
}

void CrossPromotionUIEventHandler::onSlideTypeClick() {
    openStoreAndTrack(PromotionType::SLIDE);
}

// The promotion is read at the click, so the newest answer counts. The store opens first, and a
// missing tracker costs only the click report.
void CrossPromotionUIEventHandler::openStoreAndTrack(PromotionType type) {
    const CrossPromotionData& cp = PromotionData::crossPromotionData();
    engine::Application::OpenURL(cp.storeUrl);
    if (ClickTracker* tracker = clickTracker.get())
        tracker->trigger(type, cp.gameId);
}

void ButtonEventBinder::Start() {
    std::function<void()> action = onFindMethod();
    // Quiet, because an empty action is either a type without one or a missing handler that Bound
    // has already logged.
    if (!action)
        return;
    auto* button = GetComponent<engine::Button>();
    if (!button) {
        Logger::error("A promotion binder has no button: " + gameObject()->name());
        return;
    }
    button->onClick.AddListener(std::move(action));
}

namespace {

std::function<void()> Bound(engine::Ref<CrossPromotionUIEventHandler> handler,
                            void (CrossPromotionUIEventHandler::*action)()) {
    if (!handler.get()) {
        Logger::error("A promotion binder has no handler.");
        return {};
    }
    return Relay(handler.get(), action);
}

} // namespace

void BindToHandler(engine::Component* target, engine::Ref<CrossPromotionUIEventHandler> handler,
                   void (CrossPromotionUIEventHandler::*action)()) {
    std::function<void()> bound = Bound(handler, action);
    auto* button = target->GetComponent<engine::Button>();
    // Bound has run before this test, so a missing handler logs two lines: its cause, then the
    // button's name.
    if (!bound || !button) {
        Logger::error("A promotion button is not bound: " + target->gameObject()->name());
        return;
    }
    button->onClick.AddListener(std::move(bound));
}

std::function<void()> CheckButtonEventBinder::onFindMethod() {
    switch (type) {
    case PromotionType::IMAGE:
        return Bound(handler, &CrossPromotionUIEventHandler::onImageTypeClick);
    case PromotionType::SLIDE:
        return Bound(handler, &CrossPromotionUIEventHandler::onSlideTypeClick);
    // VIDEO, PLAYABLE and BADGE have no check button action, so Start leaves their button unbound.
    default:
        return {};
    }
}

std::function<void()> XButtonEventBinder::onFindMethod() {
    return Bound(handler, &CrossPromotionUIEventHandler::onHide);
}

} // namespace Morvane
