/*
 * Looks up members of a stored JSON object and turns them into plain values, with each lookup
 * going through Find. The keyed readers tell a missing member from a mistyped one only in the log
 * line; the caller gets the same fallback for both. The pointers that Find and Object return refer
 * into the object passed in, so they hold only while it lives unchanged.
 */
#include "game/player/RecordRead.h"

#include <cmath>
#include <limits>

#include "engine/Engine.h"

namespace record_read {

namespace {

void Missing(std::string_view key, const char* what) {
    Debug::LogWarning("Player record: \"" + std::string(key) + "\" " + what);
}

} // namespace

const Json* Find(const Json& obj, std::string_view key) {
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// A member holding JSON null counts as present here, though the typed readers then fall back as
// for a wrong type.
bool Has(const Json& obj, std::string_view key) {
    return Find(obj, key) != nullptr;
}

// Logs nothing, unlike the keyed overload. The range checks come before the cast because casting a
// double outside the int range is undefined: 3000000000.0 gives 2147483647, while -2.7 is cut to
// -2.
int Whole(const Json& value) {
    if (!value.is_number())
        return 0;
    const double v = value.get<double>();
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(v));
}

int Whole(const Json& obj, std::string_view key) {
    const Json* value = Find(obj, key);
    if (!value) {
        Missing(key, "is missing; read as 0");
        return 0;
    }
    if (!value->is_number()) {
        Missing(key, "is not a number; read as 0");
        return 0;
    }
    return Whole(*value);
}

bool Flag(const Json& obj, std::string_view key) {
    const Json* value = Find(obj, key);
    if (!value) {
        Missing(key, "is missing; read as false");
        return false;
    }
    if (!value->is_boolean()) {
        Missing(key, "is not a flag; read as false");
        return false;
    }
    return value->get<bool>();
}

std::string Text(const Json& obj, std::string_view key) {
    const Json* value = Find(obj, key);
    if (!value) {
        Missing(key, "is missing; read as an empty text");
        return {};
    }
    if (!value->is_string()) {
        Missing(key, "is not a text; read as an empty text");
        return {};
    }
    return value->get<std::string>();
}

const Json* Object(const Json& obj, std::string_view key, bool optional) {
    const Json* value = Find(obj, key);
    if (!value) {
        if (!optional)
            Missing(key, "is missing");
        return nullptr;
    }
    if (!value->is_object()) {
        Missing(key, "is not an object");
        return nullptr;
    }
    return value;
}

} // namespace record_read
