/*
 * Checks how text becomes a database path and how two paths are compared. Parsing splits the text
 * at slashes, drops empty segments and gives either a path with its normal text and depth or an
 * error with a status and code. The tests pair each limit with the first value beyond it, and the
 * overlap test builds on parsed paths.
 */
#include "server/Path.h"

#include <gtest/gtest.h>

namespace {

using server::Path;

TEST(PathTest, EmptySegmentsAreIgnored) {
    struct Case {
        const char* text;
        const char* normal;
        std::size_t depth;
    };
    const Case cases[] = {
        {"users//coin/", "users/coin", 2},
        {"/users/u1/dailySale//0", "users/u1/dailySale/0", 4},
        {"users/coin", "users/coin", 2},
        {"", "", 0},
        {"/", "", 0},
        {"///", "", 0},
    };
    for (const Case& c : cases) {
        auto path = Path::Parse(c.text);
        ASSERT_TRUE(path) << c.text << ": " << path.error().message;
        EXPECT_EQ(path->text(), c.normal) << c.text;
        EXPECT_EQ(path->depth(), c.depth) << c.text;
    }
}

TEST(PathTest, ForbiddenKeysAreRefused) {
    // Key length ends at 768 bytes: 769 is refused here and 768 is accepted in the next test. The
    // NUL is added as a counted string because a plain literal would end at it.
    const std::string cases[] = {
        "users/a.b",
        "users/a#b",
        "users/$uid",
        "users/a[0]",
        "users/a]",
        std::string("users/a\x01"),
        std::string("users/a\x7f"),
        std::string("users/a\tb"),
        std::string("users/") + std::string(1, '\0') + "x",
        "users/" + std::string(769, 'k'),
        std::string("users/\xff\xfe"),     // not UTF-8
        std::string("users/\xc0\xaf"),     // overlong "/"
        std::string("users/\xed\xa0\x80"), // a surrogate
    };
    for (const std::string& text : cases) {
        auto path = Path::Parse(text);
        EXPECT_FALSE(path) << "accepted: " << text;
        // The error exists only when parsing failed, and the expectation above does not stop the
        // loop.
        if (!path) {
            EXPECT_EQ(path.error().status, 400);
            EXPECT_EQ(path.error().code, "invalid_path");
        }
    }
}

TEST(PathTest, OrdinaryKeysAreAccepted) {
    const std::string cases[] = {
        "users/" + std::string(768, 'k'),
        "countryRanking/KR/가나다",
        "users/a b/c-d/e_f/g@h/i!j/k'l/m+n",
        "users/😀",
    };
    for (const std::string& text : cases) {
        EXPECT_TRUE(Path::Parse(text)) << text;
    }
}

TEST(PathTest, DepthIsLimited) {
    std::string deep;
    for (int i = 0; i < 32; ++i) {
        deep += "k/";
    }
    // The text ends in a slash, whose empty segment is dropped, so this is depth 32 exactly; one
    // more "k" makes 33.
    EXPECT_TRUE(Path::Parse(deep));
    EXPECT_FALSE(Path::Parse(deep + "k"));
}

TEST(PathTest, OverlapIsByWholeSegments) {
    auto p = [](const char* t) { return Path::Parse(t).value(); };
    EXPECT_TRUE(p("users/u1").overlaps(p("users/u1/coin")));
    EXPECT_TRUE(p("users/u1/coin").overlaps(p("users/u1")));
    EXPECT_TRUE(p("").overlaps(p("a")));
    EXPECT_TRUE(p("a//b").overlaps(p("a/b/")));
    // As plain text "users/u1" is a prefix of "users/u10", yet the second segments differ, so
    // these are two separate records.
    EXPECT_FALSE(p("users/u1").overlaps(p("users/u10")));
    EXPECT_FALSE(p("users/u1/coin").overlaps(p("users/u1/gem")));
}

} // namespace
