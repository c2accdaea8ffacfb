/*
 * Works out which walls a layout has, which box a piece of furniture fills in the room grid, and
 * which placement rules a stored room breaks. FindPlacementProblems drives the rest: it looks up
 * each piece, turns its size and direction into a footprint, sets that at the anchor as a box, and
 * checks the box against the walls and then against the boxes of earlier pieces. The room is left
 * unchanged; the findings come back as text, and one piece can give several.
 */
#include "game/tower/records/RoomGridRules.h"

#include <cmath>

#include "game/core/VarList.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/tower/records/RoomData.h"

namespace {

// Upper limit on all three axes. A box may end exactly here, because its corners are edges between
// cells and not cells.
constexpr float kGrid = static_cast<float>(VarList::gridCount);

float Component(engine::Vector3 v, RoomGridRules::Axis axis) {
    switch (axis) {
    case RoomGridRules::Axis::X:
        return v.x;
    case RoomGridRules::Axis::Y:
        return v.y;
    case RoomGridRules::Axis::Z:
        return v.z;
    default:
        return 0;
    }
}

// Tests a value instead of cutting it. The isfinite part is needed because infinity equals its own
// truncation.
bool Whole(float v) {
    return std::isfinite(v) && std::trunc(v) == v;
}

std::string Cells(engine::Vector3 v) {
    auto text = [](float f) { return std::to_string(static_cast<long long>(f)); };
    return "(" + text(v.x) + ", " + text(v.y) + ", " + text(v.z) + ")";
}

// A piece that got as far as having a box, with what is needed to name it in an overlap message.
struct Placed {
    std::size_t index;
    int itemId;
    GridCollider box;
};

} // namespace

// The flags stand in the order right, left, bottom, impossible. AllImpossible sets just the last
// one, so code that asks for a right, left or bottom wall finds none there.
RoomWalls RoomGridRules::WallsOf(WallType wallType) {
    switch (wallType) {
    case WallType::Left:
        return {false, true, false, false};
    case WallType::Right:
        return {true, false, false, false};
    case WallType::Bottom:
        return {false, false, true, false};
    case WallType::LeftRight:
        return {true, true, false, false};
    case WallType::LeftBottom:
        return {false, true, true, false};
    case WallType::RightBottom:
        return {true, false, true, false};
    case WallType::AllPossible:
        return {true, true, true, false};
    case WallType::AllImpossible:
        return {false, false, false, true};
    default:
        return {};
    }
}

// Directions 1 and 3 are quarter turns, so they swap the x and z extents. localCenter is how far
// the anchor lies from the box's low corner; for odd sizes, floor or ceil picks the side of the
// middle. Size (3, 2, 1) gives center (1, 0, 0) and extent (3, 2, 1) in direction 0, but center
// (0, 0, 2) and extent (1, 2, 3) in direction 1.
std::optional<ItemFootprint> RoomGridRules::Footprint(engine::Vector3 size, int direction) {
    const float sx = size.x, sy = size.y, sz = size.z;
    ItemFootprint f;
    switch (direction) {
    case 0:
        f.localCenter = {std::floor(sx / 2), 0, std::floor(sz / 2)};
        f.extent = {sx, sy, sz};
        break;
    case 1:
        f.localCenter = {std::floor(sz / 2), 0, std::ceil(sx / 2)};
        f.extent = {sz, sy, sx};
        break;
    case 2:
        f.localCenter = {std::ceil(sx / 2), 0, std::ceil(sz / 2)};
        f.extent = {sx, sy, sz};
        break;
    case 3:
        f.localCenter = {std::ceil(sz / 2), 0, std::floor(sx / 2)};
        f.extent = {sz, sy, sx};
        break;
    default:
        return std::nullopt;
    }
    // Distance from the anchor to the high corner: (2, 0, 1) for size (3, 2, 1) in direction 0.
    f.localCenterReverse = {f.extent.x - f.localCenter.x, 0, f.extent.z - f.localCenter.z};
    return f;
}

// The anchor's y is the bottom of the box, while x and z are moved back by localCenter. Size (3,
// 2, 1) in direction 0 at anchor (4, 0, 5) fills (3, 0, 5) to (6, 2, 6).
GridCollider RoomGridRules::Box(engine::Vector3 anchor, const ItemFootprint& footprint,
                                bool isGround) {
    const engine::Vector3 min{anchor.x - footprint.localCenter.x, anchor.y,
                              anchor.z - footprint.localCenter.z};
    return GridCollider(min, min + footprint.extent, isGround);
}

// A frame is a piece without thickness lying exactly in the plane x = 0 or z = 0; a flat piece at
// x = 1 is not one.
bool RoomGridRules::IsFrame(const GridCollider& collider, Axis axis) {
    if (collider.isGround)
        return false;
    if (axis == Axis::X)
        return collider.minPos.x == 0 && collider.maxPos.x == 0;
    if (axis == Axis::Z)
        return collider.minPos.z == 0 && collider.maxPos.z == 0;
    return false;
}

bool RoomGridRules::IsCollisionAxis(const GridCollider& c1, const GridCollider& c2, Axis axis,
                                    bool isConsiderZeroThickness) {
    if (axis == Axis::NONE)
        return false;
    const float min1 = Component(c1.minPos, axis), max1 = Component(c1.maxPos, axis);
    const float min2 = Component(c2.minPos, axis), max2 = Component(c2.maxPos, axis);
    // The strict form lets neighbors touch: 0 to 2 and 2 to 4 do not overlap. It also misses 0 to
    // 0 against 0 to 2, which the inclusive form catches.
    if (isConsiderZeroThickness)
        return max1 >= min2 && max2 >= min1;
    return max1 > min2 && max2 > min1;
}

// Frames are handled first, because their range of 0 to 0 would slip through the strict test
// against a box that starts at 0. The inclusive test is used on the frame's own axis alone, so
// pieces side by side on a wall may still touch.
bool RoomGridRules::IsCollision(const GridCollider& c1, const GridCollider& c2) {
    auto frameOn = [&](Axis axis) {
        return (IsFrame(c1, axis) && !c2.isGround) || (IsFrame(c2, axis) && !c1.isGround);
    };
    if (frameOn(Axis::X))
        return IsCollisionAxis(c1, c2, Axis::X, true) && IsCollisionAxis(c1, c2, Axis::Y, false) &&
               IsCollisionAxis(c1, c2, Axis::Z, false);
    if (frameOn(Axis::Z))
        return IsCollisionAxis(c1, c2, Axis::Z, true) && IsCollisionAxis(c1, c2, Axis::X, false) &&
               IsCollisionAxis(c1, c2, Axis::Y, false);
    const bool flat1 = c1.minPos.y == c1.maxPos.y;
    const bool flat2 = c2.minPos.y == c2.maxPos.y;
    // Two flat pieces at one height have equal, empty y ranges, which the strict test calls
    // separate, so x and z decide alone.
    if (flat1 && flat2 && c1.minPos.y == c2.minPos.y)
        return IsCollisionAxis(c1, c2, Axis::X, false) && IsCollisionAxis(c1, c2, Axis::Z, false);
    return IsCollisionAxis(c1, c2, Axis::X, false) && IsCollisionAxis(c1, c2, Axis::Z, false) &&
           IsCollisionAxis(c1, c2, Axis::Y, false);
}

std::vector<std::string> RoomGridRules::FindPlacementProblems(const RoomData& room,
                                                              const ItemLookup& items) {
    std::vector<std::string> problems;
    const RoomWalls walls = WallsOf(room.wallType);
    // A standing wall takes the first layer of cells, so these are the lowest coordinates a box
    // may start at: 1 with the wall and 0 without, R for x, L for z and B for y.
    const float R = walls.isExistRightWall ? 1.0f : 0.0f;
    const float L = walls.isExistLeftWall ? 1.0f : 0.0f;
    const float B = walls.isExistBottomWall ? 1.0f : 0.0f;
    std::vector<Placed> placed;

    for (std::size_t i = 0; i < room.itemList.size(); ++i) {
        const C_ItemDynamicInfo& piece = room.itemList[i];
        const std::string who =
            "piece " + std::to_string(i) + " (item " + std::to_string(piece.item_id) + ")";
        auto problem = [&](const std::string& what) { problems.push_back(who + ": " + what); };

        // With an empty lookup, each piece is reported as unknown.
        const C_ItemStaticInfo* info = items ? items(piece.item_id) : nullptr;
        if (!info) {
            problem("not in the item table");
            continue;
        }
        const auto& c = piece.coordinates;
        // The size test comes first, so a short list is reported before its elements are read.
        if (c.size() < 4 || !Whole(c[0]) || !Whole(c[1]) || !Whole(c[2]) || !Whole(c[3])) {
            problem("coordinates must be four whole numbers");
            continue;
        }
        const engine::Vector3 anchor{c[0], c[1], c[2]};
        const int direction = static_cast<int>(c[3]);
        const auto footprint = Footprint(info->size, direction);
        if (!footprint) {
            problem("direction must be 0 to 3");
            continue;
        }
        const bool ground = info->layer == ItemLayer::GroundFurniture;
        const GridCollider box = Box(anchor, *footprint, ground);
        const std::string at = " at " + Cells(box.minPos) + " to " + Cells(box.maxPos);

        if (ground) {
            if (!walls.isExistBottomWall)
                problem("floor furniture in a room without floor");
            if (anchor.y != 0)
                problem("floor furniture must stand at y 0");
            if (box.minPos.x < R || box.maxPos.x > kGrid || box.minPos.z < L ||
                box.maxPos.z > kGrid)
                problem("outside the floor" + at);
        } else if (info->layer == ItemLayer::AerialFurniture) {
            if (box.minPos.y < B || box.maxPos.y > kGrid)
                problem("outside the wall's height" + at);
            const bool alongX = box.minPos.x >= R && box.maxPos.x <= kGrid;
            const bool alongZ = box.minPos.z >= L && box.maxPos.z <= kGrid;
            bool onWall;
            // In this layout pieces hang on the far planes, where x or z equals kGrid; otherwise
            // they must start right at the near wall, at R or L. In a room with a right wall, a
            // direction 0 piece therefore needs a box starting at x = 1.
            if (walls.isImpossibleWall) {
                onWall = (direction == 0 && box.minPos.x == kGrid && alongZ) ||
                         (direction == 3 && box.minPos.z == kGrid && alongX);
            } else {
                onWall =
                    (direction == 0 && walls.isExistRightWall && box.minPos.x == R && alongZ) ||
                    (direction == 3 && walls.isExistLeftWall && box.minPos.z == L && alongX);
            }
            if (!onWall)
                problem("not hung on a wall of the layout" + at);
            // Looks at the anchor, not the box, so it can add a second message to the one above.
            if ((anchor.x == 0 && !walls.isExistRightWall) ||
                (anchor.z == 0 && !walls.isExistLeftWall))
                problem("hangs where the layout has no wall");
        } else {
            problem("its layer cannot be placed in a room");
            continue;
        }

        // Comparing with earlier pieces alone reports each overlapping pair once, under the later
        // piece.
        for (const Placed& other : placed) {
            if (IsCollision(box, other.box))
                problem("overlaps piece " + std::to_string(other.index) + " (item " +
                        std::to_string(other.itemId) + ")");
        }
        // Pieces with a wall or floor problem are still added, so overlaps with them are found;
        // those left by a continue above are not.
        placed.push_back({i, piece.item_id, box});
    }
    return problems;
}
