#pragma once
#include "server/ApiError.h"
#include "server/Database.h"
#include "server/Path.h"
#include "server/TreeValue.h"

#include <optional>
#include <string>
#include <vector>

namespace server {

// What a signed-in player may change in the ranking database: his own leaderboard entry
// (giving room by removing one lower entry from a full board) and one country's score total.
class RankingRules {
public:
    static constexpr std::size_t kMaxEntries = 100;
    static constexpr std::size_t kMaxScoreDigits = 1000;

    // The write is aimed at or below "ranking", "countryRanking/<CC>" or "countryScore".
    static std::optional<ApiError> CheckPath(const Path& path);

    // The board a checked path belongs to: "ranking", "countryRanking/<CC>" or "countryScore".
    static Path BoardOf(const Path& path);

    // The check a write by `uid` must pass, run on every board it touches.
    static Database::WriteCheck ForWriter(std::string uid);

    static std::optional<ApiError> CheckLeaderboard(const std::string& uid,
                                                    const std::optional<Json>& before,
                                                    const std::optional<Json>& after);
    static std::optional<ApiError> CheckCountryScore(const std::optional<Json>& before,
                                                     const std::optional<Json>& after);

    static bool IsCountryCode(const std::string& text);
    static bool IsValidEntry(const Json& entry, std::string* why);
    static bool IsWholeNumberText(const std::string& text);
};

} // namespace server
