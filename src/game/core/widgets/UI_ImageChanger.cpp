/*
 * Writes one of two sprite names into the target image, and disabling counts as a false flag.
 */
#include "game/core/widgets/UI_ImageChanger.h"

void UI_ImageChanger::ChangeImage(bool isActive) {
    if (targetImage)
        targetImage->sprite = isActive ? activeSprite : inactiveSprite;
}

void UI_ImageChanger::OnDisable() {
    ChangeImage(false);
}
