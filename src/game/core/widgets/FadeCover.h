#pragma once
// A full-screen cover's fade: shown, its running fades stopped, its alpha tweened to 1 or 0
// in `seconds`; a cover faded to 0 is hidden afterwards; then `callback` (may be empty).
// Without a cover the callback runs at once.
#include <functional>

#include "engine/ui/Image.h"

void FadeCover(engine::Image* cover, bool isActive, float seconds,
               std::function<void()> callback = nullptr);
