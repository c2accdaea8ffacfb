#pragma once
#include <string_view>

namespace server {

// The rule a leaderboard name follows: not empty, no space, under 19 bytes of UTF-8, and made
// only of word characters (letters, non-spacing marks, decimal digits, connector punctuation),
// "@" and "." over the whole text.
class NameRule {
public:
    static constexpr std::size_t kMaxBytes = 18;
    static bool IsValid(std::string_view name);
};

} // namespace server
