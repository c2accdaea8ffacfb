/*
 * Pins how tower records are read from JSON and written back: which furniture pieces are accepted,
 * how built places stay unique, and how a model room's text becomes a room. The tests share no
 * state; they feed in literal text and compare values or the exact written string, key order
 * included.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/tower/records/C_AlreadyCreatedGridData.h"
#include "game/tower/records/C_ItemDynamicInfo.h"
#include "game/tower/records/C_ModelRoomData.h"

namespace {

using nlohmann::json;

TEST(C_ItemDynamicInfo, ParsesOnlyPiecesWithAPlace) {
    struct Case {
        const char* text;
        std::optional<C_ItemDynamicInfo> expected;
    };
    // A fractional id is cut to 2, a missing one becomes 0, and coordinates past the fourth are
    // kept. Fewer than four, a null, or 1e39, which is beyond the range of a float, reject the
    // whole piece.
    const Case cases[] = {
        {R"({"item_id": 105, "coordinates": [3, 0, 4, 1]})", C_ItemDynamicInfo(105, {3, 0, 4, 1})},
        {R"({"item_id": 2.7, "coordinates": [0.5, 1, 2, 3]})",
         C_ItemDynamicInfo(2, {0.5f, 1, 2, 3})},
        {R"({"coordinates": [1, 2, 3, 0]})", C_ItemDynamicInfo(0, {1, 2, 3, 0})},
        {R"({"item_id": 1, "coordinates": [1, 2, 3, 0, 9]})",
         C_ItemDynamicInfo(1, {1, 2, 3, 0, 9})},
        {R"({"item_id": 1, "coordinates": [1, 2, 3]})", std::nullopt},
        {R"({"item_id": 1, "coordinates": [1, 2, null, 0]})", std::nullopt},
        {R"({"item_id": 1, "coordinates": [1, 2, 1e39, 0]})", std::nullopt},
        {R"({"item_id": 1, "coordinates": {"0": 1}})", std::nullopt},
        {R"({"item_id": 1})", std::nullopt},
        {R"([105, [1, 2, 3, 0]])", std::nullopt},
        {R"({"item_id": 1, "coordinates": [1, 2, 3, 0])", std::nullopt}, // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C_ItemDynamicInfo::Parse(std::string_view(c.text)), c.expected) << c.text;
        const auto doc = json::parse(c.text, nullptr, false);
        // Text that cannot be parsed yields no document, so the cut-short case goes through the
        // text overload alone.
        if (!doc.is_discarded()) {
            EXPECT_EQ(C_ItemDynamicInfo::Parse(doc), c.expected) << c.text;
        }
    }
    EXPECT_EQ(C_ItemDynamicInfo(7, {1, 0, 2.5f, 3}).ToJson().dump(),
              R"({"item_id":7,"coordinates":[1,0,2.5,3]})");
}

TEST(C_AlreadyCreatedGridData, KeysPlacesAndNeverDuplicates) {
    C_AlreadyCreatedGridData data;
    EXPECT_EQ(data.ToJson().dump(), "{}");
    // The key joins "ag", x and y without a separator: (0, 12) is stored as ag012. Adding it a
    // second time leaves two entries.
    data.AddAlreadyCreatedGridData({0, 12});
    data.AddAlreadyCreatedGridData({3, 2});
    data.AddAlreadyCreatedGridData({0, 12});
    ASSERT_EQ(data.alreadyCreatedGrids.size(), 2u);
    EXPECT_TRUE(data.IsAlreadyCreatedGrid({3, 2}));
    EXPECT_FALSE(data.IsAlreadyCreatedGrid({2, 3}));
    const std::string stored = R"({"ag012":{"gridX":0,"gridY":12},"ag32":{"gridX":3,"gridY":2}})";
    EXPECT_EQ(data.ToJson().dump(), stored);

    // Reading adds to what is held; places come from the values, not the keys.
    C_AlreadyCreatedGridData back;
    back.AddAlreadyCreatedGridData({3, 2});
    // Starting from (3, 2), this adds (0, 12) and (1, 0), the missing gridY counting as 0. The
    // entry "x" is cut from 3.6 to 3 and so repeats a held place, and "bad" is skipped because it
    // is no object.
    back.SetAlreadyCreatedGridData(json::parse(
        R"({"ag012": {"gridX": 0, "gridY": 12}, "x": {"gridX": 3.6, "gridY": 2}, "bad": 5,
            "ag11": {"gridX": 1}})"));
    EXPECT_EQ(back.alreadyCreatedGrids, (std::vector<engine::Vector2>{{3, 2}, {0, 12}, {1, 0}}));
    // A null document neither adds places nor clears the held ones.
    back.SetAlreadyCreatedGridData(json());
    EXPECT_EQ(back.alreadyCreatedGrids.size(), 3u);
}

TEST(C_ModelRoomData, ToRoomDataMakesANewRoomAtTheGivenPlace) {
    const C_ModelRoomData model(
        4, "Lab",
        R"({"gridX": 3, "gridY": 9, "wallType": 7, "itemInfo": [{"item_id": 601, "coordinates": [3, 0, 4, 0]}]})",
        std::nullopt);
    // The place passed in wins over the (3, 9) in the text.
    const auto first = model.ToRoomData({2, 5});
    const auto second = model.ToRoomData({2, 5});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->grid, engine::Vector2(2, 5));
    EXPECT_EQ(first->wallType, WallType::AllPossible);
    ASSERT_EQ(first->itemList.size(), 1u);
    EXPECT_EQ(first->itemList[0], C_ItemDynamicInfo(601, {3, 0, 4, 0}));
    // Emptying one room must not reach the other, so the two calls may not share an item list.
    first->itemList.clear();
    EXPECT_EQ(second->itemList.size(), 1u);

    // Unreadable text still gives a room at the asked place, without walls or items, and not a
    // null pointer.
    const auto broken = C_ModelRoomData(5, "Broken", "not json", std::nullopt).ToRoomData({1, 0});
    EXPECT_EQ(broken->grid, engine::Vector2(1, 0));
    EXPECT_EQ(broken->wallType, WallType::None);
    EXPECT_TRUE(broken->itemList.empty());
}

} // namespace
