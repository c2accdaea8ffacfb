#pragma once
// Static views of the current Driver's plain and protected preference stores.
#include "engine/services/PreferenceStore.h"

#include <string>
#include <string_view>

namespace engine {

namespace detail {
template <PreferenceStore& (*Store)()> class PreferenceFacade {
public:
    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static bool GetBool(std::string_view key, bool defaultValue = false) {
        return Store().GetBool(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    static void SetBool(std::string_view key, bool value) { Store().SetBool(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static void Save() { Store().Save(); }
};

PreferenceStore& CurrentPlainPreferences();
PreferenceStore& CurrentProtectedPreferences();
} // namespace detail

// Plain preferences: volumes, sign-in type, the marketing SDK's keys.
using Preferences = detail::PreferenceFacade<&detail::CurrentPlainPreferences>;
// Protected preferences: sealed on disk (tutorial progress, language, saved games, counters).
using ProtectedPreferences = detail::PreferenceFacade<&detail::CurrentProtectedPreferences>;

} // namespace engine
