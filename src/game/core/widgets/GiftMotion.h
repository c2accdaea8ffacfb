#pragma once
// The moving gifts of the reward pop-ups: a glow that turns slowly behind the gift, and
// the gift that rests tilted and swings back every two seconds. Both run until the
// component that started them goes inactive.
#include "engine/Engine.h"

namespace gift_motion {

// Turns `glow` about z at 10 degrees per second, clockwise, every frame.
engine::Routine TurnGlow(engine::Ref<engine::Transform> glow);

// Tilts `gift` to restAngle degrees about z (then waits a frame when waitFirst), and
// then, every 2 s, punches its rotation by punchAngle degrees for 0.5 s (vibrato 8,
// elasticity 1); the first punch comes at once.
engine::Routine SwingGift(engine::Ref<engine::Transform> gift, float restAngle, float punchAngle,
                          bool waitFirst);

} // namespace gift_motion
