// The room editor without a lobby: where new pieces start, what a create, a removal and a clear
// post, and how the furniture list's copy of the counts follows them through its filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TowerTestScene.h"
#include "engine/render/SelectableObject.h"
#include "game/core/EventManager.h"
#include "game/core/VarList.h"
#include "game/tower/edit/UI_ElementController_Item.h"

using namespace towertest;
using Bus = VarnelLibrary::EventSystem::EventManager;

namespace {

// 1 stool 1x1x1 floor, 5 shelf 1x1x2 wall, 202 table 3x1x2 floor.
constexpr int kStool = 1, kShelf = 5, kTable = 202;

// The CREATE and REMOVE events in the order they were posted: +id for a create, -id a removal.
struct RoomEvents : engine::Component {
    std::vector<int> heard;
    void OnCreate(EVENT_TYPE, engine::Object*, const int& id) { heard.push_back(id); }
    void OnRemove(EVENT_TYPE, engine::Object*, const int& id) { heard.push_back(-id); }
    // The component must be awake before the first tap, because an event posted earlier never
    // reaches heard.
    void Awake() override {
        Bus::Instance()->AddListener<EVENT_TYPE::CREATE_ITEM_IN_ROOM>(this, &RoomEvents::OnCreate);
        Bus::Instance()->AddListener<EVENT_TYPE::REMOVE_ITEM_IN_ROOM>(this, &RoomEvents::OnRemove);
    }
    // Takes back both registrations made in Awake. The bus pointer is checked first, so a teardown
    // in which the bus has already gone is not a crash.
    void OnDestroy() override {
        if (Bus* bus = Bus::Instance()) {
            bus->RemoveListener<EVENT_TYPE::CREATE_ITEM_IN_ROOM>(this, &RoomEvents::OnCreate);
            bus->RemoveListener<EVENT_TYPE::REMOVE_ITEM_IN_ROOM>(this, &RoomEvents::OnRemove);
        }
    }
};

struct Editor : TowerScene {
    // The TowerScene base is constructed before this initialiser runs, so the room is created in a
    // scene that already exists.
    O_GridController* room = TowerScene::Room(true);
    engine::TapSelector* select = nullptr;
    RoomEvents* events = nullptr;
    UI_Element_Item* cell = nullptr;

    // Wires the list cell, the create controller and the move controller to one room and one tap
    // selector. The create controller also needs the move controller, since a create replaces the
    // piece that is held there. The three frames let the new components settle before a test loads
    // a layout.
    Editor() {
        engine::GameObject* go = engine::GameObject::Create("Touch");
        select = go->AddComponent<engine::TapSelector>();
        events = go->AddComponent<RoomEvents>();
        cell = engine::GameObject::Create("Cell")->AddComponent<UI_Element_Item>();
        cell->itemCreate = create;
        create->editRoom = room;
        create->touchSelect = select;
        create->itemMove = move;
        move->touchSelect = select;
        input->SetNowGridController(room);
        Step(3);
    }
    // Loads a layout and then forgets whatever was heard up to that point, so a test sees only the
    // events of its own actions. A failed load leaves this function before the clear, but the
    // calling test still goes on.
    void Open(WallType type, std::vector<C_ItemDynamicInfo> pieces = {}) {
        ASSERT_TRUE(Load(room, RoomData({0, 0}, std::move(pieces), type)));
        events->heard.clear();
    }
    // A tap on the item's cell in the list, as the player takes a piece.
    O_Item* Take(int id) {
        cell->SetData(&Info(id), 1);
        // The length before the tap tells a new event from an old one with the same id. The last
        // event is the one compared, because a create that replaces a held piece posts the removal
        // first: -202, then 1.
        const std::size_t heard = events->heard.size();
        cell->ClickThumbnail();
        const bool created =
            !events->heard.empty() && events->heard.size() > heard && events->heard.back() == id;
        // A created piece is appended to itemList, so the last entry is the new one. Null means
        // that the tap created nothing, and no frame has passed by then in either case.
        return created ? room->itemList.back().get() : nullptr;
    }
};

} // namespace

// Each row pairs a layout with a floor or a wall piece and names the surface it must start on. One
// editor serves all rows, so every row reloads the room and ends with nothing held.
TEST(RoomEditor, ANewPieceStartsOnTheSurfaceItsLayoutOffers) {
    Editor s;
    enum class Where { RightWall, LeftWall, FarFace, Floor, None };
    struct Case {
        WallType type;
        int item;
        Where where;
    };
    // With both walls present the shelf takes the right one, and the left wall is used only when
    // the right is missing. The stool needs a floor and never falls back to a wall, while the
    // closed block takes the shelf but not the stool.
    const Case cases[] = {
        {WallType::AllPossible, kShelf, Where::RightWall},
        {WallType::RightBottom, kShelf, Where::RightWall},
        {WallType::LeftRight, kShelf, Where::RightWall},
        {WallType::Right, kShelf, Where::RightWall},
        {WallType::LeftBottom, kShelf, Where::LeftWall},
        {WallType::Left, kShelf, Where::LeftWall},
        {WallType::AllImpossible, kShelf, Where::FarFace},
        {WallType::Bottom, kShelf, Where::None},
        {WallType::EmptyWall, kShelf, Where::None},
        {WallType::AllPossible, kStool, Where::Floor},
        {WallType::LeftBottom, kStool, Where::Floor},
        {WallType::RightBottom, kStool, Where::Floor},
        {WallType::Bottom, kStool, Where::Floor},
        {WallType::LeftRight, kStool, Where::None},
        {WallType::Left, kStool, Where::None},
        {WallType::AllImpossible, kStool, Where::None},
        {WallType::EmptyWall, kStool, Where::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(WallTypeName(c.type)) + " item " + std::to_string(c.item));
        s.Open(c.type);
        O_Item* piece = s.Take(c.item);
        // Selection follows the create by a frame, so the check of nowSelectItem below would come
        // too early without these steps.
        s.Step(6);
        if (c.where == Where::None) {
            EXPECT_EQ(piece, nullptr);
            EXPECT_TRUE(s.room->itemList.empty());
            EXPECT_TRUE(s.events->heard.empty()) << "no piece, no event: the count stays";
            continue;
        }
        // Stops the whole test on a missing piece, since everything below dereferences it.
        ASSERT_NE(piece, nullptr);
        // The exact list also shows that no removal was posted, so nothing was still held from the
        // row before.
        EXPECT_EQ(s.events->heard, std::vector<int>{c.item});
        EXPECT_EQ(s.move->nowSelectItem.get(), piece) << "selected a frame later";
        const Vector3 g = piece->NowGrid();
        // The cast is unchecked; it holds because both items in the table are furniture. It is
        // needed to reach nowLocalCenter.
        auto* f = static_cast<O_Item_Furniture*>(piece);
        switch (c.where) {
        // The low edge of a piece lies at its cell minus the local centre, so this puts that edge
        // at x 1, next to the wall's own cells at x 0. The shelf is one cell deep in x, which
        // makes its cell x 1.
        case Where::RightWall: // against the right wall (x = 0), direction 0
            EXPECT_EQ(piece->nowDirection, 0);
            EXPECT_FLOAT_EQ(g.x, f->nowLocalCenter.x + 1);
            EXPECT_FLOAT_EQ(g.y, 7);
            break;
        case Where::LeftWall: // against the left wall (z = 0), direction 3
            EXPECT_EQ(piece->nowDirection, 3);
            EXPECT_FLOAT_EQ(g.z, f->nowLocalCenter.z + 1);
            EXPECT_FLOAT_EQ(g.y, 7);
            break;
        // Which of the two far faces is used is left open, so the larger of x and z is compared.
        case Where::FarFace:
            EXPECT_GE(std::max(g.x, g.z), 15.0f) << "on a far face of the closed block";
            break;
        case Where::Floor:
            EXPECT_EQ(g, Vector3(7, 0, 7));
            break;
        // Rows without a surface have already left the loop body above; the label only keeps the
        // switch complete over the enum.
        case Where::None:
            break;
        }
        // Lets go of the piece before the next layout loads. A piece still held at the next create
        // would be replaced and would add a removal to the events.
        s.move->SetNowSelectItem();
    }
}

TEST(RoomEditor, ACreateReplacesTheSelectedPieceAndItsRemovalComesFirst) {
    Editor s;
    s.Open(WallType::AllPossible, {Piece(kTable, 3, 0, 3, 0)});
    O_Item* placed = s.room->itemList.front().get();
    // Selects the table through the tap selector, the same object both controllers listen to, and
    // the frames after it carry the selection to the move controller.
    s.select->Select(placed->GetComponent<engine::SelectableObject>(), nullptr);
    s.Step(5);
    ASSERT_EQ(s.move->nowSelectItem.get(), placed);

    O_Item* stool = s.Take(kStool);
    ASSERT_NE(stool, nullptr);
    // The removal has to come first: a listener that keeps counts gets the table back before it
    // gives out the stool.
    EXPECT_EQ(s.events->heard, (std::vector<int>{-kTable, kStool}));
    // Checked without a step in between: a replaced piece leaves the list at once, unlike one
    // removed by ClearRoom, which stands until its effect ends.
    EXPECT_EQ(s.room->itemList.size(), 1u);
    s.Step(6);
    EXPECT_EQ(s.move->nowSelectItem.get(), stool);

    // A just-created piece that is still selected goes the same way.
    O_Item* shelf = s.Take(kShelf);
    ASSERT_NE(shelf, nullptr);
    // The events have not been cleared since the layout opened, so the list shows both
    // replacements in order: table out, stool in, stool out, shelf in.
    EXPECT_EQ(s.events->heard, (std::vector<int>{-kTable, kStool, -kStool, kShelf}));
    s.Step(6);
    EXPECT_EQ(s.room->itemList.size(), 1u);
    EXPECT_EQ(s.move->nowSelectItem.get(), shelf);
}

TEST(RoomEditor, ClearRemovesEveryPieceWithItsEffectAndRemoveOnlyTheSelectedOne) {
    Editor s;
    s.Open(WallType::AllPossible,
           {Piece(kStool, 2, 0, 2, 0), Piece(kTable, 8, 0, 8, 0), Piece(kShelf, 1, 5, 7, 0)});
    ASSERT_EQ(s.room->itemList.size(), 3u);
    // Starts the effect on all three pieces. Their events and their exit from itemList come only
    // when it ends, about half a second later.
    s.create->ClearRoom();
    s.create->ClearRoom(); // a second press while they disappear counts nothing twice
    s.Step(20);            // 0.33 s
    EXPECT_TRUE(s.events->heard.empty());
    // Three rather than six after two presses, so a piece already on its way out is not taken up
    // again.
    EXPECT_EQ(s.create->RemovingCount(), 3);
    EXPECT_EQ(s.room->itemList.size(), 3u) << "still standing while the effect runs";
    s.Step(10); // 0.5 s
    // The order in which the three removals arrive is not part of the rule, so a copy is sorted
    // before it is compared: -202, -5, -1.
    std::vector<int> heard = s.events->heard;
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<int>{-kTable, -kShelf, -kStool}));
    EXPECT_TRUE(s.room->itemList.empty());
    EXPECT_EQ(s.create->RemovingCount(), 0);

    // Remove with nothing selected does nothing; with a selected piece, only that one goes.
    s.Open(WallType::AllPossible, {Piece(kStool, 2, 0, 2, 0), Piece(kTable, 8, 0, 8, 0)});
    s.create->ItemRemove(nullptr);
    // Waits as long as a full removal takes, so that an effect started by mistake would have
    // posted its event by now.
    s.Step(30);
    EXPECT_TRUE(s.events->heard.empty());
    // The room keeps the order of its record, so the last entry is the table.
    s.select->Select(s.room->itemList.back()->GetComponent<engine::SelectableObject>(), nullptr);
    s.Step(5);
    s.create->ItemRemove(nullptr);
    // The selection ends inside the call, while the event follows only after the effect. In
    // between, nothing can turn or drag the vanishing piece.
    EXPECT_EQ(s.move->nowSelectItem.get(), nullptr) << "let go at once";
    s.Step(30);
    EXPECT_EQ(s.events->heard, std::vector<int>{-kTable});
    ASSERT_EQ(s.room->itemList.size(), 1u);
    EXPECT_EQ(s.room->itemList.front()->id, kStool);
}

TEST(RoomEditor, TurningAndDraggingNeedAHeldPiece) {
    Editor s;
    s.Open(WallType::AllPossible, {Piece(kTable, 5, 0, 5, 0)});
    O_Item* table = s.room->itemList.front().get();
    // Nothing held: a turn and a drag leave the piece as it is.
    s.move->nowItemLayer = ItemLayer::GroundFurniture;
    // These fields are set by hand as if a floor piece were in use, which leaves the missing
    // selection as the thing both calls must notice.
    s.move->isRightSelectItem = true;
    s.move->RotateItem();
    engine::Finger finger;
    s.move->MoveSelectedItem(finger);
    EXPECT_EQ(table->nowDirection, 0);
    EXPECT_EQ(table->NowGrid(), Vector3(5, 0, 5));
    // Held: the turn is the next quarter.
    s.select->Select(table->GetComponent<engine::SelectableObject>(), nullptr);
    s.Step(5);
    s.move->RotateItem();
    // One turn adds one to the direction, here from 0 to 1.
    EXPECT_EQ(table->nowDirection, 1);
}

// The index is worked out from the loaded room alone, so no list component is needed here.
TEST(FurnitureList, TheFilterALayoutOpensOn) {
    Editor s;
    // Walls without a floor give 1, a floor without walls gives 2, and a layout with both or with
    // neither gives 0. The closed block counts as walls.
    const std::pair<WallType, int> cases[] = {
        {WallType::Bottom, 2},        {WallType::LeftRight, 1},  {WallType::AllPossible, 0},
        {WallType::AllImpossible, 1}, {WallType::LeftBottom, 0}, {WallType::Left, 1},
        {WallType::EmptyWall, 0},
    };
    for (auto [type, index] : cases) {
        s.Open(type);
        EXPECT_EQ(UI_ElementController_Item::FilterIndexFor(*s.room), index) << WallTypeName(type);
    }
}

// Calls the list's handlers directly, with no layout loaded, so the counts can be followed one
// step at a time.
TEST(FurnitureList, TheCopyFollowsCreatesRemovalsAndPurchasesUnderAnyFilter) {
    Editor s;
    auto* list = engine::GameObject::Create("List")->AddComponent<UI_ElementController_Item>();
    list->availableItemCount.Add(kStool, 1);
    list->availableItemCount.Add(kShelf, 2);
    list->availableItemCount.Add(kTable, 1);
    // Reads the list as a player would see it: the filtered items in display order, each with its
    // count. The lookup by at() throws if an item is listed without a count, so the two containers
    // must agree.
    auto shown = [list] {
        std::vector<std::pair<int, int>> out;
        for (const C_ItemStaticInfo* info : list->itemData)
            out.emplace_back(info->id, list->itemCountData.at(info->id));
        return out;
    };
    using Shown = std::vector<std::pair<int, int>>;
    list->SetSearchTypeSetWall();
    EXPECT_EQ(shown(), (Shown{{kShelf, 2}}));
    // Floor pieces placed under the wall filter still take their counts.
    list->CreateItemInRoom(kStool);
    list->CreateItemInRoom(kTable);
    list->CreateItemInRoom(kShelf);
    list->CreateItemInRoom(kShelf);
    list->CreateItemInRoom(kShelf); // none left: ignored
    EXPECT_TRUE(shown().empty());
    list->SetSearchTypeSetGround();
    EXPECT_TRUE(shown().empty()) << "the last copies took their cells away";
    // Put back in another order: each returns to the slot freed last.
    list->RemoveItemInRoom(kTable);
    // Stool, shelf and table first hold slots 0, 1 and 2, which are freed in the order 0, 2, 1.
    // The table therefore returns to slot 1, the stool to slot 2 and later the shelf to slot 0,
    // which gives the orders expected below.
    list->BuyItemInRoom(kStool);
    list->SetSearchTypeSetAll();
    EXPECT_EQ(shown(), (Shown{{kTable, 1}, {kStool, 1}}));
    list->RemoveItemInRoom(kShelf);
    EXPECT_EQ(shown(), (Shown{{kShelf, 1}, {kTable, 1}, {kStool, 1}}));
    // The stool still has a cell, so its count rises from 1 to 2 and its place stays.
    list->RemoveItemInRoom(kStool);
    EXPECT_EQ(shown(), (Shown{{kShelf, 1}, {kTable, 1}, {kStool, 2}}));
}

// The cell asks the list for a free copy before it creates, so its two links, to the create
// controller and to the list, must both be set before a click.
TEST(FurnitureList, TheTutorialCellCreatesOnlyWhileACopyIsLeftToPlace) {
    Editor s;
    s.Open(WallType::AllPossible);
    auto* list = engine::GameObject::Create("List")->AddComponent<UI_ElementController_Item>();
    list->availableItemCount.Add(VarList::tutorialBuyItemId, 1);
    auto* tutorial =
        engine::GameObject::Create("Tutorial")->AddComponent<UI_TutorialCreateItemPanel>();
    tutorial->itemCreate = s.create;
    tutorial->itemList = list;
    tutorial->ClickThumbnail();
    s.Step(6);
    EXPECT_EQ(s.events->heard, std::vector<int>{VarList::tutorialBuyItemId});
    // The test never calls the list itself; its count falls as a result of the click.
    EXPECT_EQ(list->availableItemCount.Count(VarList::tutorialBuyItemId), 0);
    // With the piece still held, a second create would first post its removal and blur what the
    // next click shows.
    s.move->SetNowSelectItem();
    tutorial->ClickThumbnail(); // nothing left: no copy the player does not own
    s.Step(6);
    EXPECT_EQ(s.events->heard, std::vector<int>{VarList::tutorialBuyItemId});
    EXPECT_EQ(s.room->itemList.size(), 1u);
}
