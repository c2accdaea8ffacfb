#pragma once
#include <cstddef>
#include <string_view>

// The rule a leaderboard name follows, over the whole text: not empty, no space, at most
// 18 bytes of UTF-8, and only word characters (letters of any script, non-spacing marks,
// decimal digits, connector punctuation), "@" and ".". Text that is not valid UTF-8 fails.
// The backend checks the same rule on its side.
namespace PlayerNameRule {
inline constexpr std::size_t kMaxBytes = 18;
bool IsValid(std::string_view name);
} // namespace PlayerNameRule
