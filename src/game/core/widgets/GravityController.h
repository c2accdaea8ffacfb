#pragma once
#include "engine/Engine.h"

// A marker component that scenes carry; it has no settings and does nothing.
class GravityController : public engine::Component {};
