/*
 * Starts both changes from the current look, so switching quickly back and forth does not jump; an
 * unset part is skipped.
 */
#include "game/core/widgets/UI_ControlActiveTapButton.h"

void UI_ControlActiveTapButton::ControlActive(bool isActive) {
    if (headerText) {
        engine::Tween::Kill(headerText.get());
        engine::Tween::Fade(headerText.get(), isActive ? 1.0f : 0.0f, isActive ? 0.2f : 0.1f);
    }
    if (buttomRect) {
        engine::Tween::Kill(buttomRect.get());
        // Keeps the present width, so only the height changes.
        const float width = buttomRect->GetRectSize().x;
        engine::Tween::RectSize(buttomRect.get(), {width, isActive ? activeHeight : inactiveHeight},
                                0.1f);
    }
}
