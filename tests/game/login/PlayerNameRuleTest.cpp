/*
 * Runs PlayerNameRule::IsValid over a table of names, one test for each row, covering length,
 * allowed characters and malformed UTF-8.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/login/popups/PlayerNameRule.h"

namespace {

struct NameCase {
    const char* label;
    // A std::string can carry a NUL: the five-byte "ab\0cd" would be cut to "ab" as a plain C
    // string.
    std::string name;
    bool valid;
};

class PlayerNameRuleTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlayerNameRuleTable, Decides) {
    EXPECT_EQ(PlayerNameRule::IsValid(GetParam().name), GetParam().valid) << GetParam().label;
}

// The length rows fit a limit of 18 UTF-8 bytes: 18 ASCII letters pass and 19 fail, while six
// Korean syllables take 18 bytes and seven take 21.
INSTANTIATE_TEST_SUITE_P(
    Names, PlayerNameRuleTable,
    ::testing::Values(
        NameCase{"default form", "Tv12345678", true},
        NameCase{"default form with a trailing blank", "Tv12345678 ", false},
        NameCase{"final line break", "Tv12345678\n", false},
        NameCase{"inner space", "Tv 1234", false}, NameCase{"empty", "", false},
        NameCase{"18 ASCII", std::string(18, 'a'), true},
        NameCase{"19 ASCII", std::string(19, 'a'), false},
        NameCase{"6 Korean syllables", "가나다라마바", true},
        NameCase{"7 Korean syllables", "가나다라마바사", false}, NameCase{"hyphen", "ab-cd", false},
        NameCase{"apostrophe", "o'neil", false}, NameCase{"emoji", "ab\xF0\x9F\x98\x80", false},
        NameCase{"at sign and dot", "a.b@c", true}, NameCase{"underscore", "a_b", true},
        NameCase{"other scripts", "Ζωή日本", true}, NameCase{"non-spacing mark", "e\xCC\x81", true},
        NameCase{"tab", "ab\tcd", false},
        NameCase{"no-break space",
                 "ab\xC2\xA0"
                 "cd",
                 false},
        NameCase{"NUL inside", std::string("ab\0cd", 5), false},
        NameCase{"broken UTF-8", "ab\xC3", false},
        NameCase{"overlong encoding of a slash", "a\xC0\xAF", false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "18 ASCII" becomes
        // "18_ASCII". Labels must stay distinct after this replacement.
        std::string n;
        for (char c : std::string(info.param.label))
            n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

} // namespace
