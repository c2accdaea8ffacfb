#pragma once
// The ranking pop-up's reading of the ranking database: the two player boards and the
// country totals, as plain data the rows are built from.
//
//   std::vector<RankingData> rows = RankingBoards::ParseBoard(snapshotJson);
//   std::vector<CountryScoreRankingData> bars = RankingBoards::ParseCountryScores(json);
#include <boost/multiprecision/cpp_int.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "game/backend/rank/RankingData.h"

// One country's bar: its code, its total and the bar's fill (0.03 to 1).
struct CountryScoreRankingData {
    std::string countryCode;
    boost::multiprecision::cpp_int score;
    float fillAmount = 0;

    void SetFillAmount(float value) { fillAmount = value; }
};

namespace RankingBoards {

// The shortest bar, so a trailing country still shows.
inline constexpr float kMinFill = 0.03f;

// {uid: {"name", "best", "country"}} as rows sorted by score, highest first, ranked 1, 2, …
// (equal scores keep the board's key order and still get consecutive ranks). A missing name
// reads "", a missing or foreign best 0; a best is cut toward zero and clamped to 32 bits.
// The country is kept only when the entry has one.
std::vector<RankingData> ParseBoard(const nlohmann::json& board);

// {code: {"score": "<decimal text>"}} as records sorted by total, highest first, with their
// fills set. A country whose score is not a whole-number text is left out, with a log line.
std::vector<CountryScoreRankingData> ParseCountryScores(const nlohmann::json& scores);

// Fills against the leaders: the sixth country (the last when there are six or fewer) and
// everything below it get the stub, the top the full bar, the rest steps of 0.01 between.
// The records must be sorted highest first.
void SetFills(std::vector<CountryScoreRankingData>& records);

// A total shortened by its digits: 1234 whole, 12999 → "12K", then "M", "B" and "T"; the
// dropped digits do not round.
std::string ShortScore(const std::string& decimal);

// Coins of the daily country reward for a country's rank: 5000, 4000, 3000, 2000, 2000, then
// 1000.
int GetCountryRewardAmount(int ranking);

} // namespace RankingBoards
