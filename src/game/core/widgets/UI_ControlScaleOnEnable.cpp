/*
 * Starts a delayed grow on enable and cancels it on disable, so a pending wait cannot scale a
 * hidden object.
 */
#include "game/core/widgets/UI_ControlScaleOnEnable.h"

void UI_ControlScaleOnEnable::OnEnable() {
    show_ = StartCoroutine(ShowCor());
}

void UI_ControlScaleOnEnable::OnDisable() {
    StopCoroutine(show_);
    engine::Tween::Kill(transform());
    transform()->SetLocalScale({1, 0, 1});
}

engine::Routine UI_ControlScaleOnEnable::ShowCor() {
    co_await engine::WaitForSeconds{waitTimeBeforeShow};
    // Read after the first wait, so the order at that moment counts; index 3 adds 0.3 s.
    const float childWait =
        isFollowChildIndex ? 0.1f * static_cast<float>(transform()->GetSiblingIndex()) : 0.0f;
    co_await engine::WaitForSeconds{childWait};
    engine::Tween::Kill(transform());
    engine::Tween::Scale(transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
}
