/*
 * Pins the tower record on its own, without a scene or a database: its JSON form, what malformed
 * stored data turns into, how rooms are put in and found, and the counts and prices worked out
 * from them. The helpers build towers through the same SetRoomData call that one of the tests
 * checks, while the reading tests start from JSON text. Most rules are rows of a table whose loop
 * names the row when it fails, so a new rule usually needs just one more row. No state is shared,
 * so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/tower/records/TowerData.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Built as a shared pointer because SetRoomData takes one, and the replacement test later expects
// to get the very same object back.
std::shared_ptr<RoomData> Room(int x, int y, WallType wall = WallType::AllPossible,
                               std::vector<C_ItemDynamicInfo> items = {}) {
    return std::make_shared<RoomData>(engine::Vector2(float(x), float(y)), std::move(items), wall);
}

// A tower with `rooms[k]` rooms (sides 0, 1, ...) on floor k.
TowerData Tower(const std::vector<int>& rooms) {
    TowerData tower;
    for (std::size_t floor = 0; floor < rooms.size(); ++floor) {
        // A fresh tower already has floor 0, so only the floors above it are added. Adding them
        // here also gives a floor without rooms its slot: {1, 0, 0} must end with three floors,
        // and SetRoomData opens a floor only together with a room.
        if (floor >= tower.floorInfo.size())
            tower.floorInfo.emplace_back(static_cast<int>(floor));
        for (int side = 0; side < rooms[floor]; ++side)
            EXPECT_TRUE(tower.SetRoomData(Room(side, static_cast<int>(floor))));
    }
    return tower;
}

TEST(TowerData, StoredFormRoundTripsWithItsKeyShapes) {
    TowerData fresh;
    EXPECT_EQ(fresh.ToJson().dump(), R"({"f0":{"floorNumber":0,"roomInfo":{}}})");

    TowerData tower;
    // Side 2 goes in before side 0, so the expected text shows that rooms are written in the order
    // they were put in, not by side.
    tower.SetRoomData(
        Room(2, 0, WallType::LeftBottom,
             {C_ItemDynamicInfo(105, {3, 0, 4, 1}), C_ItemDynamicInfo(5, {1, 4, 7, 0})}));
    tower.SetRoomData(Room(0, 0, WallType::Bottom));
    tower.SetRoomData(Room(3, 1, WallType::EmptyWall));
    // Compared as text, which also pins the order of the members and the form of the numbers: a
    // coordinate of 3 is written as 3, not 3.0, and a wall type as its number.
    const std::string expected =
        R"({"f0":{"floorNumber":0,"roomInfo":{)"
        R"("r2":{"gridX":2,"gridY":0,"wallType":5,"itemInfo":[)"
        R"({"item_id":105,"coordinates":[3,0,4,1]},{"item_id":5,"coordinates":[1,4,7,0]}]},)"
        R"("r0":{"gridX":0,"gridY":0,"wallType":3,"itemInfo":[]}}},)"
        R"("f1":{"floorNumber":1,"roomInfo":{"r3":{"gridX":3,"gridY":1,"wallType":9,"itemInfo":[]}}}})";
    EXPECT_EQ(tower.ToJson().dump(), expected);

    // Read back from the database's own (key-sorted) form and written again: the same
    // tower, rooms in the order the reader yields them.
    const TowerData back(json::parse(expected));
    ASSERT_EQ(back.floorInfo.size(), 2u);
    ASSERT_EQ(back.floorInfo[0].roomInfo.size(), 2u);
    const auto room = back.GetRoomData({2, 0});
    ASSERT_TRUE(room);
    EXPECT_EQ(room->wallType, WallType::LeftBottom);
    EXPECT_EQ(room->itemList, tower.GetRoomData({2, 0})->itemList);
    // The plain json type sorts its keys, so this tower read r0 before r2 and would write them in
    // that order. Both sides are parsed again to leave the order out. The ordered type on the next
    // line keeps r2 first, so there the exact text can be compared.
    EXPECT_EQ(json::parse(back.ToJson().dump()), json::parse(expected));
    EXPECT_EQ(TowerData(ordered_json::parse(expected)).ToJson().dump(), expected);
}

TEST(TowerData, ReadingRules) {
    struct Case {
        const char* name;
        const char* building;
        // The index is the floor and the value its number of rooms; the length is the expected
        // number of floors, which is never below one.
        std::vector<int> roomsPerFloor;
    };
    // The number of floors follows the number of members under the building, objects or not. With
    // "f0": 7 and an f1 numbered 1 there are two members, so floor 1 is in range and floor 0 is
    // filled in empty. With numbers 0 and 5 there are also two, so 5 is out of range and slot 1
    // stays empty.
    const Case cases[] = {
        {"null is a fresh tower", "null", {0}},
        {"an empty object is a fresh tower", "{}", {0}},
        {"a non-object is a fresh tower", "[1, 2]", {0}},
        {"a floor without roomInfo has no rooms", R"({"f0": {"floorNumber": 0}})", {0}},
        {"floors go by their number, not their key",
         R"({"fa": {"floorNumber": 1, "roomInfo": {"r0": {"gridX": 0, "gridY": 1}}},
             "fb": {"floorNumber": 0, "roomInfo": {}}})",
         {0, 1}},
        {"a floor numbered past the count is skipped and its slot filled",
         R"({"f0": {"floorNumber": 0, "roomInfo": {"r1": {"gridX": 1, "gridY": 0}}},
             "f1": {"floorNumber": 5, "roomInfo": {"r0": {"gridX": 0, "gridY": 5}}}})",
         {1, 0}},
        {"a negative floor number is skipped",
         R"({"f0": {"floorNumber": -1, "roomInfo": {"r0": {"gridX": 0, "gridY": 0}}}})",
         {0}},
        {"a member that is no object is no floor",
         R"({"f0": 7, "f1": {"floorNumber": 1, "roomInfo": {"r2": {"gridX": 2, "gridY": 1}}}})",
         {0, 1}},
        {"a room member that is no object is no room",
         R"({"f0": {"floorNumber": 0, "roomInfo": {"r0": "x", "r1": {"gridX": 1, "gridY": 0}}}})",
         {1}},
        {"a missing floor number reads 0",
         R"({"f0": {"roomInfo": {"r3": {"gridX": 3, "gridY": 0}}}})",
         {1}},
    };
    for (const auto& c : cases) {
        const TowerData tower(json::parse(c.building));
        ASSERT_EQ(tower.floorInfo.size(), c.roomsPerFloor.size()) << c.name;
        for (std::size_t i = 0; i < c.roomsPerFloor.size(); ++i) {
            // Holds for filled-in slots too: a floor that no member described still carries its
            // own index as its number.
            EXPECT_EQ(tower.floorInfo[i].floorNumber, static_cast<int>(i)) << c.name;
            EXPECT_EQ(tower.GetRoomCountInFloor(static_cast<int>(i)), c.roomsPerFloor[i]) << c.name;
        }
    }
}

TEST(TowerData, RoomReadingRules) {
    const auto read = [](const char* text) { return RoomData(json::parse(text)); };

    // Only pieces 7 and 12 survive. Piece 8 has three coordinates, piece 9 has a string among them
    // and piece 10 has none. The 1e300 of piece 11 is finite as a double but far beyond the range
    // of a float, about 3.4e38, so it counts as not finite.
    const RoomData full = read(R"({"gridX": 2.9, "gridY": 1, "wallType": 6,
        "itemInfo": [{"item_id": 7, "coordinates": [1, 0, 2, 3]},
                     {"item_id": 8, "coordinates": [1, 0, 2]},
                     {"item_id": 9, "coordinates": [1, 0, "2", 3]},
                     {"item_id": 10},
                     {"item_id": 11, "coordinates": [1e300, 0, 2, 3]},
                     "not a piece",
                     {"item_id": 12, "coordinates": [4.5, 0, 6, 0]}]})");
    EXPECT_EQ(full.grid, engine::Vector2(2, 1)); // cut toward zero
    EXPECT_EQ(full.wallType, WallType::RightBottom);
    ASSERT_EQ(full.itemList.size(), 2u) << "pieces without four finite coordinates are dropped";
    EXPECT_EQ(full.itemList[0], C_ItemDynamicInfo(7, {1, 0, 2, 3}));
    EXPECT_EQ(full.itemList[1], C_ItemDynamicInfo(12, {4.5f, 0, 6, 0}));

    struct WallCase {
        const char* text;
        WallType expected;
    };
    // 9 is the last number accepted and 10 the first past it. A number too large for an int, a
    // negative one, a missing one and a string all read as None; "3" is not converted, although
    // the number 3 is a valid wall.
    const WallCase walls[] = {
        {R"({"wallType": 9})", WallType::EmptyWall}, {R"({"wallType": 10})", WallType::None},
        {R"({"wallType": -1})", WallType::None},     {R"({"wallType": 1e40})", WallType::None},
        {R"({"wallType": "3"})", WallType::None},    {R"({})", WallType::None},
    };
    for (const auto& c : walls)
        EXPECT_EQ(read(c.text).wallType, c.expected) << c.text;

    // -1e12 lies far below the int range and is held at the lower limit. That limit is a power of
    // two, -2^31, so it passes through the float grid and comes out in the JSON unchanged. The
    // missing gridX reads 0.
    const RoomData empty = read(R"({"gridY": -1e12})");
    EXPECT_EQ(empty.grid.x, 0);
    EXPECT_EQ(empty.GridY(), std::numeric_limits<int>::min());
    EXPECT_TRUE(empty.itemList.empty());
    EXPECT_EQ(empty.ToJson().dump(),
              R"({"gridX":0,"gridY":-2147483648,"wallType":0,"itemInfo":[]})");
}

TEST(TowerData, SetRoomDataGrowsReplacesAndRefusesFarFloors) {
    TowerData tower;
    EXPECT_TRUE(tower.SetRoomData(Room(2, 0)));
    EXPECT_EQ(tower.GetRoomCountInFloor(0), 1);

    // Floor 1 is directly above the top floor, so putting a room there opens it.
    EXPECT_TRUE(tower.SetRoomData(Room(1, 1, WallType::Left)));
    ASSERT_EQ(tower.floorInfo.size(), 2u);
    EXPECT_EQ(tower.floorInfo[1].floorNumber, 1);

    const auto replacement = Room(1, 1, WallType::Right);
    EXPECT_TRUE(tower.SetRoomData(replacement));
    EXPECT_EQ(tower.GetRoomCountInFloor(1), 1);
    // Compares the pointers, so the tower must hold the object it was given and not an equal copy.
    EXPECT_EQ(tower.GetRoomData({1, 1}), replacement);
    // The argument is a side and the result a position in roomInfo: side 1 sits at position 0
    // because it is the only room on its floor.
    EXPECT_EQ(tower.floorInfo[1].GetRoomIndex(1), 0);

    // With floors 0 and 1 present only floor 2 could be opened next; a room on floor 3 would leave
    // a gap.
    EXPECT_FALSE(tower.SetRoomData(Room(0, 3))) << "two floors above the top";
    EXPECT_FALSE(tower.SetRoomData(Room(0, -1)));
    EXPECT_FALSE(tower.SetRoomData(nullptr));
    // The three refusals above must leave no half-made floor or room behind.
    EXPECT_EQ(tower.floorInfo.size(), 2u);
    EXPECT_EQ(tower.GetTotalRoomCount(), 2);

    EXPECT_EQ(tower.GetRoomData({3, 0}), nullptr);
    EXPECT_EQ(tower.GetRoomData({1, 5}), nullptr);
    EXPECT_EQ(tower.GetRoomData({1, -1}), nullptr);

    tower.Init();
    EXPECT_EQ(tower.ToJson(), TowerData().ToJson());
}

TEST(TowerData, CountsOfRoomsAndFullFloors) {
    struct Case {
        std::vector<int> roomsPerFloor;
        // A full floor has four rooms. bigFull counts only full floors that are the 5th, 10th and
        // so on. topFloor counts from 1 and is the highest floor holding a room, so {1, 0, 0}
        // gives 1 and a tower without rooms gives 0.
        int total, full, bigFull, topFloor;
    };
    const Case cases[] = {
        {{0}, 0, 0, 0, 0},
        {{4}, 4, 1, 0, 1},
        {{3, 2}, 5, 0, 0, 2},
        {{2, 2, 2, 4, 4, 2, 2, 2, 2, 2}, 24, 2, 1, 10}, // floor 4 is the 5th
        {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 40, 10, 2, 10},
        {{1, 0, 0}, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const TowerData tower = Tower(c.roomsPerFloor);
        SCOPED_TRACE(testing::PrintToString(c.roomsPerFloor));
        EXPECT_EQ(tower.GetTotalRoomCount(), c.total);
        EXPECT_EQ(tower.GetFullRoomFloorCount(false), c.full);
        EXPECT_EQ(tower.GetFullRoomFloorCount(true), c.bigFull);
        EXPECT_EQ(tower.GetTopFloor(), c.topFloor);
    }
    // Floors just below and just above the valid range count as having no rooms.
    const TowerData tower = Tower({2, 1});
    EXPECT_EQ(tower.GetRoomCountInFloor(-1), 0);
    EXPECT_EQ(tower.GetRoomCountInFloor(2), 0);
}

TEST(TowerData, PricesAndTopRooms) {
    TowerData tower = Tower({2, 1}); // rooms (0,0), (1,0), (0,1)
    EXPECT_EQ(tower.TotalUsedCoin(), 6000 + 6000 + 12000);
    EXPECT_EQ(TowerData().TotalUsedCoin(), 0);

    struct Case {
        engine::Vector2 grid;
        int price, required;
        AssetType asset;
    };
    // The required coins are 6000 × (floor + 1), so floor 4 needs 30000. A free place costs that
    // amount in coins, while a place that already has a room costs 100 gems. The grid {1.7, 0.9}
    // is cut to (1, 0), which is built, so it costs gems.
    const Case cases[] = {
        {{0, 0}, 100, 6000, AssetType::Gem},     {{2, 0}, 6000, 6000, AssetType::Coin},
        {{0, 1}, 100, 12000, AssetType::Gem},    {{1, 1}, 12000, 12000, AssetType::Coin},
        {{3, 4}, 30000, 30000, AssetType::Coin}, {{1.7f, 0.9f}, 100, 6000, AssetType::Gem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.grid.x) + "," + std::to_string(c.grid.y));
        EXPECT_EQ(tower.GetCreateRoomPrice(c.grid), c.price);
        EXPECT_EQ(tower.GetRequuredCoin(c.grid), c.required);
        EXPECT_EQ(tower.GetCreateRoomUsingAsset(c.grid), c.asset);
        EXPECT_EQ(tower.IsExistRoom(c.grid), c.asset == AssetType::Gem);
    }
    // A corrupt floor number far up prices at the int limit instead of wrapping.
    EXPECT_EQ(tower.GetRequuredCoin({0, 2e9f}), std::numeric_limits<int>::max());

    // Despite the method's name the argument is a side: side 0 has rooms on floors 0 and 1 and
    // yields the upper one, side 1 has only (1, 0), and side 3 has none and yields null.
    EXPECT_EQ(tower.GetTopRoomInFloor(0), tower.GetRoomData({0, 1}));
    EXPECT_EQ(tower.GetTopRoomInFloor(1), tower.GetRoomData({1, 0}));
    EXPECT_EQ(tower.GetTopRoomInFloor(3), nullptr);
}

} // namespace
