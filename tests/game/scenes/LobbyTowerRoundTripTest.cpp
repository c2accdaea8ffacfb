/*
 * Plays the tower editor through the lobby's own icons, buttons and swipes: two rooms are built,
 * the game is relaunched, then the tower is demolished. Each stage starts from the state the last
 * one left, so the coin sums and room positions carry through the whole test. The results are
 * checked in the lobby's objects and also in the user's building record read from the database.
 */
#include <gtest/gtest.h>

#include <string>

#include "../tower/LobbyTowerWorld.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/core/VarList.h"
#include "support/BlockingDb.h"

namespace {

using towerlobby::LobbyTowerWorld;
using Json = nlohmann::json;

// Reads the record under the current uid instead of asking the tower on screen, so a room that was
// drawn but not saved is noticed.
Json ReadBuilding(LobbyTowerWorld& w) {
    return testsupport::BlockingRead(w.world().driver(),
                                     *FirebaseCoreManager::Instance()->DBManager(), FBDBType::User,
                                     "users/" + VarList::GetUid() + "/building");
}

// The screen point of the icon offering a place (its add or repair picture).
bool TapIcon(LobbyTowerWorld& w, engine::Vector2 grid) {
    // Either icon of a floor may be absent, and the grid position decides which one is meant.
    for (auto& [n, floor] : LobbyTowerWorld::Tower()->floorList)
        for (UI_TowerEditIcon* icon : {floor->towerEditIcon.get(), floor->towerAddIcon.get()})
            if (icon && icon->grid == grid) {
                engine::Image* image = icon->buttonType == UI_TowerEditIcon::ButtonType::TowerEdit
                                           ? icon->repaireIconImage.get()
                                           : icon->addIconImage.get();
                // The tap goes to the centre of the picture on screen, so the result also tells
                // whether something there took it.
                const bool hit = engine::ui::TapAt(
                    engine::ui::CenterOf(image->GetComponent<engine::RectTransform>()));
                w.Frames(30);
                return hit;
            }
    return false;
}

// Builds the place in the layout, through the icon, the wall panel and "CreateRoom".
void Build(LobbyTowerWorld& w, engine::Vector2 grid, WallType type, const char* panel) {
    ASSERT_TRUE(TapIcon(w, grid));
    ASSERT_TRUE(w.Tap(std::string("Wall_") + WallTypeName(type)));
    w.Seconds(0.5);
    ASSERT_TRUE(w.Tap("EditWallCompleteButton"));
    w.Seconds(0.3);
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("CreateRoom"));
    ASSERT_TRUE(w.Tap(std::string("Canvas/Lobby/PopUps/CreateRoom/") + panel + "/ConfirmButton"));
    // The purchase has to settle and the rooms have to stand before the next step looks for icons
    // or buttons.
    ASSERT_TRUE(w.Settle());
    ASSERT_TRUE(w.RoomsStand());
    w.Seconds(0.6);
}

TEST(LobbyTowerRoundTrip, BuildTurnBuildAboveRelaunchAndDemolish) {
    LobbyTowerWorld w("tower-roundtrip");
    ASSERT_TRUE(w.Enter());
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 30000));
    ASSERT_TRUE(w.Tap("EditStructureButton"));
    w.Seconds(0.5);
    Build(w, {0, 0}, WallType::LeftBottom, "Panel");
    // Turn away by the arrow and back by a swipe.
    ASSERT_TRUE(w.Tap("RotateRightArrow"));
    w.Seconds(0.8);
    // The arrow moves the shown column from 0 to 1; the swipe below has to bring it back to 0,
    // where the second room is built.
    EXPECT_EQ(LobbyTowerWorld::Tower()->nowShowGridX, 1);
    const engine::Vector2 from{100, 400};
    // Press, move and release fall in separate frames, so the input is seen as a drag of 200 to
    // the right and not as a tap.
    engine::Input::Press(from);
    w.Frames(2);
    engine::Input::MoveTo(from + engine::Vector2{200, 0});
    w.Frames(1);
    engine::Input::Release(from + engine::Vector2{200, 0});
    w.Seconds(0.8);
    EXPECT_EQ(LobbyTowerWorld::Tower()->nowShowGridX, 0);
    Build(w, {0, 1}, WallType::RightBottom, "Panel");
    // The ground room costs 6000 and the one above it 12000, which leaves 12000 of the 30000.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 30000 - 6000 - 12000);

    // The server holds both rooms.
    const TowerData stored(ReadBuilding(w));
    ASSERT_NE(stored.GetRoomData({0, 0}), nullptr);
    ASSERT_NE(stored.GetRoomData({0, 1}), nullptr);
    EXPECT_EQ(stored.GetRoomData({0, 0})->wallType, WallType::LeftBottom);
    EXPECT_EQ(stored.GetRoomData({0, 1})->wallType, WallType::RightBottom);

    // A new launch shows the same tower.
    ASSERT_TRUE(w.Relaunch());
    ASSERT_TRUE(w.RoomsStand());
    // Fetched only after the relaunch, since the tower has been built anew from the saved data.
    O_Tower* t = LobbyTowerWorld::Tower();
    ASSERT_EQ(t->floorList.size(), 2u);
    ASSERT_NE(t->GetGridController({0, 0}), nullptr);
    ASSERT_NE(t->GetGridController({0, 1}), nullptr);
    EXPECT_EQ(t->GetRoomData({0, 0})->wallType, WallType::LeftBottom);
    EXPECT_EQ(t->GetRoomData({0, 1})->wallType, WallType::RightBottom);
    EXPECT_NEAR(t->GetFloor(1)->transform()->localPosition().y, 15, 1e-4f);

    // Demolish: half the coins back and an empty ground floor, on the server too.
    ASSERT_TRUE(w.Tap("EditStructureButton"));
    w.Seconds(0.5);
    ASSERT_TRUE(w.Tap("TowerClearButton"));
    w.Seconds(0.5);
    ASSERT_TRUE(w.Tap("Canvas/Lobby/PopUps/TowerClear/Panel/ConfirmButton"));
    ASSERT_TRUE(w.Settle());
    w.Seconds(0.5);
    // 12000 were left and 18000 had been spent; half of that, 9000, comes back, which makes 21000.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 12000 + 9000);
    EXPECT_EQ(LobbyTowerWorld::Tower()->floorList.size(), 1u);
    EXPECT_EQ(TowerData(ReadBuilding(w)).GetTotalRoomCount(), 0);
}

} // namespace
