/*
 * Loads whole rooms into a test scene and compares what stands there with the record they came
 * from. It covers the size and cell of each piece, the order of the load over the frames, a load
 * that is restarted or cut off, and rooms under a turned tower. The last test covers the walls,
 * ray targets and shadow receivers of the layouts. A load is spread over frames, so the tests
 * either use Load, which must report success, or call Init and step the frames themselves.
 */
#include <gtest/gtest.h>

#include "TowerTestScene.h"
#include "engine/render/BoxCollider.h"
#include "game/tower/O_Wall.h"

using namespace towertest;
using engine::Vector3;

namespace {

// Compares each axis to within a thousandth of a cell, which absorbs the rounding of turned
// transforms.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// Where a piece of the sheet stands in direction d: floor pieces mid-floor, wall pieces on the
// right wall (direction 0) or the left wall (direction 3).
C_ItemDynamicInfo PlaceFor(const C_ItemStaticInfo& info, int d) {
    // The direction must be 0 to 3, since the footprint is dereferenced without a check.
    const auto fp = *RoomGridRules::Footprint(info.size, d);
    if (info.layer == ItemLayer::GroundFurniture)
        return Piece(info.id, 7, 0, 7, d);
    // Adding 1 to the local centre places the piece's low edge at 1, just clear of the wall's
    // cells. A 3 by 2 by 1 item in direction 3 has a centre z of 1, so it is anchored at z 2 and
    // begins at z 1. Directions other than 0 end up on the left wall.
    return d == 0 ? Piece(info.id, fp.localCenter.x + 1, 3, 7, 0)
                  : Piece(info.id, 7, 3, fp.localCenter.z + 1, 3);
}

} // namespace

// The footprint rules give the expected box and the meshes give the actual one, so a model that is
// larger, smaller or shifted against its item size shows up here.
TEST(RoomLoading, EveryPieceInEveryDirectionCoversExactlyItsFootprint) {
    TowerScene s;
    // A sheet that loads only in part would otherwise let the loops below pass on fewer items.
    ASSERT_EQ(s.data->itemData.size(), 74u) << "the sheet loads whole, model and colours too";
    // Each round loads the full sheet into one room. The floor pieces all share cell (7, 0, 7), so
    // the load must accept overlapping pieces and keep every one.
    for (int d = 0; d < 4; ++d) {
        O_GridController* room = TowerScene::Room();
        std::vector<C_ItemDynamicInfo> pieces;
        for (const C_ItemStaticInfo& info : s.data->itemData) {
            const bool wall = info.layer == ItemLayer::AerialFurniture;
            // Wall pieces only have directions 0 and 3, so rounds 0 and 1 hang them on the right
            // wall and rounds 2 and 3 on the left.
            pieces.push_back(PlaceFor(info, wall ? (d < 2 ? 0 : 3) : d));
        }
        ASSERT_TRUE(s.Load(room, RoomData({0, 0}, pieces, WallType::AllPossible)));
        // The loop below pairs itemList with the record by index, which needs equal lengths and
        // the same order.
        ASSERT_EQ(room->itemList.size(), pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            O_Item* item = room->itemList[i].get();
            const C_ItemStaticInfo& info = s.Info(item->id);
            // The record stores the direction as the fourth coordinate, a float beside the cell.
            const int dir = static_cast<int>(pieces[i].coordinates[3]);
            const std::string what = "item " + std::to_string(info.id) + " (" +
                                     ItemModelName(info.model) + ") direction " +
                                     std::to_string(dir);
            EXPECT_EQ(item->nowDirection, dir) << what;
            const Vector3 anchor{pieces[i].coordinates[0], pieces[i].coordinates[1],
                                 pieces[i].coordinates[2]};
            ExpectNear(item->NowGrid(), anchor, what + ": the load keeps its cell");
            const bool ground = info.layer == ItemLayer::GroundFurniture;
            GridCollider box =
                RoomGridRules::Box(anchor, *RoomGridRules::Footprint(info.size, dir), ground);
            // A floor piece at y 0 is drawn one unit higher than its grid box: a box from y 0 to 2
            // has its mesh from 1 to 3. Wall pieces use their grid height unchanged.
            const Vector3 raise{0, ground ? 1.0f : 0.0f, 0}; // floor pieces stand on the floor
            Vector3 lo, hi;
            ASSERT_TRUE(MeshBounds(item->gameObject(), lo, hi)) << what;
            ExpectNear(lo, box.minPos + raise, what + " lower corner");
            ExpectNear(hi, box.maxPos + raise, what + " upper corner");
        }
        // The room goes, and a frame passes, before the next round builds its own.
        engine::Destroy(room->gameObject());
        s.Step();
    }
}

// Steps the load by hand and samples it after each frame. The furniture stays hidden until the
// wall is there, so a half-built room is never shown.
TEST(RoomLoading, OnePieceAFrameFurnitureHiddenUntilTheWallStandsThenTheCallback) {
    TowerScene s;
    O_GridController* room = TowerScene::Room();
    int called = 0;
    room->Init(RoomData({0, 0},
                        {Piece(1, 3, 0, 3, 0), Piece(999999, 5, 0, 5, 0), Piece(7, 9, 0, 9, 0)},
                        WallType::RightBottom),
               true, [&] { ++called; });
    std::vector<std::size_t> counts;
    std::vector<bool> shown, walled;
    // Eight frames go past the end of the load, so a callback that ran twice or a late change
    // would still be noticed.
    for (int i = 0; i < 8; ++i) {
        s.Step();
        counts.push_back(room->itemList.size());
        shown.push_back(room->itemRendererObject->activeSelf());
        walled.push_back(static_cast<bool>(room->wallObject));
    }
    // Frame ends: pieces 1, (unknown, skipped), 7, then the wall, then the furniture shows.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 2, 2, 2, 2, 2, 2}));
    // The three records take frames 1 to 3, the skipped one included; the wall comes in frame 4
    // and the furniture shows in frame 5.
    EXPECT_EQ(walled, (std::vector<bool>{false, false, false, true, true, true, true, true}));
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, true, true, true, true}));
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(room->isExistRightWall && room->isExistBottomWall && !room->isExistLeftWall);

    O_GridController* empty = TowerScene::Room();
    int emptyCalled = 0;
    // With no pieces the load still has to reach its last steps, or whoever waits for the callback
    // would wait for ever.
    ASSERT_TRUE(s.Load(empty, RoomData({0, 0}, WallType::Bottom), true, [&] { ++emptyCalled; }));
    EXPECT_EQ(emptyCalled, 1) << "an empty room still calls back";
    EXPECT_TRUE(empty->wallObject);
    // Reading the room back must give the wall type even though there is no piece in it.
    const RoomData snap = empty->GetNowRoomData();
    EXPECT_TRUE(snap.itemList.empty());
    EXPECT_EQ(snap.wallType, WallType::Bottom);
}

TEST(RoomLoading, ASecondInitOrADestroyMidLoadMakesNothingOfTheFirstRecord) {
    TowerScene s;
    O_GridController* room = TowerScene::Room();
    room->Init(RoomData({0, 0}, {Piece(1, 3, 0, 3, 0), Piece(7, 5, 0, 5, 0), Piece(2, 9, 0, 9, 0)},
                        WallType::AllPossible),
               true, nullptr);
    // Stops after two of the three pieces, so the first load has both finished pieces to clear
    // away and one still to come.
    s.Step(2);
    ASSERT_TRUE(s.Load(room, RoomData({0, 0}, {Piece(8, 7, 0, 7, 0)}, WallType::Bottom)));
    ASSERT_EQ(room->itemList.size(), 1u);
    EXPECT_EQ(room->itemList[0]->id, 8);
    // The argument true includes inactive objects. Pieces are hidden during a load, so leftovers
    // of the first record could otherwise go uncounted.
    EXPECT_EQ(room->gameObject()->GetComponentsInChildren<O_Item>(true).size(), 1u);
    EXPECT_EQ(room->settingRoomData.wallType, WallType::Bottom);

    O_GridController* doomed = TowerScene::Room();
    // The reference turns empty once the room is destroyed, which a raw pointer could not show.
    engine::Ref<O_GridController> keep = doomed;
    doomed->Init(
        RoomData({0, 0}, {Piece(1, 3, 0, 3, 0), Piece(7, 5, 0, 5, 0)}, WallType::AllPossible), true,
        nullptr);
    // One frame gives the room its first piece, so the destroy hits a load that is truly under
    // way.
    s.Step();
    engine::Destroy(doomed->gameObject());
    // Ten frames are more than the rest of this load would need, so a routine that outlived its
    // room would have made its pieces by now.
    s.Step(10);
    EXPECT_FALSE(keep);
    EXPECT_TRUE(engine::FindObjectsOfType<O_Item>().size() == 1u) << "only the first room's";
}

TEST(RoomLoading, ARoomKeepsItsCellsUnderATurnedTowerAndOnItsOwnSide) {
    // A furnished room built on side q while that side faces the camera loads under a tower
    // already turned q quarters; the room's own turn comes last.
    for (int q = 0; q < 4; ++q) {
        // Each quarter gets a scene of its own, so no tower or room is left over from the last
        // one.
        TowerScene s;
        engine::GameObject* tower = engine::GameObject::Create("Tower");
        // The tower is turned before the room is attached, so the load itself runs under the
        // turned parent.
        tower->transform()->SetEulerAngles({0, 90.0f * q, 0});
        O_GridController* room = TowerScene::Room();
        // The argument false keeps the room's local transform, so the room takes on the tower's
        // turn instead of cancelling it.
        room->transform()->SetParent(tower->transform(), false);
        room->transform()->SetLocalPosition({0, 15, 0});
        const std::vector<C_ItemDynamicInfo> pieces = {Piece(2, 4, 0, 6, 1), Piece(5, 1, 4, 8, 0),
                                                       Piece(3, 10, 0, 9, 2)};
        // The side in the record equals the number of quarters the tower has turned, so the two
        // turns cancel and this side faces the camera.
        ASSERT_TRUE(
            s.Load(room, RoomData({static_cast<float>(q), 1}, pieces, WallType::AllPossible)));
        const std::string what = "tower turned " + std::to_string(90 * q);
        EXPECT_NEAR(room->gridPosUnit, 1, 1e-4f) << what;
        // The cells are read back from the standing pieces and must equal the record exactly, with
        // no drift from the turns.
        const RoomData snap = room->GetNowRoomData();
        ASSERT_EQ(snap.itemList.size(), pieces.size()) << what;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(snap.itemList[i], pieces[i]) << what << " piece " << i;
        // The room's own turn: -90 degrees a side.
        const Vector3 e = room->transform()->localEulerAngles();
        // Side 1 may read as -90 or as 270 degrees; with 90 and 720 added that is 720 or 1080,
        // both whole turns. The 720 keeps the sum positive, because fmod keeps the sign of its
        // first argument.
        EXPECT_NEAR(std::fmod(e.y + 90.0f * q + 720.0f, 360.0f), 0, 1e-2f) << what;
        // And each piece stands on its cell in the room's axes.
        for (const auto& item : room->itemList) {
            // Going through the room's inverse transform removes the tower's turn, the room's turn
            // and its height of 15, leaving plain grid axes.
            const Vector3 local =
                room->transform()->InverseTransformPoint(item->transform()->position());
            const Vector3 g = item->NowGrid();
            const float y = item->layer == ItemLayer::GroundFurniture ? 1.0f : g.y;
            ExpectNear(local, {g.x, y, g.z}, what);
        }
    }
}

TEST(RoomLoading, EachWallTypeSetsFlagsRayTargetsAndShadowReceivers) {
    struct Case {
        WallType type;
        bool right, left, bottom, impossible;
        std::vector<std::string> targets; // active ray targets of the edit room
        std::vector<std::string> receivers;
    };
    // Only layouts with a floor have a shadow receiver. The closed block swaps the usual ray
    // targets for two of its own, and EmptyWall has none.
    const Case cases[] = {
        {WallType::Left, false, true, false, false, {"LeftWallCollider"}, {}},
        {WallType::Right, true, false, false, false, {"RightWallCollider"}, {}},
        {WallType::Bottom, false, false, true, false, {"FloorCollider"}, {"Floor"}},
        {WallType::LeftRight,
         true,
         true,
         false,
         false,
         {"RightWallCollider", "LeftWallCollider"},
         {}},
        {WallType::LeftBottom,
         false,
         true,
         true,
         false,
         {"FloorCollider", "LeftWallCollider"},
         {"Floor"}},
        {WallType::RightBottom,
         true,
         false,
         true,
         false,
         {"FloorCollider", "RightWallCollider"},
         {"Floor"}},
        {WallType::AllPossible,
         true,
         true,
         true,
         false,
         {"FloorCollider", "RightWallCollider", "LeftWallCollider"},
         {"Floor"}},
        {WallType::AllImpossible,
         false,
         false,
         false,
         true,
         {"ImpossibleLeftWallCollider", "ImpossibleRightWallCollider"},
         {}},
        {WallType::EmptyWall, false, false, false, false, {}, {}},
    };
    TowerScene s;
    // One edit room takes all layouts in turn, so each load must also switch off the targets that
    // the layout before it had on.
    O_GridController* room = TowerScene::Room(true);
    const int receiver = engine::LayerMask::NameToLayer("ShadowReciever");
    for (const Case& c : cases) {
        const std::string what = WallTypeName(c.type);
        ASSERT_TRUE(s.Load(room, RoomData({0, 0}, c.type))) << what;
        EXPECT_EQ(room->isExistRightWall, c.right) << what;
        EXPECT_EQ(room->isExistLeftWall, c.left) << what;
        EXPECT_EQ(room->isExistBottomWall, c.bottom) << what;
        EXPECT_EQ(room->isImpossibleWall, c.impossible) << what;
        std::vector<std::string> targets;
        // All five colliders must exist under the room in every layout, since the result of Find
        // is used directly. A layout only switches them on or off.
        for (const char* name : {"FloorCollider", "RightWallCollider", "LeftWallCollider",
                                 "ImpossibleLeftWallCollider", "ImpossibleRightWallCollider"})
            if (room->transform()->Find(name)->gameObject()->activeSelf())
                targets.push_back(name);
        // Both lists are sorted because only the set of active targets matters.
        std::sort(targets.begin(), targets.end());
        std::vector<std::string> want = c.targets;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(targets, want) << what;
        ASSERT_TRUE(room->wallObject) << what;
        std::vector<std::string> receivers;
        // The wall object is built anew for the layout, and its receivers are recognised by their
        // layer, not by name.
        for (engine::Transform* child : room->wallObject->transform()->children())
            if (child->gameObject()->layer() == receiver)
                receivers.push_back(child->gameObject()->name());
        EXPECT_EQ(receivers, c.receivers) << what;
        EXPECT_EQ(room->wallObject->isEmptyWall, c.type == WallType::EmptyWall) << what;
        // The outline is present in every layout, EmptyWall included, but stays off after a load.
        ASSERT_TRUE(room->wallObject->outline) << what;
        EXPECT_FALSE(room->wallObject->outline->enabled()) << what;
    }
}
