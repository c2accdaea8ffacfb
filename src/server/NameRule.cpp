/*
 * Accepts a name by decoding it one UTF-8 code point at a time and checking each against a short
 * list of Unicode categories.
 */
#include "server/NameRule.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace server {

bool NameRule::IsValid(std::string_view name) {
    // The limit counts bytes, so six three-byte characters fill it. It also keeps the cast to
    // int32_t below in range.
    if (name.empty() || name.size() > kMaxBytes) {
        return false;
    }
    const auto* text = reinterpret_cast<const uint8_t*>(name.data());
    const int32_t length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(text, i, length, c);
        if (c < 0) {
            return false; // not UTF-8
        }
        if (c == '@' || c == '.') {
            continue;
        }
        switch (u_charType(c)) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
        case U_NON_SPACING_MARK:
        case U_DECIMAL_DIGIT_NUMBER:
        case U_CONNECTOR_PUNCTUATION:
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace server
