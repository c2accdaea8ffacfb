/*
 * Turns a locale name such as "pt_BR.UTF-8" into a language and a region, and reads such a name
 * from the process environment. ParseLocale splits the name into parts, looks the first up in
 * kCodes and sorts the others into script and region. Chinese is then refined by script or region.
 * SystemLanguageName goes from the enum to text through kNames, whose order must follow the enum.
 */
#include "engine/services/SystemLocale.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

struct LanguageCode {
    const char* code;
    SystemLanguage language;
};

// Codes must be in lower case, because ParseLocale lowers its input before comparing. Several
// codes may share a language: the older "iw" and "in" stand beside "he" and "id".
constexpr LanguageCode kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hi", SystemLanguage::Hindi},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// Indexed by the enum's numeric value, so a new language needs its name at the same position here.
constexpr const char* kNames[] = {
    "Unknown",
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hindi",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
};
// Compares the count only, taking Vietnamese as the last enumerator; the order is up to whoever
// edits the table.
static_assert(std::size(kNames) == static_cast<std::size_t>(SystemLanguage::Vietnamese) + 1);

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// True for empty text, so callers check the length as well.
bool AllOf(std::string_view s, int (*pred)(int)) {
    return std::all_of(s.begin(), s.end(), [pred](unsigned char c) { return pred(c) != 0; });
}

} // namespace

// A value outside the table, as a cast from a number can produce, gives "Unknown".
const char* SystemLanguageName(SystemLanguage language) {
    auto index = static_cast<std::size_t>(language);
    return index < std::size(kNames) ? kNames[index] : "Unknown";
}

LocaleInfo ParseLocale(std::string_view locale) {
    // Drop the codeset and modifier: "sr_RS.UTF-8@latin" -> "sr_RS".
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // With "<=" a trailing separator adds an empty last part, and an empty name gives one empty
    // part; neither matches any length test below.
    while (start <= locale.size()) {
        std::size_t sep = locale.find_first_of("_-", start);
        parts.push_back(locale.substr(start, sep - start));
        if (sep == std::string_view::npos) {
            break;
        }
        start = sep + 1;
    }
    LocaleInfo info;
    std::string code = Lower(parts.empty() ? std::string_view() : parts[0]);
    if (code.size() < 2 || code.size() > 3 || !AllOf(code, std::isalpha)) {
        return info; // "C", "POSIX", empty or garbage
    }
    std::string script;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        // A script counts only ahead of the region, and the first of each is kept, so later parts
        // are passed over. A region may be three digits: "es-419" gives "419".
        if (part.size() == 4 && AllOf(part, std::isalpha) && script.empty() &&
            info.region.empty()) {
            script = Lower(part);
        } else if (info.region.empty() && ((part.size() == 2 && AllOf(part, std::isalpha)) ||
                                           (part.size() == 3 && AllOf(part, std::isdigit)))) {
            info.region = std::string(part);
            std::transform(info.region.begin(), info.region.end(), info.region.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        }
    }
    // A well-formed code that is not in the table leaves the language at its default but keeps the
    // region.
    for (const auto& entry : kCodes) {
        if (code == entry.code) {
            info.language = entry.language;
        }
    }
    // A script outranks the region: "zh_Hans_HK" is simplified, while "zh_HK" is traditional.
    // Plain "zh", or a region not listed here, stays Chinese.
    if (info.language == SystemLanguage::Chinese) {
        if (script == "hans" || (script.empty() && (info.region == "CN" || info.region == "SG"))) {
            info.language = SystemLanguage::ChineseSimplified;
        } else if (script == "hant" ||
                   (script.empty() &&
                    (info.region == "TW" || info.region == "HK" || info.region == "MO"))) {
            info.language = SystemLanguage::ChineseTraditional;
        }
    }
    return info;
}

// Follows the POSIX precedence for messages, and a variable set to empty text counts as unset.
// With none set the result is empty, which ParseLocale answers with a default LocaleInfo.
std::string ProcessLocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

} // namespace engine
