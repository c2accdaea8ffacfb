// The name rule, the leaderboard and country-score checks, the child order of queries.
#include "server/ChildQuery.h"
#include "server/NameRule.h"
#include "server/RankingRules.h"

#include <gtest/gtest.h>

namespace {

using server::ChildQuery;
using server::Json;
using server::NameRule;
using server::RankingRules;

// The limit is 18 bytes of UTF-8, not 18 characters: a Hangul syllable takes three bytes, so six
// fit and a seventh makes 21. Letters, decimal digits, marks and connector punctuation pass in any
// script, and one bad character anywhere refuses the whole name, even a final newline, which some
// pattern matchers let through.
TEST(NameRuleTest, MatchesTheWholeText) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"Tv12345678", true},
        {"Tv12345678 ", false},
        {"", false},
        {"a b", false},
        {std::string(18, 'a'), true},
        {std::string(19, 'a'), false},
        {"가나다라마바", true},    // 6 syllables, 18 bytes
        {"가나다라마바사", false}, // 7 syllables, 21 bytes
        {"kim@home.kr", true},
        {"under_score", true},
        {"x‿y", true},       // connector punctuation
        {"e\xcc\x81", true}, // e + combining acute (a non-spacing mark)
        {"٣٤", true},        // Arabic-Indic digits
        {"a-b", false},
        {"it's", false},
        {"😀", false},
        {"abc\n", false},
        {"tab\t", false},
        {"Ⅻ", false}, // a letter number, not a decimal digit
        {std::string("\xff"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameRule::IsValid(c.name), c.valid) << "\"" << c.name << "\"";
    }
}

// Scores rise with the index, so p0 is always the lowest: Board(100) runs from 500 for p0 to 599
// for p99. The leaderboard cases rely on this when they erase p0 or p50.
Json Board(int entries, int lowest = 500, const std::string& prefix = "p") {
    Json board = Json::object();
    for (int i = 0; i < entries; ++i) {
        board[prefix + std::to_string(i)] =
            Json{{"name", "Tv" + std::to_string(i)}, {"best", lowest + i}, {"country", "KR"}};
    }
    return board;
}

Json Entry(std::int64_t best, const std::string& name = "Me") {
    return Json{{"name", name}, {"best", best}, {"country", "KR"}};
}

// Each case edits a copy of the board and asks whether the writer "me" may make that change.
// Another player's entry may leave only when the board holds 100, it is the lowest, and the
// writer's own entry comes in with at least the same score.
TEST(RankingRulesTest, LeaderboardChanges) {
    struct Case {
        const char* what;
        Json before;
        std::function<void(Json&)> change;
        bool allowed;
    };
    const Case cases[] = {
        {"own entry on an empty board", Json(), [](Json& b) { b["me"] = Entry(1); }, true},
        {"own entry joins 99", Board(99), [](Json& b) { b["me"] = Entry(1); }, true},
        {"another entry rewritten beside one's own", Board(5),
         [](Json& b) {
             // The writer's own entry would be fine by itself; lowering p1 from 501 to 1 in the
             // same write gets it refused.
             b["p1"] = Entry(1);
             b["me"] = Entry(9);
         },
         false},
        {"own best raised",
         [] {
             // This lambda is called on the spot to build a starting board that already holds the
             // writer's entry.
             Json b = Board(3);
             b["me"] = Entry(1);
             return b;
         }(),
         [](Json& b) { b["me"] = Entry(900); }, true},
        {"full board gives up its lowest to an equal score", Board(100),
         [](Json& b) {
             b.erase("p0");
             b["me"] = Entry(500);
         },
         true},
        {"full board gives up its lowest to a higher score", Board(100),
         [](Json& b) {
             b.erase("p0");
             b["me"] = Entry(501);
         },
         true},
        {"lowest removed for a lower score", Board(100),
         [](Json& b) {
             // 499 is one below the 500 of p0, the nearest score that must fail.
             b.erase("p0");
             b["me"] = Entry(499);
         },
         false},
        {"a higher entry removed", Board(100),
         [](Json& b) {
             // p50 has 550 while p0 still has 500, so it is not the lowest, and even a score of
             // 10000 does not allow its removal.
             b.erase("p50");
             b["me"] = Entry(10000);
         },
         false},
        {"101 entries", Board(100), [](Json& b) { b["me"] = Entry(10000); }, false},
        {"two removed", Board(100),
         [](Json& b) {
             // The result has 98 + 1 = 99 entries, so size is not the reason for the refusal: a
             // joiner may push out one entry, not two.
             b.erase("p0");
             b.erase("p1");
             b["me"] = Entry(10000);
         },
         false},
        {"removal from a board that is not full", Board(50),
         [](Json& b) {
             // With 50 entries there is room to join, so nobody has to leave, however low his
             // score.
             b.erase("p0");
             b["me"] = Entry(10000);
         },
         false},
        {"removal without an entry of one's own", Board(100), [](Json& b) { b.erase("p0"); },
         false},
        {"another player's entry changed", Board(5), [](Json& b) { b["p2"]["best"] = 1; }, false},
        {"own entry removed",
         [] {
             // A player may not take even his own entry off the board.
             Json b = Board(3);
             b["me"] = Entry(1);
             return b;
         }(),
         [](Json& b) { b.erase("me"); }, false},
        {"board replaced by a scalar", Board(3), [](Json& b) { b = 5; }, false},
        {"nothing changed", Board(3), [](Json&) {}, true},
    };
    for (const Case& c : cases) {
        // A null board in the table means that none is stored yet: the change works on an empty
        // object, while the check gets nullopt as the earlier value.
        Json after = c.before.is_null() ? Json::object() : c.before;
        c.change(after);
        std::optional<Json> before = c.before.is_null() ? std::nullopt : std::optional(c.before);
        // An empty object is passed as absent, but the scalar 5 is not empty in this sense and
        // reaches the check as a value.
        std::optional<Json> afterValue = after.empty() ? std::nullopt : std::optional(after);
        auto error = RankingRules::CheckLeaderboard("me", before, afterValue);
        EXPECT_EQ(!error, c.allowed) << c.what << (error ? ": " + error->message : "");
    }
}

TEST(RankingRulesTest, EntryShape) {
    struct Case {
        const char* json;
        bool valid;
    };
    // The country may be left out, but when present it is two capital letters. The score is a
    // whole number from 0 up, and a field beyond these three refuses the entry.
    const Case cases[] = {
        {R"({"name": "Tv00000001", "best": 0})", true},
        {R"({"name": "Tv00000001", "best": 12, "country": "KR"})", true},
        {R"({"name": "Tv00000001", "best": -1})", false},
        {R"({"name": "Tv00000001", "best": 1.5})", false},
        {R"({"name": "Tv00000001", "best": "12"})", false},
        {R"({"name": "Tv00000001"})", false},
        {R"({"best": 3})", false},
        {R"({"name": "bad name", "best": 3})", false},
        {R"({"name": "Tv1", "best": 3, "country": "kr"})", false},
        {R"({"name": "Tv1", "best": 3, "country": "KOR"})", false},
        {R"({"name": "Tv1", "best": 3, "coins": 1})", false},
        {R"("Tv1")", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RankingRules::IsValidEntry(Json::parse(c.json), nullptr), c.valid) << c.json;
    }
}

TEST(RankingRulesTest, CountryScoreChanges) {
    const Json before = Json::parse(R"({"KR": {"score": "750"}, "JP": {"score": "10"}})");
    struct Case {
        const char* after;
        bool allowed;
    };
    // One write may change or add one country, and every other country must still be there with
    // the same score. A score is text made of decimal digits without sign, exponent or leading
    // zero, so "0900" and "9e3" fail while 40 digits pass.
    const Case cases[] = {
        {R"({"KR": {"score": "900"}, "JP": {"score": "10"}})", true},
        {R"({"KR": {"score": "750"}, "JP": {"score": "10"}, "US": {"score": "5"}})", true},
        {R"({"KR": {"score": "1234567890123456789012345678901234567890"}, "JP": {"score": "10"}})",
         true},
        {R"({"KR": {"score": "900"}, "JP": {"score": "11"}})", false},
        {R"({"KR": {"score": "750"}})", false},
        {R"({"KR": {"score": 900}, "JP": {"score": "10"}})", false},
        {R"({"KR": {"score": "-5"}, "JP": {"score": "10"}})", false},
        {R"({"KR": {"score": "0900"}, "JP": {"score": "10"}})", false},
        {R"({"KR": {"score": "9e3"}, "JP": {"score": "10"}})", false},
        {R"({"KR": {"score": "900", "extra": 1}, "JP": {"score": "10"}})", false},
        {R"({"KR": {"score": "750"}, "JP": {"score": "10"}, "usa": {"score": "5"}})", false},
    };
    for (const Case& c : cases) {
        auto error = RankingRules::CheckCountryScore(before, Json::parse(c.after));
        EXPECT_EQ(!error, c.allowed) << c.after << (error ? ": " + error->message : "");
    }
    // The first score ever has no earlier value to compare with, and a plain "0" does not count as
    // a leading zero.
    EXPECT_FALSE(
        RankingRules::CheckCountryScore(std::nullopt, Json::parse(R"({"KR": {"score": "0"}})")));
}

std::vector<std::string> Ordered(const char* json, const char* orderBy, const char* first = "",
                                 const char* last = "") {
    auto query = ChildQuery::Parse(orderBy, first, last);
    EXPECT_TRUE(query) << (query ? "" : query.error().message);
    std::vector<std::string> keys;
    Json value = query->apply(Json::parse(json), keys);
    // apply reports the order twice, in keys and in the object it returns. Walking the object
    // checks that its members really stand in query order, not just that the list does.
    std::vector<std::string> valueKeys;
    for (const auto& [key, v] : value.items()) {
        valueKeys.push_back(key);
    }
    EXPECT_EQ(keys, valueKeys);
    return keys;
}

TEST(ChildQueryTest, OrdersByChildThenKey) {
    const char* board = R"({
        "u1": {"best": 30}, "u2": {"best": 10}, "u3": {"best": "text"}, "u4": {},
        "u5": {"best": 10}, "u6": {"best": true}, "u7": {"best": 2.5}, "u8": {"best": {"x": 1}}})";
    using V = std::vector<std::string>;
    // Kinds sort as missing, boolean, number, text, object. Numbers compare by value, so 2.5 comes
    // before 10, and the tie between u2 and u5 at 10 is settled by key.
    EXPECT_EQ(Ordered(board, "best"), (V{"u4", "u6", "u7", "u2", "u5", "u1", "u3", "u8"}));
    // The last three are still returned in ascending order, not reversed.
    EXPECT_EQ(Ordered(board, "best", "", "3"), (V{"u1", "u3", "u8"}));
    EXPECT_EQ(Ordered(board, "best", "2"), (V{"u4", "u6"}));
    // Keys that are integers come first and compare as numbers, so "9" precedes "10", which plain
    // text order would turn around.
    EXPECT_EQ(Ordered(R"({"b": 1, "a": 2, "10": 0, "9": 0})", "$key"), (V{"9", "10", "a", "b"}));
    EXPECT_EQ(Ordered(R"({"b": 1, "a": 2, "c": -1})", "$value", "", "2"), (V{"b", "a"}));
    EXPECT_EQ(Ordered(R"({"a": {"s": {"n": 2}}, "b": {"s": {"n": 1}}})", "s/n"), (V{"b", "a"}));
    // The big value is the largest unsigned 64-bit integer. Read as signed it would become -1 and
    // land between neg and z, so the order shows that signed and unsigned numbers are compared by
    // value.
    EXPECT_EQ(
        Ordered(R"({"big": 18446744073709551615, "neg": -9223372036854775807, "z": 0})", "$value"),
        (V{"neg", "z", "big"}));
}

TEST(ChildQueryTest, RefusesBadLimits) {
    // The refusals at 0 and 1001 and the accepted 1000 below mark the ends of the allowed range.
    EXPECT_FALSE(ChildQuery::Parse("best", "0", ""));
    EXPECT_FALSE(ChildQuery::Parse("best", "1001", ""));
    EXPECT_FALSE(ChildQuery::Parse("best", "x", ""));
    // The first and last limits exclude each other, even when each is valid alone.
    EXPECT_FALSE(ChildQuery::Parse("best", "1", "1"));
    EXPECT_FALSE(ChildQuery::Parse("a.b", "", ""));
    EXPECT_TRUE(ChildQuery::Parse("best", "", "1000"));
}

} // namespace
