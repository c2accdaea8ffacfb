#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Unknown,
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

const char* SystemLanguageName(SystemLanguage language);

// A POSIX or BCP 47 locale name split into what the game asks of it:
// "ko_KR.UTF-8" gives Korean and "KR"; "zh_TW" ChineseTraditional; "zh-Hans-SG"
// ChineseSimplified and "SG"; "C", "POSIX" and "" give Unknown and no region.
struct LocaleInfo {
    SystemLanguage language = SystemLanguage::Unknown;
    // Upper-case territory as the locale names it (two letters, or three digits), else empty.
    std::string region;
};

LocaleInfo ParseLocale(std::string_view locale);

// The locale that names messages for this process: LC_ALL, else LC_MESSAGES, else LANG.
std::string ProcessLocaleName();

} // namespace engine
