/*
 * Tweens the target between its rest scale and a pressed scale. The rest scale is taken once, at
 * waking, at start or at first use, and the handlers for release, exit and click do nothing before
 * that.
 */
#include "game/core/widgets/UI_ControlScaleOnClick.h"

void UI_ControlScaleOnClick::Awake() {
    if (targetTrans)
        TakeRestScale();
}

void UI_ControlScaleOnClick::Start() {
    if (!restTaken_)
        TakeRestScale();
}

void UI_ControlScaleOnClick::TakeRestScale() {
    restTaken_ = true;
    firstScale_ = firstScaleIsOne ? engine::Vector3(1, 1, 1) : Target()->localScale();
    isActivePunchScale_ = true;
}

engine::Transform* UI_ControlScaleOnClick::Target() {
    return targetTrans ? targetTrans.get() : transform();
}

void UI_ControlScaleOnClick::ScaleTo(engine::Vector3 scale) {
    engine::Transform* target = Target();
    engine::Tween::Kill(target);
    engine::Tween::Scale(target, scale, 0.1f);
}

void UI_ControlScaleOnClick::OnPointerDown(engine::PointerEventData&) {
    if (!restTaken_)
        TakeRestScale();
    // Multiplies the rest scale, not the current one, so repeated presses do not add up: 1 gives
    // 0.95 each time.
    if (isActivePunchScale_)
        ScaleTo(firstScale_ * punchScale);
}

void UI_ControlScaleOnClick::OnPointerUp(engine::PointerEventData&) {
    if (restTaken_ && isActivePunchScale_)
        ScaleTo(firstScale_);
}

void UI_ControlScaleOnClick::OnPointerExit(engine::PointerEventData&) {
    if (restTaken_ && isActivePunchScale_)
        ScaleTo(firstScale_);
}

void UI_ControlScaleOnClick::OnPointerClick(engine::PointerEventData&) {
    if (restTaken_ && isActivePunchScale_)
        ScaleTo(firstScale_);
}

void UI_ControlScaleOnClick::ControlActivePunchScale(bool isActive) {
    // Taking the rest scale turns the feedback on, so it must happen before the new setting is
    // stored, or a later Start would undo it.
    if (!restTaken_)
        TakeRestScale();
    if (isActivePunchScale_)
        ScaleTo(firstScale_);
    isActivePunchScale_ = isActive;
}
