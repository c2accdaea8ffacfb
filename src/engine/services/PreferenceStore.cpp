/*
 * Builds the typed getters on the virtual Read, so each store supplies only the raw value. Types
 * are not converted: an int 3 read through GetFloat gives the default.
 */
#include "engine/services/PreferenceStore.h"

namespace engine {

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto value = Read(key);
    const int* held = value ? std::get_if<int>(&*value) : nullptr;
    return held != nullptr ? *held : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto value = Read(key);
    const float* held = value ? std::get_if<float>(&*value) : nullptr;
    return held != nullptr ? *held : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto value = Read(key);
    const std::string* held = value ? std::get_if<std::string>(&*value) : nullptr;
    return held != nullptr ? *held : std::string(defaultValue);
}

bool PreferenceStore::GetBool(std::string_view key, bool defaultValue) const {
    // Any stored int other than 0 reads as true, so 2 does as well.
    return GetInt(key, defaultValue ? 1 : 0) != 0;
}

} // namespace engine
