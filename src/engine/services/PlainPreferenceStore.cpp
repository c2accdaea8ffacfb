/*
 * Translates between typed preference values and SQLite rows, with keys stored as text. Write
 * records a type tag beside the value, and Read returns a value only when the tag and SQLite's
 * storage class agree. A mismatch is logged and treated as absent, so the getters fall back to
 * their defaults.
 */
#include "engine/services/PlainPreferenceStore.h"

#include "engine/Debug.h"

#include <limits>

namespace engine {

namespace {
// These numbers are stored in the type column, so changing one would make existing rows unreadable
// or misread.
enum Tag { kInt = 1, kFloat = 2, kString = 3 };
}

PlainPreferenceStore::PlainPreferenceStore(const std::filesystem::path& folder)
    : file_(folder / kFileName) {}

std::optional<PreferenceValue> PlainPreferenceStore::Read(std::string_view key) const {
    auto row = file_.Get(key, false);
    if (!row) {
        return std::nullopt;
    }
    const auto* i = std::get_if<std::int64_t>(&row->value);
    const auto* d = std::get_if<double>(&row->value);
    const auto* s = std::get_if<std::string>(&row->value);
    switch (row->type) {
    case kInt:
        // SQLite integers have 64 bits. A stored 3000000000 exceeds the int maximum of 2147483647
        // and is rejected rather than cut down.
        if (i != nullptr && *i >= std::numeric_limits<int>::min() &&
            *i <= std::numeric_limits<int>::max()) {
            return PreferenceValue(static_cast<int>(*i));
        }
        break;
    case kFloat:
        if (d != nullptr) {
            return PreferenceValue(static_cast<float>(*d));
        }
        if (i != nullptr) { // a whole number written by another tool
            return PreferenceValue(static_cast<float>(*i));
        }
        if (std::holds_alternative<std::monostate>(row->value)) { // SQLite stores NaN as NULL
            return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
        }
        break;
    case kString:
        if (s != nullptr && !row->isBlob) {
            return PreferenceValue(*s);
        }
        break;
    default:
        break;
    }
    Debug::LogWarning("Preferences: the value of '" + std::string(key) +
                      "' is damaged; reading it as absent.");
    return std::nullopt;
}

void PlainPreferenceStore::Write(std::string_view key, const PreferenceValue& value) {
    detail::KeyValueRow row;
    if (auto* i = std::get_if<int>(&value)) {
        row.type = kInt;
        row.value = static_cast<std::int64_t>(*i);
    } else if (auto* f = std::get_if<float>(&value)) {
        row.type = kFloat;
        // Every float fits exactly in a double, so the conversion back in Read gives the same
        // number.
        row.value = static_cast<double>(*f);
    } else {
        row.type = kString;
        row.value = std::get<std::string>(value);
    }
    file_.Put(key, false, row);
}

} // namespace engine
