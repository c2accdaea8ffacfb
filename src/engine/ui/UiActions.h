#pragma once
// Acting on the interface without a window, as a player's finger would: taps go through the
// hit test, so a covered, hidden or disabled button is not reached.
#include "engine/Math.h"

#include <string_view>

namespace engine {

class Button;
class GameObject;
class RectTransform;

namespace ui {

// Screen centre of the object's rect.
Vector2 CenterOf(const RectTransform* rect);
// The first active button whose object has this name (or path).
Button* FindButton(std::string_view nameOrPath);
// Taps the centre of the named button; true when that button got the click. False when no
// such active button exists or something else lies on top of it.
bool TapButton(std::string_view nameOrPath);
// Press and release at a screen point (interface only, no frame step); true when some click
// handler got the click.
bool TapAt(Vector2 screenPoint);
// Drags from `from` to `to` in `steps` moves and releases (interface only).
void DragAcross(Vector2 from, Vector2 to, int steps = 5);
// The top-most raycast target's object at the point, or null.
GameObject* HitAt(Vector2 screenPoint);

} // namespace ui
} // namespace engine
