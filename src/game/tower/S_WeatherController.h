#pragma once
#include "engine/Math.h"

// The weather ambience's shadow colour as the rooms read it: the location service's row for
// the sky and weather now in force (a clear day's when there is no location service).
class S_WeatherController {
public:
    static engine::Color GetShadowColor();
};
