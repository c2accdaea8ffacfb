// Reading the ranking database for the ranking pop-up: the player boards, the country totals
// and their bars, the shortened totals and the country reward.
#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "game/backend/RankingTransactions.h"
#include "game/lobby/ranking/RankingBoards.h"

namespace {

using nlohmann::json;

// Seven keys go in and six rows come out: "u7" holds a string instead of an object and is dropped.
// A missing best counts as 0 and still gets a rank; a missing name or country becomes an empty
// text.
TEST(RankingBoardsTest, BoardsSortAndRankWithTiesAndMissingKeys) {
    const json board = json::parse(R"({
        "u1": {"name": "Ann", "best": 300, "country": "KR"},
        "u2": {"name": "Bo", "best": 900.9},
        "u3": {"best": 300},
        "u4": {"name": "Cy"},
        "u5": {"name": "Di", "best": 1e12, "country": "US"},
        "u6": {"name": "Ed", "best": -4000000000},
        "u7": "not an entry"
    })");
    const std::vector<RankingData> rows = RankingBoards::ParseBoard(board);
    struct Expected {
        const char* uid;
        const char* name;
        int score;
        const char* country;
    };
    // The lowest int is written as a difference because 2147483648 does not fit an int before the
    // minus applies.
    const Expected expected[] = {
        {"u5", "Di", 2147483647, "US"}, // beyond 32 bits: clamped
        {"u2", "Bo", 900, ""},          // cut toward zero
        {"u1", "Ann", 300, "KR"},       // a tie keeps the board's order
        {"u3", "", 300, ""},
        {"u4", "Cy", 0, ""},
        {"u6", "Ed", -2147483647 - 1, ""},
    };
    // Stops the test on a mismatch, since the loop below indexes expected by the row count.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].uid, expected[i].uid);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].score, expected[i].score);
        EXPECT_EQ(rows[i].country, expected[i].country);
        EXPECT_EQ(rows[i].ranking, static_cast<int>(i) + 1) << "ties still get their own rank";
    }
    EXPECT_TRUE(RankingBoards::ParseBoard(json()).empty());
    EXPECT_TRUE(RankingBoards::ParseBoard(json::array({1, 2})).empty());
}

// Names the countries AX, BX, CX and so on. A json object keeps its keys sorted, so they reach the
// parser in the order of the scores; more than 26 would run past Z.
std::vector<CountryScoreRankingData> Countries(std::vector<long long> scores) {
    json table = json::object();
    for (std::size_t i = 0; i < scores.size(); ++i)
        table[std::string(1, static_cast<char>('A' + i)) + "X"] = {
            {"score", std::to_string(scores[i])}};
    return RankingBoards::ParseCountryScores(table);
}

TEST(RankingBoardsTest, CountryBarsFillAgainstTheSixthCountry) {
    struct Case {
        const char* name;
        std::vector<long long> scores;
        std::vector<float> fills; // highest first
    };
    // The fills match (score - floor) / (top - floor), cut down to hundredths and at least 0.03.
    // With a floor of 400 and a top of 1000, 700 gives 300 / 600 = 0.5, while 401 gives about
    // 0.002 and is raised to 0.03. In the last case 999 / 1000 is cut to 0.99, not rounded to 1.
    // When top and floor are equal there is nothing to divide by and the bars are full.
    const Case cases[] = {
        {"sixth sets the floor",
         {1000, 700, 401, 400, 400, 400, 399, 10},
         {1, 0.5f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f}},
        {"six or fewer: the last", {800, 500, 200}, {1, 0.5f, 0.03f}},
        {"one country is its own floor", {42}, {1}},
        {"all equal", {5, 5, 5}, {1, 1, 1}},
        {"steps of a hundredth", {1000, 999, 10, 0}, {1, 0.99f, 0.03f, 0.03f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CountryScoreRankingData> bars = Countries(c.scores);
        ASSERT_EQ(bars.size(), c.fills.size());
        for (std::size_t i = 0; i < bars.size(); ++i)
            EXPECT_FLOAT_EQ(bars[i].fillAmount, c.fills[i]) << i;
        for (std::size_t i = 1; i < bars.size(); ++i)
            EXPECT_GE(bars[i - 1].score, bars[i].score);
    }
}

TEST(RankingBoardsTest, CountryTotalsOfAnySizeAndBrokenOnesSkipped) {
    // Lines captured earlier would spoil the count of skipped entries at the end.
    Debug::ClearCaptured();
    const json table = json::parse(R"({
        "KR": {"score": "123456789012345678901234567890"},
        "US": {"score": "99999999999999999999999999999"},
        "JP": {"score": "12.5"},
        "FR": {"score": ""},
        "DE": {"nothing": 1},
        "GB": {"score": 77}
    })");
    const std::vector<CountryScoreRankingData> bars = RankingBoards::ParseCountryScores(table);
    ASSERT_EQ(bars.size(), 3u);
    // KR leads by value; compared as text, the 9 of US would beat its 1.
    EXPECT_EQ(bars[0].countryCode, "KR");
    EXPECT_EQ(bars[0].score.str(), "123456789012345678901234567890");
    EXPECT_EQ(bars[1].countryCode, "US");
    EXPECT_EQ(bars[2].countryCode, "GB");
    int skipped = 0;
    for (const auto& line : Debug::Captured())
        skipped += line.text.find("not a whole number") != std::string::npos;
    EXPECT_EQ(skipped, 3);
}

TEST(RankingBoardsTest, WholeNumberTextsParseAndOthersDoNot) {
    // The longest value is 2^128 + 1, too big for a 128-bit integer. A failed parse shows up as
    // "-1" through value_or instead of reading an empty optional.
    for (auto [text, expected] :
         {std::pair<const char*, const char*>{"0", "0"},
          {"-15", "-15"},
          {"000120", "120"},
          {"340282366920938463463374607431768211457", "340282366920938463463374607431768211457"}})
        EXPECT_EQ(RankingTransactions::ParseWholeNumber(text).value_or(-1).str(), expected) << text;
    for (const char* text : {"", "-", "1e3", "12.0", " 12", "12 ", "+3", "0x10", "--1"})
        EXPECT_FALSE(RankingTransactions::ParseWholeNumber(text).has_value()) << text;
}

TEST(RankingBoardsTest, ShortTotalsAndRewardsByRank) {
    // The results match dividing by 1000, rounding down, for as long as the value is 10000 or
    // more: 99999999 becomes 99999 and then 99, hence 99M, while 1234567 stops at 1234K. T is the
    // last unit, so 123456T stays long.
    for (auto [total, shown] : {std::pair<const char*, const char*>{"7", "7"},
                                {"9999", "9999"},
                                {"10000", "10K"},
                                {"12999", "12K"},
                                {"1234567", "1234K"},
                                {"99999999", "99M"},
                                {"1234567890", "1234M"},
                                {"12345678901", "12B"},
                                {"12345678901234", "12T"},
                                {"123456789012345678", "123456T"}})
        EXPECT_EQ(RankingBoards::ShortScore(total), shown) << total;
    const int rewards[] = {5000, 4000, 3000, 2000, 2000, 1000, 1000};
    for (int rank = 1; rank <= 7; ++rank)
        EXPECT_EQ(RankingBoards::GetCountryRewardAmount(rank), rewards[rank - 1]) << rank;
    // Ranks below 1 get the lowest amount, the same as ranks 6 and 7.
    EXPECT_EQ(RankingBoards::GetCountryRewardAmount(0), 1000);
    EXPECT_EQ(RankingBoards::GetCountryRewardAmount(-1), 1000);
}

} // namespace
