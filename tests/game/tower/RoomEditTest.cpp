#include <gtest/gtest.h>

#include "TowerTestScene.h"
#include "engine/render/SelectableObject.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"

using namespace towertest;
using engine::Vector3;

namespace {

// Ids of the sheet used below: 1 stool 1x1x1 floor, 207 bookcase 3x2x1 floor, 5 shelf 1x1x2
// wall, 202 table 3x1x2 floor.
constexpr int kStool = 1, kBookcase = 207, kShelf = 5, kTable = 202;

std::map<GridUnitState, int>
Count(const std::map<O_GridController::CellKey, engine::Ref<O_GridUnit>>& plane) {
    std::map<GridUnitState, int> n;
    for (const auto& [cell, unit] : plane)
        if (unit)
            ++n[unit->state()];
    return n;
}

struct EditRoom : TowerScene {
    O_GridController* room = TowerScene::Room(true);
    O_Item* Load(WallType type, std::vector<C_ItemDynamicInfo> pieces) {
        EXPECT_TRUE(TowerScene::Load(room, RoomData({0, 0}, std::move(pieces), type)));
        return room->itemList.empty() ? nullptr : room->itemList.back().get();
    }
    O_Item* Item(std::size_t i) { return room->itemList[i].get(); }
};

} // namespace

TEST(EditRoomGrid, MarkersShowOnTheSurfacesAPieceMayUse) {
    EditRoom s;
    ASSERT_EQ(s.room->gridUnitBottom.size(), 225u);
    ASSERT_EQ(s.room->gridUnitLeft.size(), 225u);
    ASSERT_EQ(s.room->gridUnitRight.size(), 225u);
    struct Case {
        const char* what;
        WallType type;
        int item;
        C_ItemDynamicInfo at;
        int floor, left, right; // markers shown on each plane
        int possible;           // of them, under the footprint
    };
    const Case cases[] = {
        {"a floor piece in a Bottom room", WallType::Bottom, kTable, Piece(kTable, 7, 0, 7, 0), 225,
         0, 0, 6},
        {"a wall piece in a Bottom room", WallType::Bottom, kShelf, Piece(kShelf, 5, 3, 5, 0), 0, 0,
         0, 0},
        {"a wall piece in a closed block uses both far faces", WallType::AllImpossible, kShelf,
         Piece(kShelf, 15, 3, 7, 0), 0, 225, 225, 2},
    };
    for (const Case& c : cases) {
        O_Item* item = s.Load(c.type, {c.at});
        ASSERT_TRUE(item) << c.what;
        s.room->ControlActiveGridUnit(item, true);
        auto f = Count(s.room->gridUnitBottom), l = Count(s.room->gridUnitLeft),
             r = Count(s.room->gridUnitRight);
        EXPECT_EQ(225 - f[GridUnitState::Inactive], c.floor) << c.what;
        EXPECT_EQ(225 - l[GridUnitState::Inactive], c.left) << c.what;
        EXPECT_EQ(225 - r[GridUnitState::Inactive], c.right) << c.what;
        EXPECT_EQ(f[GridUnitState::Possible] + l[GridUnitState::Possible] +
                      r[GridUnitState::Possible],
                  c.possible)
            << c.what;
        s.room->ControlActiveGridUnit(nullptr, false);
        EXPECT_EQ(Count(s.room->gridUnitBottom)[GridUnitState::Inactive], 225) << c.what;
    }
}

TEST(EditRoomGrid, CollisionsAndTheSnapshot) {
    EditRoom s;
    // Two tables touching along x do not collide; overlapping by one cell does.
    s.Load(WallType::AllPossible, {Piece(kTable, 2, 0, 5, 0), Piece(kTable, 5, 0, 5, 0)});
    EXPECT_FALSE(s.room->IsCollision(s.Item(1), 0));
    s.room->GetItemSetGridLocalPos({4, 0, 5}, s.Item(1), true);
    EXPECT_TRUE(s.room->IsCollision(s.Item(1), 0));
    EXPECT_EQ(Count(s.room->gridUnitBottom)[GridUnitState::Impossible], 6);

    // A wall piece at x 0 with no right wall collides at once, whatever stands there.
    O_Item* shelf = s.Load(WallType::LeftBottom, {Piece(kShelf, 0, 3, 7, 0)});
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->NowGrid().x, 0) << "in a room without right wall nothing snaps it";
    EXPECT_TRUE(s.room->IsCollision(shelf, 0));

    // A floor piece one cell high under a wall piece hung at the floor layer's height: their
    // boxes only touch (the floor piece's box starts at y 0, the hung one's at y 1), so they
    // do not collide, although the floor piece, standing on the floor, is drawn up to y 2.
    s.Load(WallType::AllPossible, {Piece(kStool, 1, 0, 7, 0), Piece(kShelf, 1, 1, 7, 0)});
    ASSERT_EQ(s.room->itemList.size(), 2u);
    EXPECT_EQ(s.Item(1)->NowGrid(), Vector3(1, 1, 7));
    EXPECT_FALSE(s.room->IsCollision(s.Item(0), 0));
    EXPECT_FALSE(s.room->IsCollision(s.Item(1), 0));
    Vector3 lo, hi;
    ASSERT_TRUE(MeshBounds(s.Item(0)->gameObject(), lo, hi));
    EXPECT_FLOAT_EQ(hi.y, 2);

    // The snapshot: one entry per piece in list order, with the loaded room's grid and walls.
    s.Load(WallType::AllPossible, {Piece(kStool, 3, 0, 3, 0), Piece(kTable, 8, 0, 8, 2)});
    s.room->settingRoomData.grid = {2, 4};
    const RoomData snap = s.room->GetNowRoomData();
    EXPECT_EQ(snap.grid, engine::Vector2(2, 4));
    EXPECT_EQ(snap.wallType, WallType::AllPossible);
    EXPECT_EQ(snap.itemList, (std::vector<C_ItemDynamicInfo>{Piece(kStool, 3, 0, 3, 0),
                                                             Piece(kTable, 8, 0, 8, 2)}));
}

TEST(PlacedFurniture, PlacementAndTurningCases) {
    EditRoom s;
    struct Step {
        enum Kind { Turn, TurnTo, DragTo } kind;
        Vector3 arg; // TurnTo: x = direction; DragTo: the cell dragged to
    };
    struct Case {
        const char* what;
        WallType type;
        C_ItemDynamicInfo start;
        std::vector<Step> steps;
        Vector3 cell;
        int direction;
    };
    const Case cases[] = {
        {"a 1x1 floor piece turned four times ends on its first cell",
         WallType::AllPossible,
         Piece(kStool, 5, 0, 5, 0),
         {{Step::Turn, {}}, {Step::Turn, {}}, {Step::Turn, {}}, {Step::Turn, {}}},
         {5, 0, 5},
         0},
        {"a 3x1 piece against the left wall turned to direction 1 moves to z = 3",
         WallType::AllPossible,
         Piece(kBookcase, 6, 0, 1, 0),
         {{Step::Turn, {}}},
         {6, 0, 3},
         1},
        {"a wall piece dragged from the right wall to the left turns to 3 and snaps",
         WallType::AllPossible,
         Piece(kShelf, 1, 3, 7, 0),
         {{Step::DragTo, {9, 4, 0}}},
         {9, 4, 1}, // z = c.z + 1, c.z being 0 in direction 3
         3},
        {"with only a left wall a drag near the corner whose x is not above z keeps its turn",
         WallType::Left,
         Piece(kShelf, 3, 3, 1, 3),
         {{Step::DragTo, {0, 3, 4}}},
         {1, 3, 4}, // x = c.x + R, no snap onto the missing right wall
         3},
        {"a floor piece dragged past the right wall stops at c.x + R",
         WallType::AllPossible,
         Piece(kTable, 7, 0, 7, 0),
         {{Step::DragTo, {-3, 0, 7}}},
         {2, 0, 7},
         0},
        {"dragged past the open far side it stops at 15 - r.x",
         WallType::AllPossible,
         Piece(kTable, 7, 0, 7, 0),
         {{Step::DragTo, {20, 0, 7}}},
         {13, 0, 7},
         0},
        {"likewise on z with the left wall",
         WallType::AllPossible,
         Piece(kTable, 7, 0, 7, 0),
         {{Step::DragTo, {7, 0, 0}}, {Step::DragTo, {7, 0, 30}}},
         {7, 0, 14},
         0},
        {"a stored piece in direction 2 turns without moving",
         WallType::AllPossible,
         Piece(kTable, 7, 0, 7, 2),
         {},
         {7, 0, 7},
         2},
    };
    for (const Case& c : cases) {
        O_Item* item = s.Load(c.type, {c.start});
        ASSERT_TRUE(item) << c.what;
        auto* piece = static_cast<O_Item_Furniture*>(item);
        // The cells a 1x1 piece covers must stay the same through every turn.
        const GridCollider first = piece->nowGridCollider[0];
        for (const Step& step : c.steps) {
            if (step.kind == Step::Turn) {
                piece->SetNowDirection(-1);
                if (piece->objectSize.x == 1 && piece->objectSize.z == 1) {
                    EXPECT_EQ(piece->nowGridCollider[0].minPos, first.minPos) << c.what;
                    EXPECT_EQ(piece->nowGridCollider[0].maxPos, first.maxPos) << c.what;
                }
            } else {
                s.room->GetItemSetPos(s.room->GetGridPos(step.arg), piece, false);
            }
        }
        EXPECT_EQ(piece->NowGrid(), c.cell) << c.what;
        EXPECT_EQ(piece->nowDirection, c.direction) << c.what;
        const Vector3 e = piece->transform()->localEulerAngles();
        EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), 90.0f * c.direction, 0.01f) << c.what;
    }
}

namespace {

struct SelectLog : engine::Component {
    std::vector<bool> posted;
    void On(EVENT_TYPE, engine::Object*, const bool& shown) { posted.push_back(shown); }
};

} // namespace

TEST(PlacedFurniture, SelectionRaisesTheLayerSwitchesTheStateAndColoursTheOutline) {
    EditRoom s;
    S_LoadingPanelController* cover = S_LoadingPanelController::Create();
    auto* selector = engine::GameObject::Create("Touch")->AddComponent<engine::TapSelector>();
    s.move->touchSelect = selector;
    s.Step(3); // the input state's first state
    s.Load(WallType::AllPossible, {Piece(kTable, 4, 0, 4, 0), Piece(kTable, 9, 0, 9, 0)});
    SelectLog& log = *engine::GameObject::Create("Log")->AddComponent<SelectLog>();
    auto* bus = VarnelLibrary::EventSystem::EventManager::Instance();
    bus->AddListener<EVENT_TYPE::CONTROL_ACTIVE_SELECTED_UI>(&log, &SelectLog::On);
    O_Item* first = s.Item(0);
    const int selectable = engine::LayerMask::NameToLayer("SelectableFurniture");
    const int selected = engine::LayerMask::NameToLayer("SelectedFurniture");
    EXPECT_EQ(first->gameObject()->layer(), selectable);
    // The first selection of an item kind in a run waits three frames under the cover.
    selector->Select(first->GetComponent<engine::SelectableObject>(), nullptr);
    EXPECT_EQ(first->gameObject()->layer(), selected);
    EXPECT_FALSE(first->outline);
    EXPECT_TRUE(cover->IsCoverWanted());
    s.Step(4);
    EXPECT_FALSE(cover->IsCoverWanted());
    ASSERT_TRUE(first->outline);
    EXPECT_EQ(s.move->nowSelectItem.get(), first);
    EXPECT_EQ(s.move->nowItemLayer, ItemLayer::GroundFurniture);
    EXPECT_EQ(s.input->nowInputState, InputState::SELECTED_FURNITURE);
    EXPECT_EQ(first->outline->mode, engine::MeshOutline::Mode::OutlineAndSilhouette);
    EXPECT_TRUE(first->outline->enabled());
    EXPECT_EQ(first->outline->outlineColor, engine::Color(0, 1, 0, 1)) << "free: green";
    for (engine::Transform* child : first->transform()->children())
        EXPECT_EQ(child->gameObject()->layer(), 0) << "only the root changes layer";
    // Moved onto the other table: red once the end-of-frame test ran.
    s.room->GetItemSetGridLocalPos({8, 0, 9}, first, true);
    s.Step();
    EXPECT_EQ(first->outline->outlineColor, engine::Color(1, 0, 0, 1));
    // Selecting the other piece (same kind: no cover) deselects the first one first.
    O_Item* second = s.Item(1);
    selector->Select(second->GetComponent<engine::SelectableObject>(), nullptr);
    EXPECT_EQ(first->gameObject()->layer(), selectable);
    EXPECT_FALSE(first->outline->enabled());
    EXPECT_EQ(second->gameObject()->layer(), selected);
    EXPECT_TRUE(second->outline) << "later selections need no cover";
    EXPECT_FALSE(cover->IsCoverWanted());
    EXPECT_EQ(s.move->nowSelectItem.get(), second);
    selector->Deselect();
    EXPECT_EQ(s.move->nowSelectItem.get(), nullptr);
    EXPECT_EQ(s.move->nowItemLayer, ItemLayer::EMPTY);
    EXPECT_EQ(s.input->nowInputState, InputState::EDIT_ROOM);
    EXPECT_EQ(log.posted, (std::vector<bool>{true, false, true, false}));
    bus->RemoveListener<EVENT_TYPE::CONTROL_ACTIVE_SELECTED_UI>(&log, &SelectLog::On);
}

TEST(PlacedFurniture, APieceDestroyedBeforeItsColourTestIsLeftAlone) {
    EditRoom s;
    O_Item* item = s.Load(WallType::AllPossible, {Piece(kTable, 4, 0, 4, 0)});
    ASSERT_TRUE(item);
    s.room->GetItemSetGridLocalPos({6, 0, 6}, item, true); // the test is due at the frame's end
    s.room->RemoveFurnutureList(item);
    engine::DestroyImmediate(item->gameObject());
    s.Step(3);
    EXPECT_TRUE(s.room->itemList.empty());
}
