#pragma once
#include "engine/Math.h"

namespace engine::sdl {

// The game area inside a window: the largest rectangle of the game's aspect (portrait 9:16)
// centred in the output, with black bars on the rest.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0; // output pixels, origin top-left

    static Letterbox Fit(int outputWidth, int outputHeight, int aspectWidth = 9,
                         int aspectHeight = 16);

    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    // Output pixel (origin top-left, y down) to game screen pixel (origin bottom-left, y up):
    // the top row of the game area is screen row h - 1.
    Vector2 ToScreen(float px, float py) const {
        return {px - x, static_cast<float>(h - 1) - (py - y)};
    }
    // A point of the game screen's continuous plane (drawing) to the output's: the screen's
    // top edge y = h lands on the game area's top edge.
    Vector2 ToOutput(Vector2 screen) const {
        return {screen.x + x, static_cast<float>(y + h) - screen.y};
    }
};

} // namespace engine::sdl
