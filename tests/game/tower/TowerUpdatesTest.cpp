/*
 * Follows tower edits through the save path: an update call stages a batch of database paths with
 * their values, and the record in memory changes only after the save has been answered. Settle
 * carries the pending saves through to their answers, so checks placed before and after it see
 * different states. The fixture starts each test with a settled new user and an empty list of
 * batches. Tests may therefore count batches from their own first change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/player/RecordWorld.h"
#include "game/tower/TowerUpdates.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using Keys = std::vector<std::string>;

class TowerUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.user().NewUser(nullptr);
        ASSERT_TRUE(world.Settle());
        // Drops whatever batches creating the user produced; without this batches[0] would not be
        // the test's own change.
        world.batches.clear();
    }
    std::shared_ptr<RoomData> Room(float x, float y, std::vector<C_ItemDynamicInfo> items = {}) {
        return std::make_shared<RoomData>(engine::Vector2{x, y}, std::move(items),
                                          WallType::AllPossible);
    }
    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
};

TEST_F(TowerUpdatesTest, ARoomIsStagedWithItsFloorNumberAndPutInOnceSaved) {
    TowerData& tower = *world.user().towerData;
    int done = 0;
    tower.UpdateTowerData(
        Room(2, 0), [&] { ++done; }, true);
    ASSERT_EQ(world.batches.size(), 1u);
    // Only the one room and its floor's number are written, not the whole floor, so rooms stored
    // beside it are left alone.
    EXPECT_EQ(world.Keys(world.batches[0]),
              (Keys{"building/f0/floorNumber", "building/f0/roomInfo/r2"}));
    EXPECT_EQ(world.batches[0][world.UserPath("building/f0/floorNumber")], 0);
    EXPECT_EQ(world.batches[0][world.UserPath("building/f0/roomInfo/r2")]["wallType"],
              static_cast<int>(WallType::AllPossible));
    EXPECT_EQ(tower.GetRoomData({2, 0}), nullptr) << "not before the answer";
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(done, 1);
    ASSERT_NE(tower.GetRoomData({2, 0}), nullptr);

    // A room one floor up opens that floor; a second one on its place replaces it.
    tower.UpdateTowerData(Room(1, 1), nullptr, true);
    // The number has to go along with the first room of a floor: a stored floor without one reads
    // as floor 0, and this room would come back on the wrong floor.
    EXPECT_EQ(world.Keys(world.batches[1]),
              (Keys{"building/f1/floorNumber", "building/f1/roomInfo/r1"}));
    ASSERT_TRUE(world.Settle());
    ASSERT_EQ(tower.floorInfo.size(), 2u);
    EXPECT_EQ(tower.floorInfo[1].floorNumber, 1);
    tower.UpdateTowerData(Room(1, 1, {C_ItemDynamicInfo(1, {0, 0, 0, 0})}), nullptr, true);
    ASSERT_TRUE(world.Settle());
    // One room and not two: the second save replaced the room on side 1 instead of adding to the
    // floor.
    EXPECT_EQ(tower.floorInfo[1].roomInfo.size(), 1u);
    EXPECT_EQ(tower.GetRoomData({1, 1})->itemList.size(), 1u);

    // A refused save leaves the old room.
    world.FailNextBatch();
    tower.UpdateTowerData(
        Room(1, 1), [&] { ++done; }, true);
    ASSERT_TRUE(world.Settle());
    // The refused room had no pieces and the saved one has a single piece, so the count tells
    // which of them is in place. The callback counter stays at 1 because a refused save does not
    // run it.
    EXPECT_EQ(tower.GetRoomData({1, 1})->itemList.size(), 1u);
    EXPECT_EQ(done, 1);

    // Reads the database back through the record's own reader, so a batch that only looked right
    // but stored something unreadable would show here.
    const TowerData stored(world.Read(world.UserPath("building")));
    EXPECT_EQ(stored.GetTotalRoomCount(), 2);
    EXPECT_EQ(stored.GetRoomData({1, 1})->itemList.size(), 1u);
}

TEST_F(TowerUpdatesTest, DemolitionWritesAFreshTowerAndFreesThePlacedFurniture) {
    C_DBUser& user = world.user();
    user.inventory->UpdateInventory(1, 2, nullptr, true);
    ASSERT_TRUE(world.Settle());
    user.towerData->UpdateTowerData(
        Room(0, 0, {C_ItemDynamicInfo(1, {0, 0, 0, 0}), C_ItemDynamicInfo(1, {2, 0, 2, 1})}),
        nullptr, true);
    user.alreadyCreatedGridData->UpdateAlreadyCreatedGridData({0, 0}, nullptr, true);
    ASSERT_TRUE(world.Settle());
    // Takes both copies out of the available count by hand. Without this the count would already
    // be 2 before the demolition, and finding 2 afterwards would prove nothing.
    user.inventory->UpdateAvailableItemCount(1, -2); // the editor placed both copies
    EXPECT_EQ(user.inventory->GetAvailableItemCount(1), 0);
    world.batches.clear();

    int done = 0;
    user.towerData->UpdateTowerClear([&] { ++done; }, true);
    ASSERT_EQ(world.batches.size(), 1u);
    // One key replaces the whole building, so no upper floor or old room can be left behind under
    // it.
    EXPECT_EQ(world.Keys(world.batches[0]), (Keys{"building"}));
    EXPECT_EQ(world.batches[0][world.UserPath("building")],
              (Json{{"f0", {{"floorNumber", 0}, {"roomInfo", Json::object()}}}}));
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(user.towerData->GetTotalRoomCount(), 0);
    EXPECT_EQ(user.towerData->floorInfo.size(), 1u);
    EXPECT_EQ(user.inventory->GetAvailableItemCount(1), 2);
    // Demolition returns the pieces to the available count without changing how many are owned.
    EXPECT_EQ(user.inventory->GetHaveItemCount(1), 2);
    EXPECT_EQ(user.alreadyCreatedGridData->alreadyCreatedGrids.size(), 1u) << "never shrinks";
}

TEST_F(TowerUpdatesTest, APlaceBuiltOnIsStagedByItsGrid) {
    C_AlreadyCreatedGridData& places = *world.user().alreadyCreatedGridData;
    // The key joins side and floor with nothing between them, so (0, 12) becomes ag012. The stored
    // value carries both numbers separately.
    places.UpdateAlreadyCreatedGridData({0, 12}, nullptr, true);
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(world.Keys(world.batches[0]), (Keys{"alreadyCreatedGrid/ag012"}));
    EXPECT_EQ(world.batches[0][world.UserPath("alreadyCreatedGrid/ag012")],
              (Json{{"gridX", 0}, {"gridY", 12}}));
    EXPECT_TRUE(places.alreadyCreatedGrids.empty());
    ASSERT_TRUE(world.Settle());
    // The same place is staged a second time on purpose: the list must still hold it once.
    places.UpdateAlreadyCreatedGridData({0, 12}, nullptr, true);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(places.alreadyCreatedGrids, (std::vector<engine::Vector2>{{0, 12}}));
    EXPECT_EQ(tower_updates::AlreadyCreatedGridPath({3, 1}),
              world.UserPath("alreadyCreatedGrid/ag31"));
}

} // namespace
