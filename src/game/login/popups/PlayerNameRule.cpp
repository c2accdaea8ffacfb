/*
 * Decodes a name's UTF-8 one code point at a time and stops at the first that breaks the rule.
 */
#include "game/login/popups/PlayerNameRule.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace PlayerNameRule {

namespace {

bool IsNameCharacter(UChar32 c) {
    if (c == '@' || c == '.')
        return true;
    const std::uint32_t mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_MN_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

} // namespace

bool IsValid(std::string_view name) {
    // The limit counts bytes, not letters: six three-byte Hangul syllables fill all 18, and a
    // seventh makes 21 and fails.
    if (name.empty() || name.size() > kMaxBytes)
        return false;
    const auto* s = reinterpret_cast<const std::uint8_t*>(name.data());
    const std::int32_t length = static_cast<std::int32_t>(name.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        // U8_NEXT moves i past the sequence and gives a negative c for malformed bytes, which is
        // tested before the category lookup.
        U8_NEXT(s, i, length, c);
        if (c < 0 || c == ' ' || !IsNameCharacter(c))
            return false;
    }
    return true;
}

} // namespace PlayerNameRule
