/*
 * Pins down the rules of cloud::datapath for splitting paths, writing and reading JSON trees,
 * ordering child keys and encoding URLs. The functions work on plain values, so no server is
 * needed.
 */
#include "services/cloud/DataPath.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using nlohmann::json;
namespace dp = cloud::datapath;

TEST(DataPathTest, SplitIgnoresEmptySegments) {
    EXPECT_EQ(dp::Split("users//a/coin/"), (dp::Segments{"users", "a", "coin"}));
    EXPECT_TRUE(dp::Split("/").empty());
    EXPECT_TRUE(dp::Split("").empty());
    // Splitting and joining again gives the normal form of a path, without leading, trailing or
    // doubled slashes.
    EXPECT_EQ(dp::Join(dp::Split("/a//b/")), "a/b");
}

TEST(DataPathTest, AssignFollowsTheTreeRules) {
    struct Case {
        const char* name;
        json root;
        std::string path;
        json value;
        json expected;
    };
    // Removing a/b leaves "a" empty, so "a" goes too, and a root with nothing left becomes null. A
    // null inside an array stays, because arrays are stored whole. Writing 5 to a/1 in [1, 2]
    // turns positions into string keys: {"0": 1, "1": 5}.
    const std::vector<Case> cases = {
        {"into nothing", nullptr, "a/b", 1, {{"a", {{"b", 1}}}}},
        {"replace a leaf", {{"a", 1}}, "a", 2, {{"a", 2}}},
        {"null removes and prunes", {{"a", {{"b", 1}}}, {"c", 1}}, "a/b", nullptr, {{"c", 1}}},
        {"removing the last child empties the root", {{"a", {{"b", 1}}}}, "a/b", nullptr, nullptr},
        {"empty objects inside values vanish",
         nullptr,
         "a",
         {{"b", json::object()}, {"c", 1}},
         {{"a", {{"c", 1}}}}},
        {"an empty object is a removal", {{"a", 1}}, "a", json::object(), nullptr},
        {"arrays are kept whole",
         nullptr,
         "a",
         json::array({1, nullptr}),
         {{"a", json::array({1, nullptr})}}},
        {"writing into an array makes it an object",
         {{"a", json::array({1, 2})}},
         "a/1",
         5,
         {{"a", {{"0", 1}, {"1", 5}}}}},
        {"the root itself", {{"a", 1}}, "", {{"b", 2}}, {{"b", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assign changes the tree in place, so each case works on a copy.
        json root = c.root;
        dp::Assign(root, dp::Split(c.path), c.value);
        EXPECT_EQ(root, c.expected);
    }
}

TEST(DataPathTest, DescendReadsObjectsAndArrays) {
    json v = {{"a", {{"list", json::array({10, 20})}}}};
    EXPECT_EQ(dp::Descend(v, dp::Split("a/list/1")), 20);
    // Index 2 is one past the end of the two-element list; this, a key that is no number and a
    // missing parent all read as null and do not throw.
    EXPECT_TRUE(dp::Descend(v, dp::Split("a/list/2")).is_null());
    EXPECT_TRUE(dp::Descend(v, dp::Split("a/list/x")).is_null());
    EXPECT_TRUE(dp::Descend(v, dp::Split("a/missing/deeper")).is_null());
    EXPECT_EQ(dp::Descend(v, {}), v);
}

TEST(DataPathTest, ChildKeysOrderIntegersFirstThenBytes) {
    // Integers sort by value, so 9 comes before 10. "01" and "-0" are not the plain spelling of an
    // integer, and 2147483648 is one above the signed 32-bit maximum, so these three sort as text,
    // by bytes.
    std::vector<std::string> keys = {"b", "10", "-1", "9", "a", "01", "2147483648", "-0", "B", "é"};
    std::sort(keys.begin(), keys.end(), dp::ChildKeyLess);
    EXPECT_EQ(keys, (std::vector<std::string>{"-1", "9", "10", "-0", "01", "2147483648", "B", "a",
                                              "b", "é"}));
}

TEST(DataPathTest, PercentEncodeLeavesOnlyUnreservedCharacters) {
    // Encoding works on UTF-8 bytes, so the one letter é becomes %C3%A9; a space becomes %20 and
    // not a plus sign.
    EXPECT_EQ(dp::PercentEncode("users/a b+c&d=é~._-"), "users%2Fa%20b%2Bc%26d%3D%C3%A9~._-");
}

} // namespace
