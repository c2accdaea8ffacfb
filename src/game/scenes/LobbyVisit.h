#pragma once
// The lobby's side of visits to other towers: the visit controller, what it hides (the lobby's
// tower world but its managers, light, ground and weather controller; the interface but its
// pop-up layer and covers), the pop-ups that stay usable during a visit, and the ranking rows'
// taps. Called once the whole lobby is built.
#include "engine/Engine.h"

class S_OtherTowerController;

namespace lobby_visit {

S_OtherTowerController* Build(engine::Transform* canvas);

} // namespace lobby_visit
