/*
 * Computes new leaderboard and country-total values from the JSON a transaction hands in, working
 * on a copy and leaving the input unchanged. Missing or non-object input is treated as an empty
 * map, so the first write creates it. Country totals go through ParseWholeNumber into big integers
 * and back to text, while leaderboard scores stay 64-bit.
 */
#include "game/backend/RankingTransactions.h"

#include <boost/multiprecision/cpp_int.hpp>

#include "services/cloud/DataPath.h"

namespace RankingTransactions {

namespace {

// A missing or foreign "best" counts as 0, as a missing number reads everywhere else.
std::int64_t BestOf(const nlohmann::json& entry) {
    auto it = entry.find("best");
    if (it == entry.end() || !it->is_number())
        return 0;
    // Tested before the general integer case, which is also true for unsigned values. Anything
    // above INT64_MAX is held at INT64_MAX instead of turning negative.
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u);
    }
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    return static_cast<std::int64_t>(it->get<double>());
}

} // namespace

std::optional<boost::multiprecision::cpp_int> ParseWholeNumber(const std::string& text) {
    std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    // Refuses both an empty text and a lone "-", as neither has a digit.
    if (start == text.size())
        return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    // A leading 0 would make the constructor read octal.
    std::size_t first = text.find_first_not_of('0', start);
    // Only zeros were found, so "000" and "-0" both give 0. Otherwise the zeros are cut and the
    // sign is put back: "-007" is read as "7" and returned as -7.
    if (first == std::string::npos)
        return boost::multiprecision::cpp_int(0);
    boost::multiprecision::cpp_int value(text.substr(first));
    return start ? -value : value;
}

bool IsCountryCode(const std::string& code) {
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

nlohmann::json MakeEntry(const std::string& name, std::int64_t best,
                         const std::string& countryCode) {
    nlohmann::json entry = {{"name", name}, {"best", best}};
    if (IsCountryCode(countryCode))
        entry["country"] = countryCode;
    return entry;
}

std::optional<nlohmann::json> PutLeaderBoardEntry(const nlohmann::json& board,
                                                  const std::string& uid,
                                                  const nlohmann::json& entry, std::int64_t myScore,
                                                  std::size_t maxCount) {
    nlohmann::json result = board.is_object() ? board : nlohmann::json::object();
    // A full board gives up one entry for the one it gains, so it does not grow. With maxCount 3
    // and bests a 50, b 40, c 40 in that order, a newcomer with 40 replaces b, while 39 aborts. A
    // board with room skips this block and compares no scores.
    if (board.is_object() && board.size() >= maxCount) {
        std::optional<std::string> chosen;
        std::int64_t chosenBest = 0;
        for (const std::string& key : cloud::datapath::OrderedChildKeys(board)) {
            const nlohmann::json& child = board[key];
            if (!child.is_object())
                continue;
            // The player's own entry ends the search even if lower ones exist, so the player never
            // takes a second place and is measured against their own best.
            if (key == uid) {
                chosen = key;
                chosenBest = BestOf(child);
                break;
            }
            std::int64_t best = BestOf(child);
            if (!chosen || best < chosenBest) {
                chosen = key;
                chosenBest = best;
            }
        }
        // Children that are not objects are never chosen, so a full board made only of those
        // aborts too. An equal score passes.
        if (!chosen || myScore < chosenBest)
            return std::nullopt;
        result.erase(*chosen);
    }
    result.erase(uid);
    result[uid] = entry;
    return result;
}

std::optional<nlohmann::json> AddCountryScore(const nlohmann::json& scores,
                                              const std::string& countryCode,
                                              std::int64_t beforeBestScore,
                                              std::int64_t nowBestScore) {
    using boost::multiprecision::cpp_int;
    nlohmann::json result = scores.is_object() ? scores : nlohmann::json::object();
    std::string stored = "0";
    auto it = result.find(countryCode);
    if (it != result.end() && it->is_object()) {
        auto score = it->find("score");
        // An absent country or score leaves the "0" start value. Text and JSON integers are both
        // accepted, and any other type aborts so that it is not overwritten.
        if (score != it->end()) {
            if (score->is_string())
                stored = score->get<std::string>();
            else if (score->is_number_integer())
                stored = score->dump();
            else
                return std::nullopt;
        }
    }
    std::optional<cpp_int> parsed = ParseWholeNumber(stored);
    if (!parsed)
        return std::nullopt;
    cpp_int total = *parsed;
    // Two separate big-integer steps, since now − before could overflow 64 bits. A stored "100"
    // with before 30 and now 50 becomes 70, then "120".
    total -= beforeBestScore;
    total += nowBestScore;
    result[countryCode] = {{"score", total.str()}};
    return result;
}

} // namespace RankingTransactions
