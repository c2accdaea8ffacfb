/*
 * Replaces the base dialog's scaling with a slide between two positions, while the backdrop still
 * fades.
 */
#include "game/core/UI_SlidePopUp.h"

void UI_SlidePopUp::Awake() {
    UI_PopUp::Awake();
    if (engine::Transform* panel = popUpTrans.get()) {
        // Undoes the collapsed scale set by the base Awake; the slide never changes scale, so the
        // panel would stay invisible.
        panel->SetLocalScale(engine::Vector3::one());
        panel->SetLocalPosition(popUpMoveBeforePos);
    }
}

void UI_SlidePopUp::OpenPopUp(const std::any&) {
    ShowOverBackdrop();
    if (engine::Transform* panel = popUpTrans.get()) {
        engine::Tween::Kill(panel);
        engine::Tween::LocalMove(panel, popUpMoveAfterPos, kMoveSeconds)
            .SetEase(engine::Ease::OutExpo)
            .SetTarget(panel);
    }
}

void UI_SlidePopUp::ClosePopUp() {
    isNowOpen = false;
    engine::Ref<UI_SlidePopUp> self = this;
    auto hide = [self] {
        if (UI_SlidePopUp* p = self.get()) {
            p->gameObject()->SetActive(false);
            p->OnSlidOut();
        }
    };
    if (engine::Graphic* back = popUpBackImage.get()) {
        engine::Tween::Kill(back);
        engine::Tween::Fade(back, 0, kDuration).SetTarget(back);
    }
    // Hiding waits for the panel's move, not the backdrop's fade, so reopening cancels it by
    // killing the panel's tween. Without a panel it happens at once.
    engine::Transform* panel = popUpTrans.get();
    if (!panel) {
        hide();
        return;
    }
    engine::Tween::Kill(panel);
    engine::Tween::LocalMove(panel, popUpMoveBeforePos, kMoveSeconds)
        .SetEase(engine::Ease::OutCirc)
        .SetTarget(panel)
        .OnComplete(hide);
}
