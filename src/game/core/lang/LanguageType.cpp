/*
 * Gives each language its short code; a number outside the enum matches no case and yields
 * nothing.
 */
#include "game/core/lang/LanguageType.h"

std::optional<std::string_view> LanguageName(LanguageType language) {
    switch (language) {
    case LanguageType::ko:
        return "ko";
    case LanguageType::en:
        return "en";
    case LanguageType::jp:
        return "jp";
    case LanguageType::cn:
        return "cn";
    }
    return std::nullopt;
}
