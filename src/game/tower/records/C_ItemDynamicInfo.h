#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// One piece of furniture placed in a room: its item id and its place in the room
// grid, [x, y, z, direction 0 to 3]. Stored as {"item_id": n, "coordinates": [...]}.
class C_ItemDynamicInfo {
public:
    int item_id = 0;
    std::vector<float> coordinates;

    C_ItemDynamicInfo() = default;
    C_ItemDynamicInfo(int itemId, std::vector<float> coordinates);

    // Reads one stored piece: "item_id" as a whole number (missing reads 0) and every
    // element of "coordinates" as a float. Nothing when the value is not an object or
    // has not at least four coordinates that are all finite numbers: such a piece has
    // no place to stand and is dropped by the room that reads it.
    static std::optional<C_ItemDynamicInfo> Parse(const nlohmann::json& value);
    static std::optional<C_ItemDynamicInfo> Parse(const nlohmann::ordered_json& value);
    // The same from the JSON text of one piece; text that does not parse gives nothing.
    static std::optional<C_ItemDynamicInfo> Parse(std::string_view jsonText);

    nlohmann::ordered_json ToJson() const;

    bool operator==(const C_ItemDynamicInfo&) const = default;
};
