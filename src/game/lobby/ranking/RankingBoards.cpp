/*
 * Turns raw ranking JSON into sorted rows and bars, and supplies the score text and reward amounts
 * that go with them. Both parsers return an empty list for anything but an object and then sort
 * highest first. That order is what the later steps rest on: ranks are plain positions, and
 * SetFills takes the first record as the leader. Country totals stay big integers until the fill
 * is worked out, so large sums lose no digits.
 */
#include "game/lobby/ranking/RankingBoards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Debug.h"
#include "game/backend/RankingTransactions.h"
#include "game/core/VarList.h"

namespace RankingBoards {

namespace {

using boost::multiprecision::cpp_int;

std::int32_t Clamp32(double value) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // NaN must go first: clamp would pass it through, and converting it to an integer is
    // undefined. Other values are cut and then limited, so -2.7 gives -2 and 1e12 gives
    // 2147483647.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), lo, hi));
}

std::int32_t BestOf(const nlohmann::json& entry) {
    auto it = entry.find("best");
    if (it == entry.end() || !it->is_number())
        return 0;
    // The unsigned test must precede the integer one, which also accepts unsigned values: read as
    // a signed 64-bit number, a huge one could turn negative. Here 3000000000 becomes 2147483647.
    if (it->is_number_unsigned())
        return static_cast<std::int32_t>(std::min<std::uint64_t>(
            it->get<std::uint64_t>(), std::numeric_limits<std::int32_t>::max()));
    if (it->is_number_integer())
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            it->get<std::int64_t>(), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()));
    return Clamp32(it->get<double>());
}

} // namespace

std::vector<RankingData> ParseBoard(const nlohmann::json& board) {
    std::vector<RankingData> rows;
    if (!board.is_object())
        return rows;
    for (const auto& [uid, entry] : board.items()) {
        // An entry that is not an object is dropped, while one with missing fields still gets a
        // row and a rank.
        if (!entry.is_object())
            continue;
        auto name = entry.find("name");
        auto country = entry.find("country");
        rows.emplace_back(
            uid, name != entry.end() && name->is_string() ? name->get<std::string>() : "",
            BestOf(entry),
            country != entry.end() && country->is_string() ? country->get<std::string>() : "");
    }
    // With a: 50, b: 70, c: 50 the order becomes b, a, c with ranks 1, 2, 3.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RankingData& a, const RankingData& b) { return a.score > b.score; });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].SetRanking(static_cast<std::int32_t>(i + 1));
    return rows;
}

std::vector<CountryScoreRankingData> ParseCountryScores(const nlohmann::json& scores) {
    std::vector<CountryScoreRankingData> records;
    if (!scores.is_object())
        return records;
    for (const auto& [code, entry] : scores.items()) {
        auto score = entry.is_object() ? entry.find("score") : entry.end();
        // Text and integer scores both go through ParseWholeNumber, the integer as its printed
        // digits, so one set of rules applies. Anything else leaves total empty and the country is
        // skipped.
        std::optional<cpp_int> total;
        if (entry.is_object() && score != entry.end() && score->is_string())
            total = RankingTransactions::ParseWholeNumber(score->get<std::string>());
        else if (entry.is_object() && score != entry.end() && score->is_number_integer())
            total = RankingTransactions::ParseWholeNumber(score->dump());
        if (!total) {
            Debug::Log("Skip country score of " + code + ": not a whole number");
            continue;
        }
        records.push_back({code, *total, 0});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const CountryScoreRankingData& a, const CountryScoreRankingData& b) {
                         return a.score > b.score;
                     });
    SetFills(records);
    return records;
}

void SetFills(std::vector<CountryScoreRankingData>& records) {
    if (records.empty())
        return;
    // Index 5 is the sixth country. Since the list is sorted, range cannot be negative; it is zero
    // for a single country or a tie from the leader down to the reference, and then every bar is
    // full.
    const cpp_int& reference = records.size() > 5 ? records[5].score : records.back().score;
    const cpp_int range = records.front().score - reference;
    for (CountryScoreRankingData& record : records) {
        float fill = 1;
        if (range > 0) {
            // Multiplying before dividing keeps the hundredths in whole-number arithmetic. With a
            // leader at 900 and a reference of 100, a score of 400 gives 300 * 100 / 800 = 37, a
            // fill of 0.37. A country below the reference gives q <= 0 and ends at kMinFill.
            const cpp_int q = (record.score - reference) * 100 / range;
            const std::int32_t steps = q <= 0 ? 0 : q >= 100 ? 100 : q.convert_to<std::int32_t>();
            fill = 0.01f * static_cast<float>(steps);
        }
        record.SetFillAmount(std::max(fill, kMinFill));
    }
}

std::string ShortScore(const std::string& decimal) {
    const std::size_t n = decimal.size();
    if (n <= 4)
        return decimal;
    struct Unit {
        std::size_t maxLength, drop;
        const char* suffix;
    };
    // The first unit long enough wins, so the order must stay ascending. Seven digits still count
    // as K: 1234567 gives "1234K", while 12345678 gives "12M". Beyond 13 digits the rest is T,
    // with no upper limit.
    for (const Unit u : {Unit{7, 3, "K"}, Unit{10, 6, "M"}, Unit{13, 9, "B"}})
        if (n <= u.maxLength)
            return decimal.substr(0, n - u.drop) + u.suffix;
    return decimal.substr(0, n - 12) + "T";
}

int GetCountryRewardAmount(int ranking) {
    int times = 1;
    switch (ranking) {
    case 1:
        times = 5;
        break;
    case 2:
        times = 4;
        break;
    case 3:
        times = 3;
        break;
    case 4:
    case 5:
        times = 2;
        break;
    // Rank 6 and below, and also zero or a negative rank, get the single amount.
    default:
        break;
    }
    return static_cast<int>(VarList::countryRewardDefalutAmount * static_cast<float>(times));
}

} // namespace RankingBoards
