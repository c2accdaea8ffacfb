#pragma once
#include <cstddef>
#include <string_view>

enum class WeatherType : int { Clear = 0, Cloudy = 1, Rainy = 2, Thunder = 3, Snow = 4 };
enum class SkyType : int { Day = 0, Sunset = 1, Night = 2 };

// The member's own name ("Rainy"); "" for a value outside the enum.
std::string_view WeatherTypeName(WeatherType type);
std::string_view SkyTypeName(SkyType type);

// Hash and equality for the colour tables: the keys compare as plain integers.
struct WeatherTypeComparer {
    std::size_t operator()(WeatherType x) const { return static_cast<std::size_t>(x); }
    bool operator()(WeatherType x, WeatherType y) const {
        return static_cast<int>(x) == static_cast<int>(y);
    }
};
struct SkyTypeComparer {
    std::size_t operator()(SkyType x) const { return static_cast<std::size_t>(x); }
    bool operator()(SkyType x, SkyType y) const {
        return static_cast<int>(x) == static_cast<int>(y);
    }
};
