#pragma once
// What the tower's edit panels share: the scale-in and scale-out of a button, and a slider
// between two markers.
#include <string>

#include "engine/Engine.h"

class UI_MoveUI;

namespace edit_panel_kit {

// Shows a button by scaling it to 1 in 0.1 s (out-back) or hides it by scaling it to 0 (in-back)
// and deactivating it when that ends.
void ControlActiveButton(bool isActive, engine::Transform* buttonTrans);
// A slider of `go` between markers under `parent` at `shown` and `hidden` from `anchor`; it
// starts hidden and inactive unless `shownAtStart`.
UI_MoveUI* Slider(engine::GameObject* go, engine::Transform* parent, engine::Vector2 anchor,
                  engine::Vector2 shown, engine::Vector2 hidden, bool shownAtStart = false);

} // namespace edit_panel_kit
