#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A stored preference: what was last set under a key.
using PreferenceValue = std::variant<int, float, std::string>;

// Key-value preferences with the usual typed accessors. A getter answers its default when the
// key is absent or holds another type. Writes persist when the call returns (each is its own
// SQLite transaction); Save() folds the journal into the main file and is never required for
// a value to survive a reopen.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Booleans are kept as the int 1 or 0.
    bool GetBool(std::string_view key, bool defaultValue = false) const;

    void SetInt(std::string_view key, int value) { Write(key, PreferenceValue(value)); }
    void SetFloat(std::string_view key, float value) { Write(key, PreferenceValue(value)); }
    void SetString(std::string_view key, std::string_view value) {
        Write(key, PreferenceValue(std::string(value)));
    }
    void SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

    bool HasKey(std::string_view key) const { return Read(key).has_value(); }
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;

    // The stored value of any type, or nothing when absent or unreadable.
    virtual std::optional<PreferenceValue> Read(std::string_view key) const = 0;
    virtual void Write(std::string_view key, const PreferenceValue& value) = 0;
};

} // namespace engine
