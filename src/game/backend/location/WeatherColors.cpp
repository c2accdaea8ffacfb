/*
 * Supplies built-in sky and room colours for each pair of time of day and weather, which the
 * location manager uses where the scene's own lists have gaps. The colours sit in constant tables,
 * one per time of day for the sky and one for the room. A request picks a table by time of day,
 * then walks it in step with the shared list of weather types and returns a fresh list of records.
 * Position alone ties a row to its weather, so the tables and that list must keep the same order.
 */
#include "game/backend/location/WeatherColors.h"

#include <array>

namespace {

using engine::Color;

// This order is the row index of all six tables below. Moving an entry here without moving the
// rows gives weathers each other's colours. A new weather type needs a larger array size and a row
// in each table, because std::array accepts too few rows and fills the rest with default values.
constexpr std::array<WeatherType, 5> kWeathers{WeatherType::Clear, WeatherType::Cloudy,
                                               WeatherType::Rainy, WeatherType::Thunder,
                                               WeatherType::Snow};

// Top and horizon colours of the sky, by time of day and weather (rows follow kWeathers).
struct SkyPair {
    // The order of the members matters, since the table rows fill them by position.
    Color top, horizon;
};

// Row 0 is Clear, from (74, 163, 235) at the top to (190, 229, 255) at the horizon; row 3 is
// Thunder, the darkest of the day.
constexpr std::array<SkyPair, 5> kDaySky{{
    {Color::FromBytes(74, 163, 235), Color::FromBytes(190, 229, 255)},
    {Color::FromBytes(138, 160, 184), Color::FromBytes(210, 220, 230)},
    {Color::FromBytes(96, 112, 132), Color::FromBytes(160, 172, 186)},
    {Color::FromBytes(70, 72, 102), Color::FromBytes(128, 124, 150)},
    {Color::FromBytes(170, 196, 222), Color::FromBytes(238, 244, 250)},
}};
constexpr std::array<SkyPair, 5> kSunsetSky{{
    {Color::FromBytes(250, 128, 92), Color::FromBytes(255, 214, 140)},
    {Color::FromBytes(196, 134, 126), Color::FromBytes(236, 196, 170)},
    {Color::FromBytes(140, 104, 112), Color::FromBytes(198, 160, 150)},
    {Color::FromBytes(104, 72, 100), Color::FromBytes(170, 120, 130)},
    {Color::FromBytes(226, 168, 168), Color::FromBytes(250, 226, 214)},
}};
// The first colour stays the darker of the two here as well; the Clear row goes from (16, 24, 64)
// to (52, 70, 130).
constexpr std::array<SkyPair, 5> kNightSky{{
    {Color::FromBytes(16, 24, 64), Color::FromBytes(52, 70, 130)},
    {Color::FromBytes(34, 40, 64), Color::FromBytes(70, 78, 104)},
    {Color::FromBytes(28, 34, 50), Color::FromBytes(58, 66, 84)},
    {Color::FromBytes(24, 20, 44), Color::FromBytes(64, 52, 92)},
    {Color::FromBytes(44, 56, 92), Color::FromBytes(104, 118, 154)},
}};

// Room face colours: front, left (and right), top, and the shadow.
struct RoomSet {
    // One side colour is enough because the location manager writes it to both the left and the
    // right property of the room material.
    Color front, left, top, shadow;
};

// Only the shadow colours pass a fourth value. It is highest in the Clear row of each room table:
// 90 by day, 100 at sunset and 120 at night.
constexpr std::array<RoomSet, 5> kDayRoom{{
    {Color::FromBytes(255, 244, 226), Color::FromBytes(236, 220, 198),
     Color::FromBytes(255, 252, 240), Color::FromBytes(0, 0, 0, 90)},
    {Color::FromBytes(236, 232, 226), Color::FromBytes(214, 208, 200),
     Color::FromBytes(246, 244, 240), Color::FromBytes(0, 0, 0, 70)},
    {Color::FromBytes(214, 214, 218), Color::FromBytes(190, 190, 198),
     Color::FromBytes(228, 228, 232), Color::FromBytes(0, 0, 20, 60)},
    {Color::FromBytes(196, 192, 210), Color::FromBytes(170, 166, 188),
     Color::FromBytes(214, 210, 226), Color::FromBytes(0, 0, 30, 60)},
    {Color::FromBytes(240, 246, 255), Color::FromBytes(216, 226, 240),
     Color::FromBytes(252, 254, 255), Color::FromBytes(20, 30, 60, 60)},
}};
constexpr std::array<RoomSet, 5> kSunsetRoom{{
    {Color::FromBytes(255, 222, 190), Color::FromBytes(236, 190, 160),
     Color::FromBytes(255, 236, 210), Color::FromBytes(60, 10, 0, 100)},
    {Color::FromBytes(236, 210, 196), Color::FromBytes(210, 184, 170),
     Color::FromBytes(246, 226, 214), Color::FromBytes(40, 10, 0, 80)},
    {Color::FromBytes(212, 192, 190), Color::FromBytes(186, 166, 166),
     Color::FromBytes(226, 210, 208), Color::FromBytes(30, 0, 10, 70)},
    {Color::FromBytes(194, 172, 184), Color::FromBytes(166, 146, 160),
     Color::FromBytes(210, 192, 204), Color::FromBytes(30, 0, 30, 70)},
    {Color::FromBytes(246, 226, 226), Color::FromBytes(222, 200, 204),
     Color::FromBytes(255, 240, 240), Color::FromBytes(40, 20, 40, 70)},
}};
constexpr std::array<RoomSet, 5> kNightRoom{{
    {Color::FromBytes(150, 160, 210), Color::FromBytes(118, 128, 180),
     Color::FromBytes(170, 180, 226), Color::FromBytes(0, 0, 30, 120)},
    {Color::FromBytes(140, 146, 180), Color::FromBytes(112, 118, 152),
     Color::FromBytes(160, 166, 196), Color::FromBytes(0, 0, 20, 110)},
    {Color::FromBytes(126, 132, 160), Color::FromBytes(100, 106, 134),
     Color::FromBytes(144, 150, 176), Color::FromBytes(0, 0, 20, 110)},
    {Color::FromBytes(124, 118, 160), Color::FromBytes(98, 92, 134),
     Color::FromBytes(142, 136, 178), Color::FromBytes(10, 0, 30, 110)},
    {Color::FromBytes(164, 176, 214), Color::FromBytes(134, 146, 186),
     Color::FromBytes(186, 196, 230), Color::FromBytes(0, 10, 40, 110)},
}};

// The table for the time of day; a value outside the enum reads as day.
template <class Table>
const Table& ForSky(SkyType sky, const Table& day, const Table& sunset, const Table& night) {
    // There is no default label, so compilers that check enum switches can point out a sky type
    // added later. Day and values outside the enum both reach the final return.
    switch (sky) {
    case SkyType::Sunset:
        return sunset;
    case SkyType::Night:
        return night;
    case SkyType::Day:
        break;
    }
    // A reference to a constant table is returned, so nothing is copied and it stays valid for the
    // whole run.
    return day;
}

} // namespace

// The list belongs to the caller and holds one record per weather type, so the location manager
// can fill any gap from it.
std::vector<WeatherSkyBoxColor> DefaultWeatherColors::SkyBox(SkyType sky) {
    std::vector<WeatherSkyBoxColor> list;
    const auto& rows = ForSky(sky, kDaySky, kSunsetSky, kNightSky);
    // For Sunset, i = 2 pairs Rainy with (140, 104, 112) and (198, 160, 150). The icon name is
    // "Weather_" followed by the type's name, so renaming a type in WeatherTypeName also changes
    // the icon that is asked for.
    for (std::size_t i = 0; i < kWeathers.size(); ++i)
        list.push_back({kWeathers[i], rows[i].top, rows[i].horizon,
                        "Weather_" + std::string(WeatherTypeName(kWeathers[i]))});
    return list;
}

std::vector<WeatherRoomMaterialColor> DefaultWeatherColors::RoomMaterial(SkyType sky) {
    std::vector<WeatherRoomMaterialColor> list;
    const auto& rows = ForSky(sky, kDayRoom, kSunsetRoom, kNightRoom);
    // For Night, i = 1 gives Cloudy with front (140, 146, 180), left (112, 118, 152), top (160,
    // 166, 196) and shadow (0, 0, 20, 110). The braces fill the record by position, so this order
    // must follow its members.
    for (std::size_t i = 0; i < kWeathers.size(); ++i)
        list.push_back({kWeathers[i], rows[i].front, rows[i].left, rows[i].top, rows[i].shadow});
    return list;
}
