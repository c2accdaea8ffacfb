/*
 * Tints the linked graphic by state; without a link nothing happens.
 */
#include "game/tower/weather/UI_ColorChanger.h"

void UI_ColorChanger::ChangeColor(bool isActive) {
    if (engine::Graphic* g = targetGraphic.get())
        g->color = isActive ? activeColor : inactiveColor;
}
