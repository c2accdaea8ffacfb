#pragma once
// Reading helpers shared by the tower records. Records arrive from the database as
// nlohmann::json and from data sheets as nlohmann::ordered_json, so the readers are
// templates over both; they never throw on a value of the wrong type.
#include <cmath>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

namespace record_json {

// The number at obj[key]; NaN when the key is missing or holds no number.
template <class J> double Number(const J& obj, std::string_view key) {
    if (!obj.is_object())
        return std::numeric_limits<double>::quiet_NaN();
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number())
        return std::numeric_limits<double>::quiet_NaN();
    return it->template get<double>();
}

// A number cut toward zero to a whole int; NaN reads as 0 and values beyond the
// int range stop at its ends.
inline int Whole(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(v));
}

template <class J> int Whole(const J& obj, std::string_view key) {
    return Whole(Number(obj, key));
}

// A float vector component used as an int (a grid side or floor number).
inline int Whole(float v) {
    return Whole(static_cast<double>(v));
}

// Whole-valued floats are written as JSON integers, so stored coordinates read
// [3, 0, 2, 1] rather than [3.0, 0.0, 2.0, 1.0].
inline nlohmann::ordered_json FloatValue(float v) {
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 1e9f)
        return static_cast<long long>(v);
    return static_cast<double>(v);
}

} // namespace record_json
