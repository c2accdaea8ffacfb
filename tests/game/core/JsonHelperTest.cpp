/*
 * Checks that a list is written as an object with one "Items" array and read back from that
 * envelope or from a bare array. Text that cannot be read gives an empty list and fills the
 * optional error string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/JsonHelper.h"

namespace {

struct Entry {
    int id = 0;
    std::string name;
};

// The library finds this pair by argument-dependent lookup, so both must stay in Entry's
// namespace. The ordered json type keeps id before name, which the exact text comparison needs.
void to_json(nlohmann::ordered_json& j, const Entry& e) {
    j = nlohmann::ordered_json{{"id", e.id}, {"name", e.name}};
}
void from_json(const nlohmann::ordered_json& j, Entry& e) {
    // at() throws when the key is missing.
    j.at("id").get_to(e.id);
    j.at("name").get_to(e.name);
}

TEST(JsonHelper, WritesTheEnvelopeAndReadsItBack) {
    std::vector<Entry> entries{{3, "sofa"}, {7, "lamp"}};
    std::string text = JsonHelper::ToJson(entries);
    EXPECT_EQ(text, R"({"Items":[{"id":3,"name":"sofa"},{"id":7,"name":"lamp"}]})");

    auto back = JsonHelper::FromJson<Entry>(text, false);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].id, 7);
    EXPECT_EQ(back[1].name, "lamp");

    // With true the text is a bare array; with false it must already be the envelope.
    auto bare = JsonHelper::FromJson<int>("[1, 2, 3]", true);
    EXPECT_EQ(bare, (std::vector<int>{1, 2, 3}));

    std::string pretty = JsonHelper::ToJson(std::vector<int>{1}, true);
    EXPECT_EQ(pretty, "{\n    \"Items\": [\n        1\n    ]\n}");
}

TEST(JsonHelper, BadTextGivesAnEmptyListAndAReason) {
    struct Case {
        const char* text;
        bool addWrapper;
    };
    const Case cases[] = {
        {"[1, 2", true},              // does not parse
        {"[1, 2]", false},            // not the envelope
        {R"({"Things":[1]})", false}, // no Items
        {R"({"Items":5})", false},    // Items not an array
        {R"(["a"])", true},           // wrong element type
    };
    for (const auto& c : cases) {
        std::string error;
        auto got = JsonHelper::FromJson<int>(c.text, c.addWrapper, &error);
        EXPECT_TRUE(got.empty()) << c.text;
        EXPECT_FALSE(error.empty()) << c.text;
    }
}

} // namespace
