/*
 * Turns the controller's yes or no into one of two events.
 */
#include "game/core/widgets/UI_TapButton.h"

void UI_TapButton::ControlActiveTap(bool _isActive) {
    if (_isActive)
        onActive.Invoke();
    else
        onInactive.Invoke();
}
