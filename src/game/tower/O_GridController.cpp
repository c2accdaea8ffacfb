/*
 * Builds a room from its record over several frames and converts between cells and world positions
 * for the pieces in it. Init and UpdateRoom clear the old pieces and hand the record to Loading, a
 * coroutine that sets the wall flags, creates the furniture, then the walls, and lastly the
 * shadow. A generation counter makes an older load stop when a newer one starts. In the edit room
 * OnCreate also lays out markers, which IsCollision, ControlActiveGridUnit and SetGridUnit
 * recolour from a piece's collider boxes. The wall flags must be set before the marker planes are
 * placed, because they decide where each plane lies.
 */
#include "game/tower/O_GridController.h"

#include <cmath>

#include "game/core/CoroutineHandler.h"
#include "game/core/EventManager.h"
#include "game/tower/O_Item.h"
#include "game/tower/O_Wall.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/weather/S_WeatherController.h"

using engine::Vector3;

namespace {

using Bus = VarnelLibrary::EventSystem::EventManager;

// Halves go to the even neighbour.
float RoundHalfEven(float v) {
    // The result follows the floating-point rounding mode, by default to nearest even: 2.5 becomes
    // 2 and 3.5 becomes 4, where std::round would give 3 and 4.
    return std::nearbyint(v);
}

} // namespace

void O_GridController::OnCreate() {
    // Must precede InitGridPos, which divides by gridCount through GetGridPos.
    gridCount = 15;
    InitGridPos();
    // In other rooms the three marker maps stay empty, so the later loops over them and the paint
    // calls do nothing.
    if (!isEditRoom)
        return;
    auto make = [this](const engine::PrefabFactory& prefab, engine::Transform* parent,
                       std::map<CellKey, engine::Ref<O_GridUnit>>& into, CellKey cell) {
        // A plane without a template gets no markers, and its map stays empty.
        if (!prefab)
            return;
        engine::GameObject* go = engine::Instantiate(prefab, parent ? parent : transform());
        go->transform()->SetPosition(
            GetGridPos({static_cast<float>(cell[0]), static_cast<float>(cell[1]),
                        static_cast<float>(cell[2])}));
        go->transform()->SetRotation(transform()->rotation());
        O_GridUnit* unit = go->GetComponent<O_GridUnit>();
        if (!unit)
            unit = go->AddComponent<O_GridUnit>();
        into[cell] = unit;
        unit->SetColor(GridUnitState::Inactive);
    };
    for (int i = 0; i < gridCount; ++i)
        for (int j = 0; j < gridCount; ++j) {
            // The axis a plane does not span is 0 in its keys: {x, 0, z} for the bottom, {x, y, 0}
            // for the left and {0, y, z} for the right. SetGridUnit looks cells up in the same
            // form. Keys such as {0, 0, 0} occur in all three planes, so each needs its own map.
            make(gridUnitBottomTemplate, gridUnitBottomParent.get(), gridUnitBottom, {i, 0, j});
            make(gridUnitLeftTemplate, gridUnitLeftParent.get(), gridUnitLeft, {i, j, 0});
            make(gridUnitRightTemplate, gridUnitRightParent.get(), gridUnitRight, {0, i, j});
        }
    SetShadowForLoad();
}

// Paired with OnDisable: a disabled room misses colour changes and takes the current weather
// colour at its next Init.
void O_GridController::OnEnable() {
    if (Bus* bus = Bus::Instance())
        bus->AddListener<EVENT_TYPE::CHANGE_SHADOW_COLOR>(this, &O_GridController::OnShadowColor);
}

void O_GridController::OnDisable() {
    if (Bus* bus = Bus::Instance())
        bus->RemoveListener<EVENT_TYPE::CHANGE_SHADOW_COLOR>(this,
                                                             &O_GridController::OnShadowColor);
}

void O_GridController::OnDestroy() {
    ++generation_; // a load still running makes nothing more of its record
    loading_ = false;
}

void O_GridController::OnShadowColor(EVENT_TYPE, engine::Object*, const engine::Color& color) {
    ChangeShadowColor(color);
}

// Unlike ChangeShadowColor, this begins with PostRender instead of recreating the shadow buffer,
// and it takes the colour from the weather. Without a projector it does nothing.
void O_GridController::SetShadowForLoad() {
    if (S_ProjectorController* p = links.projector.get()) {
        p->PostRender(this);
        p->ComputeShadowFrame(this);
        p->ChangeShadowColor(S_WeatherController::GetShadowColor(), this);
    }
}

void O_GridController::Init(const RoomData& roomData, bool isAdjustRotation,
                            std::function<void()> callback) {
    ClearRoomItem();
    SetShadowForLoad();
    // GetNowRoomData takes the grid and wall type from this copy; the furniture it reads back from
    // the live pieces.
    settingRoomData = roomData;
    StartLoading(roomData, isAdjustRotation, std::move(callback));
}

// Both render objects are stored first, because the Init called here passes the room to the
// projector at once. That call is virtual, so a derived room's own Init runs.
void O_GridController::Init(engine::ShadowTextureRenderer* renderer, engine::DrawTarget* target,
                            const RoomData& roomData) {
    shadowTextureRenderer = renderer;
    drawTargetObject = target;
    Init(roomData, true, nullptr);
}

void O_GridController::UpdateRoom(const RoomData& roomData, std::function<void()>) {
    ClearRoomItem();
    StartLoading(roomData, true, nullptr);
}

// The record is taken by value and moved on, since the load runs across frames and a caller's
// reference could be gone by then.
void O_GridController::StartLoading(RoomData roomData, bool isAdjustRotation,
                                    std::function<void()> callback) {
    const std::uint64_t generation = ++generation_; // stops the load before this one
    loading_ = true;
    CoroutineHandler::Start_Coroutine(
        Loading(this, std::move(roomData), isAdjustRotation, std::move(callback), generation));
}

// Static and started through CoroutineHandler, so it holds a Ref to the room rather than relying
// on this. A load that is replaced, or whose room is destroyed before the last check, returns
// without calling callback.
engine::Routine O_GridController::Loading(engine::Ref<O_GridController> self, RoomData roomData,
                                          bool isAdjustRotation, std::function<void()> callback,
                                          std::uint64_t generation) {
    // Each step first checks that the room still stands and no newer load replaced this one.
    const RoomWalls walls = RoomGridRules::WallsOf(roomData.wallType);
    // The flags are written before the first wait, so SetAspectGridInitPos and the pieces created
    // later see the new room's walls.
    self->isExistRightWall = walls.isExistRightWall;
    self->isExistLeftWall = walls.isExistLeftWall;
    self->isExistBottomWall = walls.isExistBottomWall;
    self->isImpossibleWall = walls.isImpossibleWall;
    self->SetAspectGridInitPos();
    if (self->isEditRoom)
        self->SetActiveCollider(roomData.wallType);
    // Hidden while the pieces appear one by one. A load that is replaced leaves it hidden, and the
    // newer load shows it at its own end.
    if (self->itemRendererObject)
        self->itemRendererObject->SetActive(false);
    const std::vector<C_ItemDynamicInfo> items = roomData.itemList;
    co_await engine::EndOfFrame{};
    if (!self || !self->Live(generation))
        co_return;
    self->InitGridPos();
    // One wait follows each piece, so a record of 4 pieces takes 1 + 4 + 1 + 1 = 7 end-of-frame
    // waits before the callback.
    for (const C_ItemDynamicInfo& itemData : items) {
        if (S_ItemCreateController* create = self->links.itemCreate.get())
            create->ItemCreate(itemData, self.get());
        co_await engine::EndOfFrame{};
        if (!self || !self->Live(generation))
            co_return;
    }
    if (S_ItemCreateController* create = self->links.itemCreate.get())
        create->WallCreate(roomData.wallType, self.get());
    co_await engine::EndOfFrame{};
    if (!self || !self->Live(generation))
        co_return;
    // The turn comes after all pieces and the wall are placed: grid.x 1 gives -90 degrees, 2 gives
    // -180 and 3 gives -270. An edit room is not turned here.
    if (!self->isEditRoom && isAdjustRotation)
        self->transform()->SetLocalEulerAngles({0, roomData.grid.x * -90.0f, 0});
    if (self->itemRendererObject)
        self->itemRendererObject->SetActive(true);
    co_await engine::EndOfFrame{};
    if (!self || !self->Live(generation))
        co_return;
    // The shadow is rebuilt one frame end after the renderers are shown and the turn is applied,
    // so it is computed from the finished room.
    if (S_ProjectorController* p = self->links.projector.get()) {
        p->RecreateShadowBuffer(self.get());
        p->ComputeShadowFrame(self.get());
        p->ChangeShadowColor(S_WeatherController::GetShadowColor(), self.get());
    }
    // Cleared before the callback, so that code run there sees isLoading() as false and may start
    // another load.
    self->loading_ = false;
    if (callback)
        callback();
    // The callback may have destroyed the room, so self is tested again; a load started by the
    // callback is caught by the generation check after the wait.
    if (self && self->isEditRoom) {
        co_await engine::EndOfFrame{};
        if (!self || !self->Live(generation))
            co_return;
        self->ControlActiveGridUnit(nullptr, false);
    }
    co_await engine::NextFrame{};
}

// Entries may be empty, hence the test. Clearing the list at once keeps the old pieces out of
// collision tests and snapshots even if their objects linger.
void O_GridController::ClearRoomItem() {
    for (const engine::Ref<O_Item>& item : itemList)
        if (item)
            engine::Destroy(item->gameObject());
    itemList.clear();
    if (wallObject) {
        engine::Destroy(wallObject->gameObject());
        wallObject = nullptr;
    }
}

// A missing pivot counts as the room's own origin.
Vector3 O_GridController::LocalOf(const engine::Transform* pivot) const {
    if (!pivot)
        return Vector3::zero();
    return transform()->InverseTransformPoint(pivot->position());
}

// Each axis is interpolated by itself in local space, from the centre pivot towards that axis's
// end pivot, and the result is then turned into a world point. With pivots at local 0 and 7.5,
// cell 1 gives 0.5, cell 16 gives 8 and cell -1 gives 0.
Vector3 O_GridController::GetGridPos(Vector3 grid) const {
    const Vector3 c = LocalOf(gridPivotCenter.get());
    const Vector3 ex = LocalOf(gridPivotEndX.get()), ey = LocalOf(gridPivotEndY.get()),
                  ez = LocalOf(gridPivotEndZ.get());
    const float n = static_cast<float>(gridCount);
    // Below 0 a coordinate clamps to the centre pivot; beyond 15 (wall pieces standing out of
    // the far faces of a closed block) it goes on past the end pivot.
    auto along = [n](float from, float to, float cell) {
        const float t = cell / n;
        return t <= 0 ? from : from + (to - from) * t;
    };
    const Vector3 local{along(c.x, ex.x, grid.x), along(c.y, ey.y, grid.y),
                        along(c.z, ez.z, grid.z)};
    return transform()->TransformPoint(local);
}

void O_GridController::InitGridPos() {
    // Measured in the room's own axes: a turned room keeps its cell size.
    const Vector3 a = transform()->InverseTransformPoint(GetGridPos({0, 0, 0}));
    const Vector3 b = transform()->InverseTransformPoint(GetGridPos({1, 0, 0}));
    // Only x is measured, so the one size stands for all three axes; GetGridCell relies on the end
    // pivots being equally far away on the positive side.
    gridPosUnit = std::fabs(b.x - a.x);
    // If the pivots coincide the reciprocal is 0, and GetGridCell answers cell 0 instead of
    // dividing by zero.
    gridPosUnitReciprocal = gridPosUnit > 0 ? 1 / gridPosUnit : 0;
}

// The inverse of GetGridPos inside the room: with cells of 0.5, a local offset of 1.3 is 2.6 cells
// and rounds to 3. Nothing is clamped, so points outside the room give negative cells or cells
// beyond 15.
Vector3 O_GridController::GetGridCell(Vector3 world) const {
    const Vector3 origin = transform()->InverseTransformPoint(GetGridPos({0, 0, 0}));
    const Vector3 local = transform()->InverseTransformPoint(world);
    const Vector3 d = (local - origin) * gridPosUnitReciprocal;
    return {RoundHalfEven(d.x), RoundHalfEven(d.y), RoundHalfEven(d.z)};
}

void O_GridController::AddFurnutureList(O_Item* item, bool isFirstLoad) {
    if (!item)
        return;
    // A piece already listed is left entirely alone: it is not added twice, nor is SetPos called
    // again.
    for (const auto& listed : itemList)
        if (listed.get() == item)
            return;
    itemList.emplace_back(item);
    item->SetPos(GetGridPos(item->NowGrid()), isFirstLoad);
}

// Takes the piece off the list without destroying it.
void O_GridController::RemoveFurnutureList(O_Item* item) {
    std::erase_if(itemList, [item](const engine::Ref<O_Item>& r) { return r.get() == item; });
}

void O_GridController::GetItemSetPos(Vector3 pos, O_Item* item, bool isFirstLoad) {
    if (item)
        item->SetPos(pos, isFirstLoad);
}

// With isCheckCollision the piece takes the new cell; without it, it goes back to the x and z it
// already had. Either way the stored y becomes 0 while the object is placed at height B(). With a
// floor, {4, 2, 6} is stored as {4, 0, 6} and placed at {4, 1, 6}.
void O_GridController::GetItemSetGridLocalPos(Vector3 pos, O_Item* item, bool isCheckCollision) {
    if (!item)
        return;
    item->transform()->SetPosition(GetGridPos(pos));
    if (isCheckCollision)
        item->SetNowGrid(pos);
    const Vector3 g = item->NowGrid();
    item->SetNowGrid({g.x, 0, g.z});
    item->transform()->SetPosition(GetGridPos({g.x, static_cast<float>(B()), g.z}));
}

// Tests one collider box of the piece, so a piece with several boxes needs a call for each. The
// markers are first painted as possible and turn impossible on a failure, so the call changes the
// display as well as answering.
bool O_GridController::IsCollision(O_Item* _item, int colliderIndex) {
    if (!_item)
        return false;
    ControlActiveGridUnit(_item, true);
    const Vector3 g = _item->NowGrid();
    // A wall piece in the x = 0 or z = 0 cells needs the wall on that side; this holds whatever
    // colliderIndex is.
    if (_item->layer == ItemLayer::AerialFurniture) {
        if ((g.x == 0 && !isExistRightWall) || (g.z == 0 && !isExistLeftWall)) {
            SetGridUnit(_item, GridUnitState::Impossible);
            return true;
        }
    } else if (_item->layer == ItemLayer::GroundFurniture) {
        if (!isExistBottomWall) {
            SetGridUnit(_item, GridUnitState::Impossible);
            return true;
        }
    }
    // An index with no box counts as no collision and leaves the markers as possible.
    if (colliderIndex < 0 || colliderIndex >= static_cast<int>(_item->nowGridCollider.size()))
        return false;
    const GridCollider& mine = _item->nowGridCollider[colliderIndex];
    for (const auto& other : itemList) {
        // The piece may itself be in the list and would otherwise collide with its own boxes.
        if (!other || other.get() == _item)
            continue;
        for (const GridCollider& box : other->nowGridCollider)
            if (RoomGridRules::IsCollision(mine, box)) {
                SetGridUnit(_item, GridUnitState::Impossible);
                return true;
            }
    }
    return false;
}

// Repaints all three planes, so nothing remains from the last piece. With isActive false, a null
// item or another layer, every marker is hidden. A room with isImpossibleWall shows both wall
// planes although it has no ordinary walls there.
void O_GridController::ControlActiveGridUnit(O_Item* item, bool isActive) {
    GridUnitShowType show = GridUnitShowType::Empty;
    if (isActive && item)
        show = item->layer == ItemLayer::GroundFurniture   ? GridUnitShowType::Ground
               : item->layer == ItemLayer::AerialFurniture ? GridUnitShowType::Wall
                                                           : GridUnitShowType::Empty;
    const bool wall = show == GridUnitShowType::Wall;
    for (auto& [cell, unit] : gridUnitBottom)
        if (unit)
            unit->SetColor(show == GridUnitShowType::Ground && isExistBottomWall
                               ? GridUnitState::General
                               : GridUnitState::Inactive);
    for (auto& [cell, unit] : gridUnitLeft)
        if (unit)
            unit->SetColor(wall && (isExistLeftWall || isImpossibleWall) ? GridUnitState::General
                                                                         : GridUnitState::Inactive);
    for (auto& [cell, unit] : gridUnitRight)
        if (unit)
            unit->SetColor(wall && (isExistRightWall || isImpossibleWall)
                               ? GridUnitState::General
                               : GridUnitState::Inactive);
    // Painted last, over the general colour, so the piece's own cells stand out.
    if (show != GridUnitShowType::Empty)
        SetGridUnit(item, GridUnitState::Possible);
}

// A box touches a face when its minimum equals R(), L() or B(): with a right wall that is x = 1,
// without one x = 0. The comparison is exact, so it relies on whole-number box coordinates.
void O_GridController::SetGridUnit(O_Item* item, GridUnitState state) {
    if (!item)
        return;
    const float r = static_cast<float>(R()), l = static_cast<float>(L()),
                b = static_cast<float>(B());
    for (const GridCollider& box : item->nowGridCollider) {
        if (item->layer == ItemLayer::GroundFurniture) {
            if (box.minPos.z == l)
                SetGridUnit(box.minPos, box.maxPos, state, Axis::Z);
            if (box.minPos.x == r)
                SetGridUnit(box.minPos, box.maxPos, state, Axis::X);
            // A ground piece shows its footprint on the floor whatever its height.
            SetGridUnit(box.minPos, box.maxPos, state, Axis::Y);
        } else if (item->layer == ItemLayer::AerialFurniture || item->layer == ItemLayer::Wall) {
            // In a room with isImpossibleWall the marker planes stand at 15, where
            // SetAspectGridInitPos puts them, so boxes starting there count as touching too.
            if (box.minPos.x == r || (isImpossibleWall && box.minPos.x == 15))
                SetGridUnit(box.minPos, box.maxPos, state, Axis::X);
            if (box.minPos.z == l || (isImpossibleWall && box.minPos.z == 15))
                SetGridUnit(box.minPos, box.maxPos, state, Axis::Z);
            // Boxes starting below 0 in x or z stand outside the room and leave no footprint.
            if (box.minPos.y == b && box.minPos.x >= 0 && box.minPos.z >= 0)
                SetGridUnit(box.minPos, box.maxPos, state, Axis::Y);
        }
    }
}

// The maximum is exclusive: a box from 2 to 4 paints cells 2 and 3. The axis names the coordinate
// the plane holds at 0.
void O_GridController::SetGridUnit(Vector3 min, Vector3 max, GridUnitState state, Axis axis) {
    const int x0 = static_cast<int>(min.x), x1 = static_cast<int>(max.x);
    const int y0 = static_cast<int>(min.y), y1 = static_cast<int>(max.y);
    const int z0 = static_cast<int>(min.z), z1 = static_cast<int>(max.z);
    auto paint = [state](std::map<CellKey, engine::Ref<O_GridUnit>>& plane, CellKey cell) {
        // Cells outside the plane have no marker, so a box that sticks out paints just the part
        // inside.
        auto it = plane.find(cell);
        if (it != plane.end() && it->second)
            it->second->SetColor(state);
    };
    switch (axis) {
    case Axis::Z:
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                paint(gridUnitLeft, {x, y, 0});
        break;
    case Axis::Y:
        for (int x = x0; x < x1; ++x)
            for (int z = z0; z < z1; ++z)
                paint(gridUnitBottom, {x, 0, z});
        break;
    case Axis::X:
        for (int z = z0; z < z1; ++z)
            for (int y = y0; y < y1; ++y)
                paint(gridUnitRight, {0, y, z});
        break;
    case Axis::NONE:
        break;
    }
}

// Moves the drawn planes to the wall surfaces while the map keys keep their 0. With a floor the
// bottom markers sit at cell height 1; with isImpossibleWall the side planes go to 15. It also
// hides every marker.
void O_GridController::SetAspectGridInitPos() {
    const float floorY = GetGridPos({0, static_cast<float>(B()), 0}).y;
    const float leftZ = GetGridPos({0, 0, isImpossibleWall ? 15.0f : static_cast<float>(L())}).z;
    const float rightX = GetGridPos({isImpossibleWall ? 15.0f : static_cast<float>(R()), 0, 0}).x;
    for (auto& [cell, unit] : gridUnitBottom)
        if (unit) {
            unit->SetPosY(floorY);
            unit->SetColor(GridUnitState::Inactive);
        }
    for (auto& [cell, unit] : gridUnitLeft)
        if (unit) {
            unit->SetPosZ(leftZ);
            unit->SetColor(GridUnitState::Inactive);
        }
    for (auto& [cell, unit] : gridUnitRight)
        if (unit) {
            unit->SetPosX(rightX);
            unit->SetColor(GridUnitState::Inactive);
        }
}

void O_GridController::SetActiveCollider(WallType t) {
    using W = WallType;
    // All five colliders are set on each call, so none stays on from the previous wall type.
    auto set = [](const engine::Ref<engine::GameObject>& go, bool on) {
        if (go)
            go->SetActive(on);
    };
    set(floorCollider,
        t == W::Bottom || t == W::LeftBottom || t == W::RightBottom || t == W::AllPossible);
    set(rightWallCollider,
        t == W::Right || t == W::LeftRight || t == W::RightBottom || t == W::AllPossible);
    set(leftWallCollider,
        t == W::Left || t == W::LeftRight || t == W::LeftBottom || t == W::AllPossible);
    set(impossibleLeftWallCollider, t == W::AllImpossible);
    set(impossibleRightWallCollider, t == W::AllImpossible);
}

RoomData O_GridController::GetNowRoomData() const {
    std::vector<C_ItemDynamicInfo> items;
    for (const auto& item : itemList)
        if (item) {
            // The record holds cell and direction as four floats: cell {3, 0, 5} with direction
            // value 2 becomes {3, 0, 5, 2}.
            const Vector3 g = item->NowGrid();
            items.emplace_back(
                item->id,
                std::vector<float>{g.x, g.y, g.z, static_cast<float>(item->nowDirection)});
        }
    return RoomData(settingRoomData.grid, std::move(items), settingRoomData.wallType);
}

// The buffer is recreated before the frame is computed into it, and the colour is applied last.
void O_GridController::ChangeShadowColor(engine::Color shadowColor) {
    if (S_ProjectorController* p = links.projector.get()) {
        p->RecreateShadowBuffer(this);
        p->ComputeShadowFrame(this);
        p->ChangeShadowColor(shadowColor, this);
    }
}

// Starts no load: isLoading() does not change and the callback is not called. The turn is applied
// whatever isAdjustRotation says.
void O_GridController_Creating::Init(const RoomData& roomData, bool, std::function<void()>) {
    SetShadowForLoad();
    settingRoomData = roomData;
    if (!isEditRoom)
        transform()->SetLocalEulerAngles({0, roomData.grid.x * -90.0f, 0});
}
