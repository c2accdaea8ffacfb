/*
 * Maps the weather and sky enums to fixed text; neither switch has a default, so a value cast from
 * an out-of-range integer reaches the empty string after it.
 */
#include "game/backend/location/WeatherType.h"

std::string_view WeatherTypeName(WeatherType type) {
    switch (type) {
    case WeatherType::Clear:
        return "Clear";
    case WeatherType::Cloudy:
        return "Cloudy";
    case WeatherType::Rainy:
        return "Rainy";
    case WeatherType::Thunder:
        return "Thunder";
    case WeatherType::Snow:
        return "Snow";
    }
    return "";
}

std::string_view SkyTypeName(SkyType type) {
    switch (type) {
    case SkyType::Day:
        return "Day";
    case SkyType::Sunset:
        return "Sunset";
    case SkyType::Night:
        return "Night";
    }
    return "";
}
