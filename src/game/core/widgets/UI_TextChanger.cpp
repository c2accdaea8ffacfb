/*
 * Writes one of two strings into the target text, and disabling counts as a false flag.
 */
#include "game/core/widgets/UI_TextChanger.h"

void UI_TextChanger::ChangeText(bool isActive) {
    if (targetText)
        targetText->text = isActive ? activeString : inactiveString;
}

void UI_TextChanger::OnDisable() {
    ChangeText(false);
}
