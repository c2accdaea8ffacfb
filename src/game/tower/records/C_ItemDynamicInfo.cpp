/*
 * Converts one placed piece of furniture to and from JSON. The Parse overloads all end in
 * ParseAny, which returns either a complete piece or nothing, so callers do not see a half-read
 * one.
 */
#include "game/tower/records/C_ItemDynamicInfo.h"

#include <cmath>

#include "game/tower/records/RecordJson.h"

namespace {

template <class J> std::optional<C_ItemDynamicInfo> ParseAny(const J& value) {
    if (!value.is_object())
        return std::nullopt;
    auto coords = value.find("coordinates");
    if (coords == value.end() || !coords->is_array() || coords->size() < 4)
        return std::nullopt;
    C_ItemDynamicInfo info;
    info.item_id = record_json::Whole(value, "item_id");
    info.coordinates.reserve(coords->size());
    for (const auto& element : *coords) {
        // One bad element refuses the whole piece, because skipping it would move the later
        // numbers into the wrong slots.
        if (!element.is_number())
            return std::nullopt;
        const float f = static_cast<float>(element.template get<double>());
        // Tested after the narrowing, so that a double such as 1e300, too large for a float, is
        // refused too.
        if (!std::isfinite(f))
            return std::nullopt;
        info.coordinates.push_back(f);
    }
    return info;
}

} // namespace

C_ItemDynamicInfo::C_ItemDynamicInfo(int itemId, std::vector<float> coords)
    : item_id(itemId), coordinates(std::move(coords)) {}

std::optional<C_ItemDynamicInfo> C_ItemDynamicInfo::Parse(const nlohmann::json& value) {
    return ParseAny(value);
}

std::optional<C_ItemDynamicInfo> C_ItemDynamicInfo::Parse(const nlohmann::ordered_json& value) {
    return ParseAny(value);
}

std::optional<C_ItemDynamicInfo> C_ItemDynamicInfo::Parse(std::string_view jsonText) {
    // The false turns parse exceptions off; bad text comes back as a discarded value instead.
    auto doc = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (doc.is_discarded())
        return std::nullopt;
    return ParseAny(doc);
}

nlohmann::ordered_json C_ItemDynamicInfo::ToJson() const {
    nlohmann::ordered_json coords = nlohmann::ordered_json::array();
    for (float c : coordinates)
        coords.push_back(record_json::FloatValue(c));
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["item_id"] = item_id;
    out["coordinates"] = std::move(coords);
    return out;
}
