#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/backend/location/WeatherType.h"

// The sky's two colours and the weather icon for one weather type.
struct WeatherSkyBoxColor {
    WeatherType weatherType = WeatherType::Clear;
    engine::Color color1 = engine::Color::white();
    engine::Color color2 = engine::Color::white();
    std::string weatherIcon; // sprite name
};

// The room material's face colours and the shadow colour for one weather type.
struct WeatherRoomMaterialColor {
    WeatherType weatherType = WeatherType::Clear;
    engine::Color frontColor1 = engine::Color::white();
    engine::Color leftColor1 = engine::Color::white();
    engine::Color topColor1 = engine::Color::white();
    engine::Color shadowColor = engine::Color::black();
};

// The game's own colour lists for the location manager, one record per weather type for each
// time of day; the scenes hand them to M_LocationManager.
struct DefaultWeatherColors {
    DefaultWeatherColors() = delete;

    static std::vector<WeatherSkyBoxColor> SkyBox(SkyType sky);
    static std::vector<WeatherRoomMaterialColor> RoomMaterial(SkyType sky);
};
