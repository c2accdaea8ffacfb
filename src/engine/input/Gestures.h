#pragma once
// Per-frame gesture results and the thresholds that classify them.
#include "engine/Math.h"

namespace engine {

struct GestureSettings {
    // A release within this many seconds of the press counts as a tap (moved less than
    // swipeThreshold) or a swipe (moved at least that far).
    float tapThreshold = 0.5f;
    float swipeThreshold = 50.0f; // pixels
    float dragThreshold = 10.0f;  // pixels before a held pointer starts dragging
    // Scale of one wheel step when the wheel stands in for a pinch (>1 zooms in).
    float wheelPinchStep = 1.1f;
};

struct TapGesture {
    int pointerId = 0;
    Vector2 position;
    float duration = 0;
};

enum class DragPhase { None, Began, Moved, Ended };

// The drag of the primary pointer.
struct DragGesture {
    DragPhase phase = DragPhase::None;
    int pointerId = 0;
    Vector2 start;
    Vector2 position;
    Vector2 delta; // movement this frame
};

struct SwipeGesture {
    int pointerId = 0;
    Vector2 start;
    Vector2 end;
    Vector2 direction; // unit vector
    float speed = 0;   // pixels per second
    float duration = 0;
};

struct PinchGesture {
    bool active = false; // two pointers held, or the wheel moved this frame
    float scale = 1.0f;  // this frame's spread ratio (>1 zooms in)
    Vector2 center;
};

} // namespace engine
