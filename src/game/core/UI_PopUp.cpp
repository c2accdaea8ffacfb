/*
 * Runs the base dialog's opening and closing as two tweens side by side, one scaling the panel and
 * one fading the backdrop. Awake wires the events and sets the closed look, and Start then
 * deactivates the object. Each opening or closing kills the tweens still running on its targets,
 * so the two can interrupt each other midway.
 */
#include "game/core/UI_PopUp.h"

void UI_PopUp::Awake() {
    // The lambda calls the virtual method, so an override in a derived dialog runs. The event with
    // data is left to derived classes to subscribe.
    onOpenEvent.Subscribe([this] { OpenPopUp(); });
    onCloseEvent.Subscribe([this] { ClosePopUp(); });
    if (engine::Transform* panel = popUpTrans.get())
        panel->SetLocalScale(CollapsedScale());
    if (engine::Graphic* back = popUpBackImage.get())
        back->SetAlpha(0);
}

void UI_PopUp::Start() {
    gameObject()->SetActive(false);
}

engine::Vector3 UI_PopUp::CollapsedScale() const {
    // Only one axis goes to zero, so the panel folds to a line instead of shrinking to a point.
    return isVertical ? engine::Vector3(1, 0, 1) : engine::Vector3(0, 1, 1);
}

void UI_PopUp::ShowOverBackdrop() {
    isNowOpen = true;
    gameObject()->SetActive(true);
    // Stopping the running tweens first also cancels the hide of a closing in progress.
    if (engine::Graphic* back = popUpBackImage.get()) {
        engine::Tween::Kill(back);
        engine::Tween::Fade(back, kBackdropAlpha, kDuration).SetTarget(back);
    }
}

void UI_PopUp::OpenPopUp(const std::any&) {
    ShowOverBackdrop();
    if (engine::Transform* panel = popUpTrans.get()) {
        engine::Tween::Kill(panel);
        engine::Tween::Scale(panel, engine::Vector3::one(), kDuration)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(panel);
    }
}

void UI_PopUp::OpenPopUpWithData(const std::any& sendData) {
    OpenPopUp(sendData);
}

void UI_PopUp::ClosePopUp() {
    isNowOpen = false;
    // The fade may outlast the object, so the callback holds a Ref and checks it.
    engine::Ref<engine::GameObject> self = gameObject();
    auto hide = [self] {
        if (engine::GameObject* go = self.get())
            go->SetActive(false);
    };
    if (engine::Graphic* back = popUpBackImage.get()) {
        engine::Tween::Kill(back);
        engine::Tween::Fade(back, 0, kDuration).SetTarget(back).OnComplete(hide);
    } else {
        hide(); // nothing to fade: hide at once
    }
    if (engine::Transform* panel = popUpTrans.get()) {
        engine::Tween::Kill(panel);
        engine::Tween::Scale(panel, CollapsedScale(), kDuration)
            .SetEase(engine::Ease::InBack)
            .SetTarget(panel);
    }
}
