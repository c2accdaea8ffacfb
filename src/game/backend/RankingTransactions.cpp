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
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u);
    }
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    return static_cast<std::int64_t>(it->get<double>());
}

bool IsWholeNumberText(const std::string& text) {
    if (text.empty())
        return false;
    std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size())
        return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

} // namespace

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
    if (board.is_object() && board.size() >= maxCount) {
        std::optional<std::string> chosen;
        std::int64_t chosenBest = 0;
        for (const std::string& key : cloud::datapath::OrderedChildKeys(board)) {
            const nlohmann::json& child = board[key];
            if (!child.is_object())
                continue;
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
        if (score != it->end()) {
            if (score->is_string())
                stored = score->get<std::string>();
            else if (score->is_number_integer())
                stored = score->dump();
            else
                return std::nullopt;
        }
    }
    if (!IsWholeNumberText(stored))
        return std::nullopt;
    cpp_int total(stored);
    total -= beforeBestScore;
    total += nowBestScore;
    result[countryCode] = {{"score", total.str()}};
    return result;
}

} // namespace RankingTransactions
