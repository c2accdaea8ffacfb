#pragma once
// Clips what is below it to its rect (no graphic needed).
#include "engine/Component.h"

namespace engine {

class RectMask2D : public Component {};

} // namespace engine
