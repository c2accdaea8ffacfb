/*
 * Keeps a piece of furniture inside its room, and its footprint box in step with its anchor cell
 * and direction. A drag enters through SetPos, which limits the cell to the room and then sets the
 * transform and the cell; a turn enters through SetNowDirection, which works out the centres and
 * the box again. Both centres derive from objectSize and nowDirection, so they go stale when
 * either changes.
 */
#include "game/tower/O_Item.h"

#include <algorithm>

#include "game/tower/O_GridController.h"
#include "game/tower/S_ProjectorController.h"

using engine::Vector3;

namespace {

constexpr float kLast = 15; // the far side of a room, in cells

// Below the lower bound gives the lower bound, otherwise at most the upper bound.
float Clamp(float v, float lo, float hi) {
    // The lower bound is tested first, so crossed bounds still give a defined result: with lo 5
    // and hi 3, 4 gives 5 and 6 gives 3.
    return v < lo ? lo : std::min(v, hi);
}

} // namespace

void O_Item_Furniture::SetUpFootprint(bool ground) {
    nowGridCollider.assign(1, GridCollider{});
    isGround = ground;
    SetNowLocalCenter();
    SetNowGridCollider(nowGridPos);
}

void O_Item_Furniture::Init(O_GridController* grid, const C_ItemDynamicInfo& itemData) {
    O_Item::Init(grid, itemData);
    nowGridCollider.assign(1, GridCollider{});
    const auto& c = itemData.coordinates;
    // Written straight to the field, not through SetNowGrid, so this step plays no move sound; a
    // coordinate the record lacks counts as 0.
    nowGridPos = {c.size() > 0 ? c[0] : 0, c.size() > 1 ? c[1] : 0, c.size() > 2 ? c[2] : 0};
    if (layer == ItemLayer::AerialFurniture || layer == ItemLayer::GroundFurniture)
        isGround = layer == ItemLayer::GroundFurniture;
    SetNowDirection(c.size() > 3 ? static_cast<int>(c[3]) : 0);
    // SetNowDirection returns early for a stored direction of 0, the value a new piece already
    // has, so the centres and the box are worked out here in any case.
    SetNowLocalCenter();
    SetNowGridCollider(nowGridPos);
}

void O_Item_Furniture::SetNowLocalCenter() {
    if (const auto fp = RoomGridRules::Footprint(objectSize, nowDirection)) {
        nowLocalCenter = fp->localCenter;
        nowLocalCenter_Reverse = fp->localCenterReverse;
    }
}

void O_Item_Furniture::SetNowGridCollider(Vector3 _pos) {
    const auto fp = RoomGridRules::Footprint(objectSize, nowDirection);
    const GridCollider box =
        fp ? RoomGridRules::Box(_pos, *fp, isGround) : GridCollider({0, 0, 0}, {0, 0, 0}, isGround);
    if (nowGridCollider.empty())
        nowGridCollider.push_back(box);
    else
        nowGridCollider[0] = box;
}

void O_Item_Furniture::SetGridPos(Vector3 _nextPos) {
    if (S_ProjectorController* p = Links().projector.get())
        p->ComputeShadowFrame(gridController.get());
    SetNowGridCollider(_nextPos);
    SetMoveMaterial();
}

void O_Item_Furniture::CheckSetMoveMaterial() {
    if (!gridController)
        return;
    const bool collides = gridController->IsCollision(this, 0);
    SetMoveMaterial(!collides);
    if (const auto& setButton = gridController->controlActiveItemSetButton)
        setButton(!collides);
}

void O_Item_Furniture::SetNowDirection(int _dirention) {
    if (_dirention == nowDirection)
        return;
    // A negative value means one quarter turn on, and a result past 3 wraps to 0: from 3, -1 gives
    // 4 and so 0.
    int next = _dirention < 0 ? nowDirection + 1 : _dirention;
    if (next > 3)
        next = 0;
    nowDirection = next;
    transform()->SetLocalEulerAngles({0, 90.0f * nowDirection, 0});
    O_GridController* grid = gridController.get();
    if (_dirention == -1 && objectSize.x == 1 && objectSize.z == 1 && grid) {
        // The model turns about its corner; moving the anchor keeps it on its cell.
        static const Vector3 kShift[4] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
        // The index is the new direction, so a turn from 0 to 1 moves the anchor by +1 in z; four
        // turns add up to no shift.
        grid->GetItemSetGridLocalPos(nowGridPos + kShift[nowDirection], this, true);
    }
    SetNowLocalCenter();
    // A turn can swap the sides of a long piece and push it past the room's edge, so the anchor is
    // moved back one axis at a time. With r 0 and a centre x of 2, an anchor at x 1 gives -1,
    // below 0, and goes to 2.
    if (isGround && grid) {
        const float r = static_cast<float>(grid->R()), l = static_cast<float>(grid->L());
        Vector3 g = nowGridPos;
        if (g.x - nowLocalCenter.x < r)
            grid->GetItemSetGridLocalPos({nowLocalCenter.x + r, g.y, g.z}, this, true);
        else if (nowLocalCenter_Reverse.x > kLast - g.x)
            grid->GetItemSetGridLocalPos({kLast - nowLocalCenter_Reverse.x, g.y, g.z}, this, true);
        // Read again because the x step may have moved the anchor, and the z step has to carry the
        // new x along.
        g = nowGridPos;
        if (g.z - nowLocalCenter.z < l)
            grid->GetItemSetGridLocalPos({g.x, g.y, nowLocalCenter.z + l}, this, true);
        else if (nowLocalCenter_Reverse.z > kLast - g.z)
            grid->GetItemSetGridLocalPos({g.x, g.y, kLast - nowLocalCenter_Reverse.z}, this, true);
    }
    SetNowGridCollider(nowGridPos);
    SetMoveMaterial();
}

void O_Item_Furniture::SetOutlineType() {
    if (outline)
        outline->mode = engine::MeshOutline::Mode::OutlineAndSilhouette;
}

void O_Item_Furniture_GroundFurniture::Init(O_GridController* grid, int _id, Vector3 nowGid) {
    O_Item::Init(grid, _id, nowGid);
    SetUpFootprint(true);
}

void O_Item_Furniture_GroundFurniture::SetPos(Vector3 pos, bool) {
    O_GridController* grid = gridController.get();
    if (!grid)
        return;
    const Vector3 cell = grid->GetGridCell(pos);
    const float r = static_cast<float>(grid->R()), l = static_cast<float>(grid->L());
    // With r 0 and both centres at 1, x stays within 1 to 14: cell 0 gives 1 and cell 15 gives 14.
    const float x = cell.x < nowLocalCenter.x + r
                        ? nowLocalCenter.x + r
                        : std::min(cell.x, kLast - nowLocalCenter_Reverse.x);
    const float z = cell.z < nowLocalCenter.z + l
                        ? nowLocalCenter.z + l
                        : std::min(cell.z, kLast - nowLocalCenter_Reverse.z);
    transform()->SetPosition(grid->GetGridPos({x, static_cast<float>(grid->B()), z}));
    SetNowGrid({x, 0, z});
}

void O_Item_Furniture_AerialFurniture::Init(O_GridController* grid, int _id, Vector3 nowGid) {
    O_Item::Init(grid, _id, nowGid);
    SetUpFootprint(false);
}

void O_Item_Furniture_AerialFurniture::SetPos(Vector3 pos, bool) {
    O_GridController* grid = gridController.get();
    if (!grid)
        return;
    const Vector3 cell = grid->GetGridCell(pos);
    const float o = cell.x, f = cell.y, q = cell.z;
    const float r = static_cast<float>(grid->R()), l = static_cast<float>(grid->L()),
                b = static_cast<float>(grid->B());
    // The top of the piece sets the upper limit: a piece 2 high goes no further up than 13.
    const float y =
        f < nowLocalCenter.y + b ? nowLocalCenter.y + b : std::min(f, kLast - objectSize.y);
    float x = 0, z = 0;
    if (grid->isImpossibleWall) {
        // Copied because SetNowDirection overwrites both members, while the offset added after the
        // turn uses the value from before it.
        const Vector3 c = nowLocalCenter, rev = nowLocalCenter_Reverse; // before the turn
        if (o < q) {
            x = Clamp(o, c.x + r, kLast - rev.x);
            SetNowDirection(3);
            z = std::min(q, kLast) + c.z;
        } else {
            z = Clamp(q, c.z + l, kLast - rev.z);
            SetNowDirection(0);
            x = std::min(o, kLast) + c.x;
        }
    } else if (o > q) {
        x = Clamp(o, nowLocalCenter.x + r, kLast - nowLocalCenter_Reverse.x);
        z = std::max(q, nowLocalCenter.z + l);
        // With this wall present the piece turns to 3 and z is pinned to the lower limit, read
        // again because the turn may have changed the centre. Without it the direction stays and z
        // is only kept from falling below that limit.
        if (grid->isExistLeftWall) {
            SetNowDirection(3);
            z = nowLocalCenter.z + l;
        }
    } else {
        z = Clamp(q, nowLocalCenter.z + l, kLast - nowLocalCenter_Reverse.z);
        x = std::max(o, nowLocalCenter.x + r);
        if (grid->isExistRightWall) {
            SetNowDirection(0);
            x = nowLocalCenter.x + r;
        }
    }
    transform()->SetPosition(grid->GetGridPos({x, y, z}));
    SetNowGrid({x, y, z});
}
