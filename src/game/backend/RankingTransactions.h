#pragma once
#include <boost/multiprecision/cpp_int.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// The changes the leaderboard and country-score transactions make to the value they are
// handed. Pure: the backend may run them several times, on its own threads, each time on
// the value it holds then. Nothing answers "abort": the stored value stays as it is.
namespace RankingTransactions {

// The whole number a decimal text spells (an optional "-", then digits only, any size);
// nothing for any other text. Country totals are such texts.
std::optional<boost::multiprecision::cpp_int> ParseWholeNumber(const std::string& text);

// Two ASCII capital letters, the only country codes the ranking paths accept.
bool IsCountryCode(const std::string& code);

// {"name", "best"} and, with a valid code, "country".
nlohmann::json MakeEntry(const std::string& name, std::int64_t best,
                         const std::string& countryCode);

// The board with the player's entry put in. A board holding `maxCount` or more entries
// first gives up the player's own entry, else its lowest (the first listed of equal lows);
// a score below that entry's best aborts. Entries are walked in the backend's key order.
std::optional<nlohmann::json> PutLeaderBoardEntry(const nlohmann::json& board,
                                                  const std::string& uid,
                                                  const nlohmann::json& entry, std::int64_t myScore,
                                                  std::size_t maxCount);

// The country map with `countryCode`'s "score" (decimal text, any size, "0" when absent)
// moved by now − before. Aborts on a stored score that is not a whole number.
std::optional<nlohmann::json> AddCountryScore(const nlohmann::json& scores,
                                              const std::string& countryCode,
                                              std::int64_t beforeBestScore,
                                              std::int64_t nowBestScore);

} // namespace RankingTransactions
