#pragma once
#include "engine/Engine.h"

// The device's sound and colour-blind settings as both settings pop-ups show and change them.
// The volumes go through the sound manager so the players change at once; without one (a
// scene built for tests or tools) the choice is still stored. A volume that was never stored
// reads as on.
namespace setting_store {

bool IsOnSFX();
bool IsOnBGM();
bool IsOnColorBlindMode();

// Each flips its stored setting and answers the new value: effect volume 0 or 1, music 0 or
// the game's music volume, the colour-blind flag in the protected store.
bool FlipSFX();
bool FlipBGM();
bool FlipColorBlindMode();

// Shows the on mark when `isOn`, the off mark otherwise.
void ShowMarks(const engine::Ref<engine::GameObject>& on,
               const engine::Ref<engine::GameObject>& off, bool isOn);

} // namespace setting_store
