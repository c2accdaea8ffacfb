#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/core/data/WallType.h"

class C_ItemStaticInfo;
class RoomData;

// A footprint box in room cells. It covers [minPos, maxPos) on each axis; equal
// ends on an axis give it zero thickness there.
struct GridCollider {
    engine::Vector3 minPos;
    engine::Vector3 maxPos;
    bool isGround = false; // floor furniture

    GridCollider() = default;
    GridCollider(engine::Vector3 _minPos, engine::Vector3 _maxPos, bool _isGround)
        : minPos(_minPos), maxPos(_maxPos), isGround(_isGround) {}
};

// Which of its walls a room layout has. The floor is the plane y = 0, the right wall
// x = 0 and the left wall z = 0; an existing one fills the first cell layer of its
// axis. The AllImpossible layout hangs wall furniture on the far faces x = 15, z = 15.
struct RoomWalls {
    bool isExistRightWall = false;
    bool isExistLeftWall = false;
    bool isExistBottomWall = false;
    bool isImpossibleWall = false;
};

// A piece's extent about its anchor cell for one direction: the box is
// [anchor - localCenter, anchor - localCenter + extent), and localCenterReverse is
// the reach from the anchor to the upper corner.
struct ItemFootprint {
    engine::Vector3 localCenter;
    engine::Vector3 localCenterReverse;
    engine::Vector3 extent;
};

// The placement rules of the room grid, free of scene objects so that the room
// editor and the data checks share one implementation.
class RoomGridRules {
public:
    enum class Axis { X = 0, Y = 1, Z = 2, NONE = 3 };

    static RoomWalls WallsOf(WallType wallType);

    // Nothing for a direction outside 0 to 3.
    static std::optional<ItemFootprint> Footprint(engine::Vector3 size, int direction);
    static GridCollider Box(engine::Vector3 anchor, const ItemFootprint& footprint, bool isGround);

    // Whether two boxes overlap. A zero-thickness wall frame (at x = 0 or z = 0)
    // counts touching along its thin axis; two flat boxes at one height are tested on
    // x and z only; otherwise boxes must overlap strictly on all three axes.
    static bool IsCollision(const GridCollider& collider1, const GridCollider& collider2);
    static bool IsFrame(const GridCollider& collider, Axis axis);
    static bool IsCollisionAxis(const GridCollider& collider1, const GridCollider& collider2,
                                Axis axis, bool isConsiderZeroThickness);

    // Everything that keeps a room record from standing as stored: unknown items,
    // places the editor cannot produce (off the grid, off its wall, floor pieces not on
    // the floor), pieces without their wall or floor, and overlapping pieces. Empty
    // when every piece fits.
    using ItemLookup = std::function<const C_ItemStaticInfo*(int itemId)>;
    static std::vector<std::string> FindPlacementProblems(const RoomData& room,
                                                          const ItemLookup& items);
};
