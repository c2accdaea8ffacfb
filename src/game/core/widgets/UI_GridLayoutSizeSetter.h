#pragma once
#include "engine/Engine.h"

// A marker component that grid lists carry; it has no settings and does nothing.
class UI_GridLayoutSizeSetter : public engine::Component {};
