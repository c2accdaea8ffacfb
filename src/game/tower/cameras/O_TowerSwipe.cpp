/*
 * Listens to the input system's finger swipes while enabled and hands a swipe's start and current
 * screen positions to the swipe base once the interface and selection filters let it through.
 */
#include "game/tower/cameras/O_TowerSwipe.h"

#include "engine/input/Input.h"

void O_TowerSwipe::Awake() {
    // A selectable set beforehand is kept. If the parents have none either, the selection filter
    // lets every swipe pass.
    if (!RequiredSelectable)
        RequiredSelectable = GetComponentInParent<engine::SelectableObject>();
}

void O_TowerSwipe::OnEnable() {
    engine::InputSystem* input = engine::Input::system();
    // A nonzero hook means already subscribed, so a repeated enable adds no second handler.
    if (!input || hook_)
        return;
    engine::Ref<O_TowerSwipe> self = this;
    hook_ = input->onFingerSwipe().Subscribe([self](const engine::Finger& finger) {
        if (O_TowerSwipe* s = self.get())
            s->HandleFingerSwipe(finger);
    });
}

void O_TowerSwipe::OnDisable() {
    if (engine::InputSystem* input = engine::Input::system(); input && hook_)
        input->onFingerSwipe().Unsubscribe(hook_);
    hook_ = 0;
}

bool O_TowerSwipe::HandleFingerSwipe(const engine::Finger& finger) {
    if (IgnoreStartedOverGui && finger.startedOverGui)
        return false;
    if (IgnoreIsOverGui && finger.isOverGui)
        return false;
    if (RequiredSelectable && !RequiredSelectable->isSelected())
        return false;
    return swipe.HandleSwipe(finger.startScreenPosition, finger.screenPosition);
}
