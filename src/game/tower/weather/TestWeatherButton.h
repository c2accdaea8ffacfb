#pragma once
// A button that shows one weather and time of day: the location service stops following the
// real weather, takes the button's pair, and the controller applies it in full as soon as the
// service answers.
#include "engine/Engine.h"
#include "game/backend/location/WeatherType.h"

class S_WeatherController;

class TestWeatherButton : public engine::Component {
public:
    WeatherType weatherType = WeatherType::Clear;
    SkyType skyType = SkyType::Day;
    engine::Ref<S_WeatherController> weatherController;

    void ClickTestWeather();
};
