#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's four languages. The numbers are stored in the protected preference
// "Language"; keep them stable.
enum class LanguageType : int {
    ko = 0,
    en = 1,
    jp = 2,
    cn = 3,
};

// AUTO takes the device's language at start; MANUAL keeps a chosen one.
enum class LanguageMode : int {
    AUTO = 0,
    MANUAL = 1,
};

inline constexpr int kLanguageTypeCount = 4;

constexpr bool IsLanguageType(int value) {
    return value >= 0 && value < kLanguageTypeCount;
}

// "ko", "en", "jp" or "cn"; nothing for a value outside the enumeration.
std::optional<std::string_view> LanguageName(LanguageType language);

// One text of a word in one language.
struct Translated {
    LanguageType lang = LanguageType::ko;
    std::string str;
};

// A word id with the texts it has, one per language at most.
struct Word {
    std::string id;
    std::vector<Translated> str;
};
