// The room editor in the real lobby on a loopback backend: opening a room from the tower, the
// finger path that selects and drags pieces, the panel's done button, and the save and cancel.
#include <gtest/gtest.h>

#include <string>

#include "LobbyTowerWorld.h"
#include "TowerTestScene.h"
#include "engine/render/Physics.h"
#include "engine/services/Application.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/core/EventManager.h"
#include "game/core/VarList.h"
#include "game/player/C_DailyAchievementData.h"
#include "game/player/C_Inventory.h"
#include "game/tower/S_ItemMoveController.h"
#include "game/tower/cameras/O_Camera_EditRoom.h"
#include "game/tower/edit/UI_ElementController_Item.h"
#include "game/tower/edit/UI_RoomEditPanel.h"
#include "support/BlockingDb.h"

namespace {

using towerlobby::LobbyTowerWorld;
using Json = nlohmann::json;
using towertest::Piece;

// 1 stool 1x1x1 floor, 5 shelf 1x1x2 wall, 202 table 3x1x2 floor.
constexpr int kStool = 1, kShelf = 5, kTable = 202;

// Returns -1 when the list holds no achievement of this kind, so a before + 1 comparison also
// fails if the entry is missing: before is -1 and stays -1, where 0 is expected.
int Achievement(AchievementKind kind) {
    const C_AchievementData* a = M_DataManager::Instance()->achievementList.Find(kind);
    return a ? static_cast<int>(a->NowProcessValue()) : -1;
}

// Each test calls Stage and, where it edits, OpenEditor after it. Both contain fatal assertions,
// which only return from the helper, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the
// test as well. The static accessors look their object up at each call and keep no pointer across
// a lobby reload.
class RoomEditLobby : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(w.Enter()); }
    // Every batch sent from now on (a scene load drops the cover hooks: call after one).
    void Capture() {
        // Call once per scene load: a second subscription would record each batch twice, and
        // TearDown knows only the last id.
        batches.clear();
        // A batch is read at the moment the loading cover goes up, while the data to send is still
        // at hand. One raise of the cover gives one entry, which is why tests count entries to
        // count saves.
        batchHook_ = M_FirebaseManager::Instance()->loadingCoverOn.Subscribe(
            [this] { batches.push_back(M_FirebaseManager::Instance()->SaveTargetData()); });
    }
    // The hook writes into batches, and members are destroyed in reverse order, so w outlives
    // batches. Unsubscribing here keeps the hook from touching a dead vector while the world comes
    // down.
    void TearDown() override {
        if (M_FirebaseManager* f = M_FirebaseManager::Instance())
            f->loadingCoverOn.Unsubscribe(batchHook_);
    }
    // A room at (0, 0) with `pieces` and the furniture the player owns, from an earlier
    // session; then the lobby anew.
    void Stage(WallType type, std::vector<C_ItemDynamicInfo> pieces,
               std::initializer_list<std::pair<int, int>> owned) {
        // The counts are totals, including pieces that stand in the room: one table owned and one
        // standing leaves 0 available.
        for (auto [id, n] : owned)
            LobbyTowerWorld::User().inventory->UpdateInventory(id, n, nullptr, false);
        // Copied because StageRoom takes the vector by move, and the loop below still needs the
        // ids.
        const std::vector<C_ItemDynamicInfo> standing = pieces;
        ASSERT_TRUE(w.StageRoom({0, 0}, type, std::move(pieces)));
        // As a load would count them: what stands in the room is not available.
        for (const C_ItemDynamicInfo& piece : standing)
            LobbyTowerWorld::User().inventory->UpdateAvailableItemCount(piece.item_id, -1);
        // The reload makes the lobby build its rooms from the staged data. Capture comes last, or
        // the reload would drop its hook.
        ASSERT_TRUE(w.ReloadLobby());
        ASSERT_TRUE(w.RoomsStand());
        Capture();
    }
    // The room-mode button, then the furnish icon of (0, 0): the editor stands loaded.
    void OpenEditor() {
        w.Seconds(0.6); // the edit buttons are back after an earlier edit
        // A test may open the editor more than once, and the room mode can still be on then; the
        // button is tapped only when it is not.
        if (LobbyTowerWorld::Tower()->GetTowerEditType() != TowerEditType::EditRoom)
            ASSERT_TRUE(w.Tap("EditRoomButton"));
        w.Frames(30);
        ASSERT_EQ(LobbyTowerWorld::Tower()->GetTowerEditType(), TowerEditType::EditRoom);
        UI_TowerEditIcon* icon = LobbyTowerWorld::Tower()->GetFloor(0)->towerEditIcon.get();
        ASSERT_NE(icon, nullptr);
        // The icon is tapped by its place on the screen, so the step fails if something else
        // covers it.
        ASSERT_TRUE(engine::ui::TapAt(
            engine::ui::CenterOf(icon->putIconImage->GetComponent<engine::RectTransform>())));
        // Room() is evaluated again on every step.
        ASSERT_TRUE(w.StepUntil([this] { return !Room()->isLoading(); }));
        w.Seconds(0.8); // the panel slides in
        ASSERT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_ROOM);
    }
    static UI_RoomEditPanel* Panel() { return engine::FindObjectOfType<UI_RoomEditPanel>(true); }
    static UI_ElementController_Item* List() { return Panel()->itemList.get(); }
    static O_GridController* Room() { return S_ItemCreateController::Instance()->editRoom.get(); }
    static S_ItemMoveController* Move() { return S_ItemMoveController::Instance(); }
    static engine::Camera* Cam() { return Move()->Camera.get(); }
    // Taps the list's cell of the item, as a finger would.
    ::testing::AssertionResult TapCell(int id) {
        // Only cells in sight have a view, so an item scrolled out of the list is reported as
        // missing, not searched for. The id is read from the cell's data because views are
        // recycled between items.
        engine::RecyclingScrollList* list = List()->scrollList.get();
        for (int i : list->VisibleCells())
            if (engine::GameObject* view = list->ActiveView(i))
                if (auto* cell = view->GetComponent<UI_Element_Item>();
                    cell && cell->itemInfo && cell->itemInfo->id == id) {
                    if (!engine::ui::TapAt(
                            engine::ui::CenterOf(view->GetComponent<engine::RectTransform>())))
                        return ::testing::AssertionFailure()
                               << "the cell of " << id << " is covered";
                    // Selected a frame later; a kind's first selection shows the cover a moment.
                    w.Seconds(1);
                    return ::testing::AssertionSuccess();
                }
        return ::testing::AssertionFailure() << "no cell of " << id << " in sight";
    }
    // Takes a piece from the list, drags it to `cell` and sets it.
    ::testing::AssertionResult PlaceAt(int id, engine::Vector3 cell) {
        // The failure is passed on with its own message, so the test shows whether the cell was
        // covered or absent.
        if (auto r = TapCell(id); !r)
            return r;
        // The tap on the cell creates the piece already selected. Checking its id keeps the drag
        // below from moving another piece that was still selected.
        O_Item* piece = Move()->nowSelectItem.get();
        if (!piece || piece->id != id)
            return ::testing::AssertionFailure() << "the new piece of " << id << " is not selected";
        Drag(ScreenOf(piece), ScreenOfCell(cell));
        return w.Tap("ItemSetButton");
    }
    // Aims half a unit above the piece's position, so that the press goes at its body and not at
    // its base point.
    static engine::Vector2 ScreenOf(O_Item* item) {
        const engine::Vector3 s =
            Cam()->WorldToScreenPoint(item->transform()->position() + engine::Vector3{0, 0.5f, 0});
        return {s.x, s.y};
    }
    // Projects with the camera as it stands at the call, like ScreenOf; a point taken before the
    // camera turns no longer fits afterwards.
    static engine::Vector2 ScreenOfCell(engine::Vector3 cell) {
        const engine::Vector3 s = Cam()->WorldToScreenPoint(Room()->GetGridPos(cell));
        return {s.x, s.y};
    }
    // A screen point over no interface and no piece.
    static engine::Vector2 FreePoint() {
        const float wide = static_cast<float>(engine::Application::screenWidth());
        const float high = static_cast<float>(engine::Application::screenHeight());
        // Walks a grid of screen fractions row by row and takes the first point that passes both
        // tests. On a 1000 by 1000 screen it starts at (100, 300) and goes on to (200, 300).
        for (float y = 0.3f; y < 0.9f; y += 0.05f)
            for (float x = 0.1f; x < 0.9f; x += 0.1f) {
                const engine::Vector2 p{wide * x, high * y};
                engine::RaycastHit hit;
                // The interface is tested first, then a ray against the selectable layers only; a
                // point over anything on another layer still counts as free.
                if (!engine::ui::HitAt(p) &&
                    !engine::Physics::Raycast(Cam()->ScreenPointToRay(p), hit,
                                              engine::Physics::Infinity,
                                              Move()->selectableItemLayerMask))
                    return p;
            }
        // This failure does not stop the test, which goes on with the point (0, 0).
        ADD_FAILURE() << "no free point on the screen";
        return {};
    }
    // A finger pressed at `from`, held a while, moved to `to` in steps and lifted.
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        engine::Input::Press(from);
        w.Seconds(0.2);
        // Small steps take the piece through the cells between, as a real finger would. From x 100
        // to x 200 the finger passes 110, 120 and so on up to 200, two frames at each. The divisor
        // is a float because i / 10 in integers would stay 0 until the last step.
        for (int i = 1; i <= 10; ++i) {
            engine::Input::MoveTo(from + (to - from) * (i / 10.0f));
            w.Frames(2);
        }
        engine::Input::Release(to);
        w.Frames(3);
    }
    int Available(int id) { return LobbyTowerWorld::User().inventory->GetAvailableItemCount(id); }
    void SetDailyEditRoom(bool listed) {
        auto& list = LobbyTowerWorld::User().dailyAchievementData->dailyAchievementList;
        // Erased before it is added, so the kind is listed once at most, however often this is
        // called.
        std::erase(list, AchievementKind::EditRoom);
        if (listed)
            list.push_back(AchievementKind::EditRoom);
    }
    // Reads the stored value from the database and waits for it, so it shows what was really
    // written and not what the game holds in memory.
    Json ReadUser(const std::string& key) {
        return testsupport::BlockingRead(w.world().driver(),
                                         *FirebaseCoreManager::Instance()->DBManager(),
                                         FBDBType::User, "users/" + VarList::GetUid() + "/" + key);
    }
    std::string Path(const std::string& rest) { return "users/" + VarList::GetUid() + "/" + rest; }

    LobbyTowerWorld w{"roomedit"};
    std::vector<Json> batches;
    engine::SubscriptionId batchHook_ = 0;
};

} // namespace

TEST_F(RoomEditLobby, AFingerSelectsAPieceDragsItCellByCellAndAPressOnNothingOrbits) {
    ASSERT_NO_FATAL_FAILURE(
        Stage(WallType::AllPossible, {Piece(kTable, 5, 0, 5, 0), Piece(kShelf, 1, 2, 9, 0)}, {}));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    // The pieces stand in the list in the order they were staged, here and in the other tests.
    O_Item* table = Room()->itemList[0].get();
    O_Item* shelf = Room()->itemList[1].get();
    O_CameraRotate* orbit = Move()->rotateCamera.get();
    const engine::Quaternion firstTurn = orbit->transform()->localRotation();

    // A tap selects the table; a press on it and a drag move it along the floor, the camera
    // holding still.
    engine::Input::Tap(ScreenOf(table));
    w.Seconds(1); // the cover of a kind's first selection
    ASSERT_EQ(Move()->nowSelectItem.get(), table);
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::SELECTED_FURNITURE);
    // The finger aims one layer up, at y 1, yet the table ends at y 0: a floor piece stays on the
    // floor.
    Drag(ScreenOf(table), ScreenOfCell({10, 1, 9}));
    EXPECT_EQ(table->NowGrid(), engine::Vector3(10, 0, 9));
    EXPECT_LT(engine::Quaternion::Angle(orbit->transform()->localRotation(), firstTurn), 0.01f);
    EXPECT_EQ(Move()->nowSelectItem.get(), table) << "lifting the finger keeps it selected";

    // A press on nothing lets the camera orbit; the drag leaves the piece where it is.
    const engine::Vector2 sky = FreePoint();
    Drag(sky, sky + engine::Vector2{60, -40});
    EXPECT_EQ(table->NowGrid(), engine::Vector3(10, 0, 9));
    EXPECT_GT(engine::Quaternion::Angle(orbit->transform()->localRotation(), firstTurn), 5);
    EXPECT_TRUE(orbit->nowPossibleRotate);
    EXPECT_FALSE(Move()->isRightSelectItem);

    // A wall-hung piece follows the wall it is dragged over.
    ASSERT_TRUE(w.Tap("ItemSetButton"));
    // The orbit above has turned the view. It is put back, and given two frames, before the
    // shelf's screen point is worked out.
    orbit->SetFirstRotateImmediate();
    w.Frames(2);
    engine::Input::Tap(ScreenOf(shelf));
    w.Seconds(1);
    ASSERT_EQ(Move()->nowSelectItem.get(), shelf);
    // The shelf starts on the right wall in direction 0. Cell z 0 lies at the left wall, where the
    // shelf turns to direction 3 and snaps to z 1. Along the wall the result may be one cell off.
    Drag(ScreenOf(shelf), ScreenOfCell({4, 9, 0}));
    EXPECT_EQ(shelf->nowDirection, 3) << "onto the left wall";
    EXPECT_FLOAT_EQ(shelf->NowGrid().z, 1);
    EXPECT_NEAR(shelf->NowGrid().x, 4, 1);
    EXPECT_NEAR(shelf->NowGrid().y, 9, 1);
}

TEST_F(RoomEditLobby, DoneWaitsForTheSelectedPieceAndForRemovalsAndTurnIsForFloorPieces) {
    ASSERT_NO_FATAL_FAILURE(
        Stage(WallType::AllPossible, {}, {{kStool, 1}, {kShelf, 1}, {kTable, 1}}));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    UI_RoomEditPanel* panel = Panel();
    engine::Button* done = panel->editRoomCompleteButton.get();
    EXPECT_TRUE(done->interactable());
    ASSERT_TRUE(TapCell(kStool));
    Drag(ScreenOf(Move()->nowSelectItem.get()), ScreenOfCell({3, 1, 3}));
    EXPECT_FALSE(done->interactable()) << "a piece is selected";
    ASSERT_TRUE(panel->selectedUi->gameObject()->activeSelf());
    EXPECT_TRUE(panel->selectedUi->selectedButtons[1]->gameObject()->activeSelf())
        << "a floor piece turns";
    ASSERT_TRUE(w.Tap("ItemSetButton"));
    w.Frames(2);
    EXPECT_TRUE(done->interactable());
    EXPECT_EQ(Move()->nowSelectItem.get(), nullptr);

    ASSERT_TRUE(TapCell(kShelf));
    EXPECT_FALSE(panel->selectedUi->selectedButtons[1]->gameObject()->activeSelf())
        << "no turn for a wall-hung piece";
    // The shelf is set where the list put it, without a drag.
    ASSERT_TRUE(w.Tap("ItemSetButton"));
    ASSERT_TRUE(PlaceAt(kTable, {11, 1, 11}));
    w.Frames(2);
    ASSERT_EQ(Room()->itemList.size(), 3u);

    // A clear: done stays unusable until the three pieces are gone, then all three counts
    // are back in the list.
    ASSERT_TRUE(w.Tap("ClearRoomButton"));
    w.Frames(2);
    EXPECT_FALSE(done->interactable());
    // Passes in two cases: the tap does not land, or it lands and no batch goes out.
    EXPECT_FALSE(w.Tap("EditRoomCompleteButton") && batches.size() > 0);
    w.Seconds(0.45);
    EXPECT_TRUE(Room()->itemList.empty());
    EXPECT_TRUE(done->interactable());
    EXPECT_EQ(List()->availableItemCount.Count(kStool), 1);
    EXPECT_EQ(List()->availableItemCount.Count(kShelf), 1);
    EXPECT_EQ(List()->availableItemCount.Count(kTable), 1);
    // Placing and clearing change only the editor and its list; nothing is sent without a save.
    EXPECT_TRUE(batches.empty());
}

TEST_F(RoomEditLobby, TheSaveSendsOneBatchReloadsTheTowerRoomAndHandsOverTheCounts) {
    ASSERT_NO_FATAL_FAILURE(
        Stage(WallType::AllPossible, {Piece(kTable, 5, 0, 5, 0)}, {{kTable, 1}, {kStool, 2}}));
    ASSERT_EQ(Available(kStool), 2);
    // Set before the save, since the save adds an achievement step only while EditRoom is among
    // today's kinds.
    SetDailyEditRoom(true);
    const int before = Achievement(AchievementKind::EditRoom);
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_TRUE(PlaceAt(kStool, {11, 1, 11}));
    w.Frames(2);
    ASSERT_TRUE(w.Tap("EditRoomCompleteButton"));
    ASSERT_TRUE(w.Settle());
    w.Frames(3);
    ASSERT_EQ(batches.size(), 1u);
    const Json& batch = batches[0];
    EXPECT_TRUE(batch.contains(Path("building/f0/roomInfo/r0"))) << batch.dump();
    EXPECT_TRUE(batch.contains(Path("building/f0/floorNumber"))) << batch.dump();
    // The counter may be a key of its own or sit inside a larger value, so a search of the batch's
    // text is accepted too.
    EXPECT_TRUE(batch.contains(Path("achievement/" +
                                    std::to_string(static_cast<int>(AchievementKind::EditRoom)) +
                                    "/nowProcessValue")) ||
                batch.dump().find("achievement") != std::string::npos)
        << batch.dump();
    EXPECT_EQ(Achievement(AchievementKind::EditRoom), before + 1);
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_TOWER);
    EXPECT_EQ(LobbyTowerWorld::User().towerData->GetRoomData({0, 0})->itemList.size(), 2u);
    // Two stools owned, one placed: 1 left. The only table stands in the room, so 0.
    EXPECT_EQ(Available(kStool), 1) << "the list's copy is the inventory's now";
    EXPECT_EQ(Available(kTable), 0);
    ASSERT_TRUE(w.RoomsStand());
    EXPECT_EQ(LobbyTowerWorld::Tower()->GetGridController({0, 0})->itemList.size(), 2u);

    // A second save the same day adds a second step; without EditRoom today, none.
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    // Nothing was changed in the room this time; the save alone earns the step.
    ASSERT_TRUE(w.Tap("EditRoomCompleteButton"));
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(Achievement(AchievementKind::EditRoom), before + 2);
    SetDailyEditRoom(false);
    batches.clear();
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_TRUE(w.Tap("EditRoomCompleteButton"));
    ASSERT_TRUE(w.Settle());
    ASSERT_EQ(batches.size(), 1u);
    // The first letter is left out so that the search finds both "achievement" and "Achievement".
    EXPECT_EQ(batches[0].dump().find("chievement"), std::string::npos) << batches[0].dump();
    EXPECT_EQ(Achievement(AchievementKind::EditRoom), before + 2);
}

TEST_F(RoomEditLobby, AFailedSaveChangesNothingAndCancelWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(Stage(WallType::AllPossible, {}, {{kStool, 3}}));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    // The stools are one cell wide and four apart, so none collides and all three can be set,
    // which takes the list from 3 to 0.
    for (float x : {3.0f, 7.0f, 11.0f})
        ASSERT_TRUE(PlaceAt(kStool, {x, 1, 3}));
    w.Frames(2);
    ASSERT_EQ(Room()->itemList.size(), 3u);
    EXPECT_EQ(List()->availableItemCount.Count(kStool), 0);

    // The backend refuses the whole batch: it also writes a key no database may hold.
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    // An update is applied whole or not at all, so this one bad key makes the room's valid keys
    // fail with it.
    facade->UpdateSaveData(Json{{Path("bad#key"), 1}}, nullptr, nullptr);
    ASSERT_TRUE(w.Tap("EditRoomCompleteButton"));
    ASSERT_TRUE(w.Settle());
    w.Frames(3);
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_ROOM) << "still editing";
    EXPECT_TRUE(LobbyTowerWorld::User().towerData->GetRoomData({0, 0})->itemList.empty());
    EXPECT_TRUE(LobbyTowerWorld::Tower()->GetGridController({0, 0})->itemList.empty());
    EXPECT_EQ(Available(kStool), 3);
    // The editor keeps its three pieces after the failure, while the tower's data, the tower's
    // room and the inventory still show the state before the edit.
    EXPECT_EQ(Room()->itemList.size(), 3u);

    // Cancel, confirmed: nothing written, the three counts back, the tower room untouched.
    w.Seconds(0.5);
    // The refused save was recorded as well; it is cleared so that the check below speaks of the
    // cancel alone.
    batches.clear();
    ASSERT_TRUE(w.Tap("EditRoomCancelButton"));
    w.Seconds(0.3);
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("ButtonNotice"));
    ASSERT_TRUE(w.Tap("Canvas/Lobby/PopUps/ButtonNotice/Panel/ConfirmButton"));
    w.Seconds(0.6);
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_TOWER);
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(Available(kStool), 3);
    EXPECT_EQ(ReadUser("building/f0/roomInfo/r0/itemInfo"), Json::array());
    // Opening again starts from the stored room, so the three abandoned stools must not come back.
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    EXPECT_EQ(List()->availableItemCount.Count(kStool), 3);
    EXPECT_TRUE(Room()->itemList.empty());
}

TEST_F(RoomEditLobby, TwoPiecesPlacedFromTheListStandInTheTowerAfterAReload) {
    ASSERT_NO_FATAL_FAILURE(Stage(WallType::AllPossible, {}, {{kTable, 1}, {kShelf, 1}}));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_TRUE(TapCell(kTable));
    O_Item* table = Move()->nowSelectItem.get();
    ASSERT_NE(table, nullptr);
    Drag(ScreenOf(table), ScreenOfCell({10, 1, 10}));
    const engine::Vector3 tableAt = table->NowGrid();
    // (7, 0, 7) is where the new table would stand had the drag not reached it.
    EXPECT_NE(tableAt, engine::Vector3(7, 0, 7)) << "the finger moved it";
    ASSERT_TRUE(w.Tap("ItemRotateButton"));
    EXPECT_EQ(table->nowDirection, 1);
    w.Frames(3);
    ASSERT_TRUE(w.Tap("ItemSetButton"));
    ASSERT_TRUE(TapCell(kShelf));
    ASSERT_TRUE(w.Tap("ItemSetButton"));
    w.Frames(2);
    // Taken before the save closes the editor. The shelf's cell was chosen by the list, so the
    // reloaded room is compared with this snapshot instead of fixed numbers.
    const RoomData placed = Room()->GetNowRoomData();
    ASSERT_TRUE(w.Tap("EditRoomCompleteButton"));
    ASSERT_TRUE(w.Settle());

    // The reload builds the room again from saved data, so the pieces checked below are not the
    // ones the editor left behind.
    ASSERT_TRUE(w.ReloadLobby());
    ASSERT_TRUE(w.RoomsStand());
    const O_GridController* room = LobbyTowerWorld::Tower()->GetGridController({0, 0});
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->itemList.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(room->itemList[i]->id, placed.itemList[i].item_id);
        EXPECT_EQ(room->itemList[i]->NowGrid(), engine::Vector3(placed.itemList[i].coordinates[0],
                                                                placed.itemList[i].coordinates[1],
                                                                placed.itemList[i].coordinates[2]));
    }
    // The table was placed first and turned once, so the turn has to survive at index 0.
    EXPECT_EQ(room->itemList[0]->nowDirection, 1);
    EXPECT_EQ(Available(kTable), 0);
    EXPECT_EQ(Available(kShelf), 0);
}

TEST_F(RoomEditLobby, TheOwnedFurnitureListShowsEveryOwnedItemOnce) {
    ASSERT_NO_FATAL_FAILURE(
        Stage(WallType::AllPossible, {Piece(kTable, 5, 0, 5, 0)}, {{kShelf, 2}, {kTable, 1}}));
    auto* list = engine::GameObject::Create("Owned")->AddComponent<UI_ElementController_Wall>();
    w.Frames(2);
    std::vector<int> shown;
    for (const C_ItemStaticInfo* info : list->itemData)
        shown.push_back(info->id);
    // Two shelves give one entry, and the table is listed although its only copy stands in the
    // room.
    EXPECT_EQ(shown, (std::vector<int>{kShelf, kTable}))
        << "placed or not, in the inventory's order";
}
