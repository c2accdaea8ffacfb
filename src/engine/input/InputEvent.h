#pragma once
// A raw event as the front end (or a test) hands it to the input model. Screen coordinates are
// pixels with the origin at the bottom-left corner and y growing upward; the front end flips
// its window coordinates before queueing.
#include "engine/Math.h"
#include "engine/input/KeyCode.h"

#include <string>

namespace engine {

enum class InputEventType {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel, // the platform took the touch away (no tap, no click)
    Wheel,
    KeyDown,
    KeyUp,
    Text,        // committed text (UTF-8)
    Composition, // the IME's uncommitted composition (UTF-8; empty ends it)
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    int pointerId = 0; // the mouse is pointer 0; touches use the platform's finger ids
    Vector2 position;  // pointer events
    Vector2 wheel;     // wheel steps; y > 0 scrolls away from the user (zoom in)
    KeyCode key = KeyCode::None;
    std::string text;

    static InputEvent Down(Vector2 p, int id = 0) {
        return {InputEventType::PointerDown, id, p, {}, KeyCode::None, {}};
    }
    static InputEvent Move(Vector2 p, int id = 0) {
        return {InputEventType::PointerMove, id, p, {}, KeyCode::None, {}};
    }
    static InputEvent Up(Vector2 p, int id = 0) {
        return {InputEventType::PointerUp, id, p, {}, KeyCode::None, {}};
    }
    static InputEvent Cancel(int id = 0) {
        return {InputEventType::PointerCancel, id, {}, {}, KeyCode::None, {}};
    }
    static InputEvent Scroll(float dy, Vector2 at = {}) {
        return {InputEventType::Wheel, 0, at, {0, dy}, KeyCode::None, {}};
    }
    static InputEvent KeyPress(KeyCode k) { return {InputEventType::KeyDown, 0, {}, {}, k, {}}; }
    static InputEvent KeyRelease(KeyCode k) { return {InputEventType::KeyUp, 0, {}, {}, k, {}}; }
    static InputEvent TextInput(std::string t) {
        return {InputEventType::Text, 0, {}, {}, KeyCode::None, std::move(t)};
    }
    static InputEvent CompositionText(std::string t) {
        return {InputEventType::Composition, 0, {}, {}, KeyCode::None, std::move(t)};
    }
};

} // namespace engine
