/*
 * Checks the grid arithmetic of a room on plain values, with no scene or frames. The tests follow
 * the order in which the rules build on each other: a size and a direction give a footprint, a
 * footprint at a cell gives a box, and boxes are tested for overlap. Wall flags are derived from
 * the layout type. The last test puts these together and looks for misplaced pieces in whole room
 * records, using a small item table of its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core/data/C_ItemStaticInfo.h"
#include "game/tower/records/RoomData.h"
#include "game/tower/records/RoomGridRules.h"

namespace {

using engine::Vector3;
using Axis = RoomGridRules::Axis;

// A footprint tells how far a piece reaches below and above its cell. In x and z the two reaches
// add up to the extent, and odd directions swap the width and the depth. Height appears only in
// the extent, because a piece is anchored at its bottom.
TEST(RoomGridRules, FootprintByDirection) {
    struct Case {
        int direction;
        Vector3 centre, reverse, extent;
    };
    // A piece 3 wide, 2 high and 1 deep.
    const Case cases[] = {
        {0, {1, 0, 0}, {2, 0, 1}, {3, 2, 1}},
        {1, {0, 0, 2}, {1, 0, 1}, {1, 2, 3}},
        {2, {2, 0, 1}, {1, 0, 0}, {3, 2, 1}},
        {3, {1, 0, 1}, {0, 0, 2}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        const auto f = RoomGridRules::Footprint({3, 2, 1}, c.direction);
        // The result is empty for a bad direction, so it is asserted before the lines below
        // dereference it.
        ASSERT_TRUE(f) << c.direction;
        EXPECT_EQ(f->localCenter, c.centre) << c.direction;
        EXPECT_EQ(f->localCenterReverse, c.reverse) << c.direction;
        EXPECT_EQ(f->extent, c.extent) << c.direction;
    }
    // Valid directions are 0 to 3; the values on either side yield no footprint instead of being
    // wrapped round.
    EXPECT_FALSE(RoomGridRules::Footprint({3, 2, 1}, 4));
    EXPECT_FALSE(RoomGridRules::Footprint({3, 2, 1}, -1));

    // In direction 1 the piece reaches 2 below its cell in z and 1 above it, and 0 below and 1
    // above in x. At cell (5, 0, 7) that gives x 5 to 6 and z 5 to 8, with the height of 2 counted
    // up from y 0.
    const auto box = RoomGridRules::Box({5, 0, 7}, *RoomGridRules::Footprint({3, 2, 1}, 1), true);
    EXPECT_EQ(box.minPos, Vector3(5, 0, 5));
    EXPECT_EQ(box.maxPos, Vector3(6, 2, 8));
    EXPECT_TRUE(box.isGround);
}

TEST(RoomGridRules, BoxOverlap) {
    // The two makers differ only in the ground flag, which decides whether a flat box can count as
    // a frame on a wall.
    const auto ground = [](Vector3 min, Vector3 max) { return GridCollider(min, max, true); };
    const auto hung = [](Vector3 min, Vector3 max) { return GridCollider(min, max, false); };
    struct Case {
        const char* name;
        GridCollider a, b;
        bool collide;
    };
    // Boxes that merely share an edge are normally apart, so 1 to 3 and 3 to 5 do not collide. Two
    // flat boxes have no height to overlap in, so equal heights count and x and z decide. A frame,
    // flat against x 0 or z 0, has no depth either, so touching is enough between two hung boxes.
    // Against a floor box the strict test stays, and the same contact is no collision.
    const Case cases[] = {
        {"touching along x", ground({1, 0, 1}, {3, 1, 3}), ground({3, 0, 1}, {5, 1, 3}), false},
        {"one cell of overlap", ground({1, 0, 1}, {3, 1, 3}), ground({2, 0, 2}, {4, 1, 4}), true},
        {"stacked in height", ground({1, 0, 1}, {3, 1, 3}), hung({1, 1, 1}, {2, 2, 3}), false},
        {"flat boxes at one height test x and z", ground({1, 0, 1}, {3, 0, 3}),
         ground({2, 0, 2}, {4, 0, 4}), true},
        {"flat boxes at different heights", hung({1, 2, 1}, {3, 2, 3}), hung({2, 3, 2}, {4, 3, 4}),
         false},
        {"a frame on x = 0 counts touching", hung({0, 2, 1}, {0, 4, 3}), hung({0, 3, 2}, {1, 5, 3}),
         true},
        {"a frame beside floor furniture is tested strictly", hung({0, 2, 1}, {0, 4, 3}),
         ground({0, 0, 1}, {2, 3, 3}), false},
        {"a frame on z = 0 counts touching", hung({1, 1, 0}, {3, 2, 0}), hung({2, 1, 0}, {3, 2, 1}),
         true},
    };
    for (const auto& c : cases) {
        // Each pair is tried both ways round, because the answer must not depend on which piece is
        // asked first.
        EXPECT_EQ(RoomGridRules::IsCollision(c.a, c.b), c.collide) << c.name;
        EXPECT_EQ(RoomGridRules::IsCollision(c.b, c.a), c.collide) << c.name << " (swapped)";
    }
    // Without an axis there is nothing to compare, so the answer is false whatever the last
    // argument says.
    EXPECT_FALSE(RoomGridRules::IsCollisionAxis(cases[0].a, cases[0].b, Axis::NONE, true));
    // This box is one cell high and so not flat in y. The next one is flat on x 0, but it is a
    // floor box, and only hung boxes can be frames.
    EXPECT_FALSE(RoomGridRules::IsFrame(hung({0, 0, 0}, {0, 1, 0}), Axis::Y));
    EXPECT_FALSE(RoomGridRules::IsFrame(ground({0, 0, 0}, {0, 1, 1}), Axis::X));
}

TEST(RoomGridRules, WallFlagsOfEveryLayout) {
    struct Case {
        WallType type;
        bool right, left, bottom, impossible;
    };
    // None and EmptyWall give the same four flags, so code that must tell them apart needs the
    // type itself. AllImpossible sets its own flag and none of the three others.
    const Case cases[] = {
        {WallType::None, false, false, false, false},
        {WallType::Left, false, true, false, false},
        {WallType::Right, true, false, false, false},
        {WallType::Bottom, false, false, true, false},
        {WallType::LeftRight, true, true, false, false},
        {WallType::LeftBottom, false, true, true, false},
        {WallType::RightBottom, true, false, true, false},
        {WallType::AllPossible, true, true, true, false},
        {WallType::AllImpossible, false, false, false, true},
        {WallType::EmptyWall, false, false, false, false},
    };
    for (const auto& c : cases) {
        const RoomWalls w = RoomGridRules::WallsOf(c.type);
        EXPECT_EQ(w.isExistRightWall, c.right) << WallTypeName(c.type);
        EXPECT_EQ(w.isExistLeftWall, c.left) << WallTypeName(c.type);
        EXPECT_EQ(w.isExistBottomWall, c.bottom) << WallTypeName(c.type);
        EXPECT_EQ(w.isImpossibleWall, c.impossible) << WallTypeName(c.type);
    }
}

// Holds a small item table and runs the placement rules against it, so the cases do not depend on
// the real furniture sheet.
class PlacementProblems : public ::testing::Test {
protected:
    // Sizes are given for direction 0. The painting is one cell deep in x and three wide in z, as
    // it hangs on the right wall at x 0. Item 4 has a layer that is neither floor nor wall
    // furniture.
    PlacementProblems() {
        Add(1, {2, 1, 2}, ItemLayer::GroundFurniture); // table
        Add(2, {1, 2, 1}, ItemLayer::GroundFurniture); // lamp
        Add(3, {1, 2, 3}, ItemLayer::AerialFurniture); // painting, 3 wide
        Add(4, {1, 1, 1}, ItemLayer::Floor);
    }
    void Add(int id, Vector3 size, ItemLayer layer) {
        C_ItemStaticInfo info;
        info.id = id;
        info.size = size;
        info.layer = layer;
        items_[id] = info;
    }
    // Wraps the pieces in a room record and returns one text for each problem found. An empty
    // result means that the room fits.
    std::vector<std::string> Problems(WallType wall, std::vector<C_ItemDynamicInfo> pieces) {
        const RoomData room({0, 0}, std::move(pieces), wall);
        // The lookup answers null for an id that is not in the table, and the rules must report
        // that as a problem instead of reading the item.
        return RoomGridRules::FindPlacementProblems(
            room, [this](int id) -> const C_ItemStaticInfo* {
                auto it = items_.find(id);
                return it == items_.end() ? nullptr : &it->second;
            });
    }
    // The lookup hands out pointers into this map. Map elements keep their addresses when others
    // are added, so the pointers stay good for as long as the fixture lives.
    std::map<int, C_ItemStaticInfo> items_;
};

TEST_F(PlacementProblems, FindsEveryKindOfMisplacedPiece) {
    struct Case {
        const char* name;
        WallType wall;
        std::vector<C_ItemDynamicInfo> pieces;
        std::string problem; // "" when the room fits; else a part of one of its problems
    };
    // A piece is written as its id followed by x, y, z and direction. The lamp fills y 0 to 2, so
    // a painting hung at y 1 runs into it, while one at y 2 only touches its top and fits. Cells
    // at x 0 belong to the right wall, and a floor piece may use them only in a layout without
    // that wall.
    const Case cases[] = {
        {"a furnished room fits",
         WallType::AllPossible,
         {{1, {2, 0, 2, 0}}, {2, {3, 0, 1, 0}}, {3, {1, 3, 6, 0}}, {3, {6, 3, 1, 3}}},
         ""},
        {"pieces side by side fit",
         WallType::AllPossible,
         {{1, {2, 0, 2, 0}}, {1, {4, 0, 2, 0}}},
         ""},
        {"overlapping floor pieces",
         WallType::AllPossible,
         {{1, {2, 0, 2, 0}}, {2, {2, 0, 2, 0}}},
         "piece 1 (item 2): overlaps piece 0 (item 1)"},
        {"floor piece on the right wall's cells",
         WallType::AllPossible,
         {{2, {0, 0, 3, 0}}},
         "outside the floor"},
        {"floor piece past the open side",
         WallType::AllPossible,
         {{1, {15, 0, 3, 0}}},
         "outside the floor"},
        {"floor piece may use x 0 without a right wall",
         WallType::LeftBottom,
         {{2, {0, 0, 3, 0}}},
         ""},
        {"floor piece off the floor", WallType::AllPossible, {{2, {3, 1, 3, 0}}}, "stand at y 0"},
        {"floor piece without floor",
         WallType::LeftRight,
         {{2, {3, 0, 3, 0}}},
         "room without floor"},
        {"painting away from the wall",
         WallType::AllPossible,
         {{3, {2, 3, 6, 0}}},
         "not hung on a wall"},
        {"painting on a missing right wall", WallType::LeftBottom, {{3, {0, 3, 6, 0}}}, "no wall"},
        {"painting turned the wrong way for its wall",
         WallType::AllPossible,
         {{3, {1, 3, 6, 1}}},
         "not hung on a wall"},
        {"painting through the ceiling",
         WallType::AllPossible,
         {{3, {1, 14, 6, 0}}},
         "outside the wall's height"},
        {"painting on the far face of an AllImpossible room",
         WallType::AllImpossible,
         {{3, {15, 3, 6, 0}}},
         ""},
        {"painting over a tall lamp",
         WallType::AllPossible,
         {{2, {1, 0, 6, 0}}, {3, {1, 1, 6, 0}}},
         "overlaps piece 0"},
        {"painting above the lamp",
         WallType::AllPossible,
         {{2, {1, 0, 6, 0}}, {3, {1, 2, 6, 0}}},
         ""},
        {"unknown item", WallType::AllPossible, {{99, {2, 0, 2, 0}}}, "not in the item table"},
        {"half a cell", WallType::AllPossible, {{2, {2.5f, 0, 2, 0}}}, "four whole numbers"},
        {"direction 4", WallType::AllPossible, {{2, {2, 0, 2, 4}}}, "direction must be 0 to 3"},
        {"a layer that is not furniture",
         WallType::AllPossible,
         {{4, {2, 0, 2, 0}}},
         "cannot be placed"},
    };
    for (const auto& c : cases) {
        const auto problems = Problems(c.wall, c.pieces);
        // A fitting room must give no text at all. For the others one matching text is enough,
        // since a misplaced piece may break more than one rule.
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << testing::PrintToString(problems);
        } else {
            bool found = false;
            for (const auto& p : problems)
                found = found || p.find(c.problem) != std::string::npos;
            EXPECT_TRUE(found) << c.name << ": " << testing::PrintToString(problems);
        }
    }
}

} // namespace
