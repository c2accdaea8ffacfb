#pragma once
// The lobby's weather: the controller, rain and snow above the tower, the star field behind it,
// and the thunder cover between the sky and the tower with its two bolts. The cover and bolts
// ride with the tower camera; the sky pictures there hide while out of view.
#include "engine/Engine.h"

class S_WeatherController;

namespace engine {
class Camera;
}

namespace lobby_weather {

S_WeatherController* Build(engine::Transform* world, engine::Camera* towerCamera);

} // namespace lobby_weather
