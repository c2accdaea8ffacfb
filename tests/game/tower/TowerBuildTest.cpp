/*
 * Plays tower building in the lobby through simulated taps and compares the result in the client's
 * data, the objects in the view and the values read back from the database. The usual path is to
 * stage rooms and reload, set coins, gems or hearts, open a place, pick a layout, tap done and
 * confirm in the pop-up. Time has to run between these steps, and Settle stands between a confirm
 * and the checks on saved values. The expected coin prices fit 6000 * (y + 1) for floor y: 6000 on
 * floor 0, 24000 on floor 3.
 */
#include <gtest/gtest.h>

#include <string>

#include "LobbyTowerWorld.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/core/EventManager.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/player/C_Inventory.h"
#include "game/tower/popups/UI_PopUp_CreateRoom.h"
#include "game/tower/view/UI_WallEditPanel.h"
#include "support/BlockingDb.h"

namespace {

using towerlobby::LobbyTowerWorld;
using Bus = VarnelLibrary::EventSystem::EventManager;
using Json = nlohmann::json;

// Gives -1 for a kind that has no entry, so a missing achievement can't pass for one with zero
// progress.
int Achievement(AchievementKind kind) {
    const C_AchievementData* a = M_DataManager::Instance()->achievementList.Find(kind);
    return a ? static_cast<int>(a->NowProcessValue()) : -1;
}

// Counts the new-floor events.
struct FloorListener : engine::Component {
    std::vector<int> floors;
    void On(EVENT_TYPE, engine::Object*, const int& n) { floors.push_back(n); }
    void Awake() override {
        // The bus is handed a raw this, so the pair of Awake and OnDestroy has to subscribe and
        // unsubscribe the same event and method.
        Bus::Instance()->AddListener<EVENT_TYPE::CREATE_NEW_FLOOR>(this, &FloorListener::On);
    }
    void OnDestroy() override {
        // Instance() is tested for null because the bus may already be gone when the listener is
        // destroyed during teardown.
        if (Bus* bus = Bus::Instance())
            bus->RemoveListener<EVENT_TYPE::CREATE_NEW_FLOOR>(this, &FloorListener::On);
    }
};

class TowerBuild : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a lobby
    // that did not open.
    void SetUp() override { ASSERT_TRUE(w.Enter()); }
    // Rooms of an earlier session, then the lobby anew.
    void Stage(std::initializer_list<std::pair<engine::Vector2, WallType>> rooms) {
        // ASSERT macros return without a value, which is why the helpers that use them are void. A
        // failure here ends the helper, not the calling test.
        for (auto [grid, type] : rooms)
            ASSERT_TRUE(w.StageRoom(grid, type));
        // The reload has to follow the staging, since the lobby builds the stored rooms when it
        // starts. With an empty list this is a plain reload, which the rebuild test uses for a
        // room it staged itself.
        ASSERT_TRUE(w.ReloadLobby());
        ASSERT_TRUE(w.RoomsStand());
    }
    // Structure edit, the place's side turned into view, and its icon tapped: the wall panel
    // is open with the preview at the place.
    void OpenPlace(engine::Vector2 grid) {
        O_Tower* t = LobbyTowerWorld::Tower();
        // After a finished build the state is EDIT_TOWER again, so a second OpenPlace in the same
        // test must skip the button.
        if (LobbyTowerWorld::Input()->nowInputState != InputState::EDIT_TOWER) {
            ASSERT_TRUE(w.Tap("EditStructureButton"));
        }
        // Turns one side at a time and waits out the turn plus a 0.05 s margin before looking
        // again. The loop ends when the side equals grid.x, so the x passed in must be a side the
        // tower can show.
        while (t->nowShowGridX != static_cast<int>(grid.x)) {
            t->Rotate(true);
            w.Seconds(O_Tower::kTurnSeconds + 0.05);
        }
        w.Frames(20);
        UI_TowerEditIcon* icon = nullptr;
        // Searches by the icon's target place, not by the floor that carries it: the add icon on
        // floor 0 can point at {2, 1}. Either icon of a floor may be null.
        for (auto& [n, floor] : t->floorList)
            for (UI_TowerEditIcon* i : {floor->towerEditIcon.get(), floor->towerAddIcon.get()})
                if (i && i->grid == grid)
                    icon = i;
        ASSERT_NE(icon, nullptr) << "no icon offers the place";
        // An icon has separate images for editing a room and for adding one, and the tap must land
        // on the one that belongs to its button type.
        engine::Image* image = icon->buttonType == UI_TowerEditIcon::ButtonType::TowerEdit
                                   ? icon->repaireIconImage.get()
                                   : icon->addIconImage.get();
        ASSERT_TRUE(
            engine::ui::TapAt(engine::ui::CenterOf(image->GetComponent<engine::RectTransform>())));
        w.Frames(30);
        ASSERT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_WAll);
    }
    static UI_WallEditPanel* Panel() { return engine::FindObjectOfType<UI_WallEditPanel>(true); }
    static UI_PopUp_CreateRoom* Pop() {
        return engine::FindObjectOfType<UI_PopUp_CreateRoom>(true);
    }
    static UI_ChangeWallTypeElement* Element(WallType type) {
        for (auto& e : Panel()->changeWallTypeElements)
            if (e->wallType == type)
                return e.get();
        return nullptr;
    }
    // Reading the type back from the wall controller proves that the tap reached the button and
    // changed the preview, so a later price check can't run on the wrong layout.
    void Choose(WallType type) {
        ASSERT_TRUE(w.Tap(std::string("Wall_") + WallTypeName(type)));
        w.Seconds(0.5); // the drop and the squash
        ASSERT_EQ(LobbyTowerWorld::Tower()->addWallController->NowWallType(), type);
    }
    // What opens next depends on the assets: CreateRoom when the price can be paid, Assetless when
    // it can't. The caller checks which one it got.
    void Done() {
        ASSERT_TRUE(w.Tap("EditWallCompleteButton"));
        w.Seconds(0.3);
    }
    // Confirms on the panel the pop-up shows.
    void Confirm(const char* panel) {
        // The full path is needed because CreateRoom has several panels with a ConfirmButton:
        // Panel for a first build, NoHeartPanel for a place built on before, ChangePanel for a
        // rebuild.
        ASSERT_TRUE(
            w.Tap(std::string("Canvas/Lobby/PopUps/CreateRoom/") + panel + "/ConfirmButton"));
    }
    // Asks the database rather than the client's copy, so it shows what was really stored. A key
    // that does not exist comes back as a null Json, which the refused-batch test relies on.
    Json ReadUser(const std::string& key) {
        return testsupport::BlockingRead(w.world().driver(),
                                         *FirebaseCoreManager::Instance()->DBManager(),
                                         FBDBType::User, "users/" + VarList::GetUid() + "/" + key);
    }
    // gtest constructs a new fixture object for each test, so each one enters the lobby through
    // its own world object.
    LobbyTowerWorld w{"build"};
};

TEST_F(TowerBuild, TheFirstRoomOnAPlaceRefillsTheHeartsAndOpensTheFloor) {
    ASSERT_TRUE(w.SaveAsset(AssetType::Heart, 3));
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 10000));
    // The listener must exist before the build, or it would miss the event for the new floor.
    auto* floors = engine::GameObject::Create("FloorListener")->AddComponent<FloorListener>();
    // Taken as a baseline after the coins are saved, so the later check measures just the 6000
    // spent.
    const int useCoin = Achievement(AchievementKind::UseCoin);
    OpenPlace({2, 0});
    // Every layout of an empty place costs the ground floor's coins.
    for (auto& e : Panel()->changeWallTypeElements) {
        EXPECT_EQ(e->priceText->text, "6000");
        EXPECT_TRUE(e->priceText->gameObject()->activeSelf());
        EXPECT_EQ(e->assetImage->sprite, S_ResourceTable::Instance()->coinSprite);
    }
    Choose(WallType::LeftBottom);
    Done();
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("CreateRoom"));
    EXPECT_NE(Pop()->wallCreateContentText->text.find("6000"), std::string::npos);
    EXPECT_EQ(Pop()->popUpTrans->localScale().y, 1) << "the first-build panel";
    Confirm("Panel");
    // Checked before Settle on purpose: the hearts rise on the client without waiting for the
    // server's answer. The refused-batch test covers taking them back.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowHeart), VarList::maxHeartCount())
        << "the refill shows at once";
    ASSERT_TRUE(w.Settle());
    w.Frames(2);
    // 10000 coins less the price of 6000.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 4000);
    EXPECT_TRUE(LobbyTowerWorld::User().alreadyCreatedGridData->IsAlreadyCreatedGrid({2, 0}));
    EXPECT_EQ(Achievement(AchievementKind::UseCoin), useCoin + 6000);
    EXPECT_EQ(Achievement(AchievementKind::RiseBuiding), 1);
    // The event carries the number of floors, not the floor's index: building floor 0 posts 1, and
    // just once.
    EXPECT_EQ(floors->floors, std::vector<int>{1});
    auto* show = S_AssetGainShowController::Instance();
    EXPECT_EQ(show->assetGainShowPool->countActive(), 2) << "two hearts fly, 3 to 5";
    // The server holds the place, the room, the coins and the hearts.
    EXPECT_EQ(ReadUser("alreadyCreatedGrid/ag20"), (Json{{"gridX", 2}, {"gridY", 0}}));
    // The path takes the floor from the grid's y and the room from its x, so place {2, 0} is
    // stored under f0 and r2.
    EXPECT_EQ(ReadUser("building/f0/roomInfo/r2")["wallType"],
              static_cast<int>(WallType::LeftBottom));
    EXPECT_EQ(ReadUser("coin"), 4000);
    EXPECT_EQ(ReadUser("heart"), VarList::maxHeartCount());
    // The view: one floor 0 with the room, the panel gone, the add icon one floor up.
    w.Seconds(0.6);
    EXPECT_FALSE(LobbyTowerWorld::IsOpen("CreateRoom"));
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_TOWER);
    O_Tower* t = LobbyTowerWorld::Tower();
    ASSERT_EQ(t->floorList.size(), 1u);
    ASSERT_NE(t->GetGridController({2, 0}), nullptr);
    EXPECT_EQ(t->GetRoomData({2, 0})->wallType, WallType::LeftBottom);
    EXPECT_EQ(engine::FindObjectsOfType<O_Floor>(true).size(), 1u)
        << "the empty ground floor it replaced is gone";
    // The preview has to be cleared once the real room stands, or both would occupy the same
    // place.
    EXPECT_EQ(t->addWallController->NowWallType(), WallType::None);
    ASSERT_NE(t->GetFloor(0)->towerAddIcon, nullptr);
    EXPECT_EQ(t->GetFloor(0)->towerAddIcon->grid, (engine::Vector2{2, 1}));
    EXPECT_TRUE(engine::ui::FindButton("EditTowerCompleteButton") != nullptr)
        << "the done button is back";
}

TEST_F(TowerBuild, AFloorThreeRoomAsksForItsPriceAndANewPlaceBuiltBeforeRefillsNothing) {
    Stage({{{1, 0}, WallType::AllPossible},
           {{1, 1}, WallType::AllPossible},
           {{1, 2}, WallType::AllPossible}});
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 20000));
    // Floor 3 does not exist yet; the add icon above the room on floor 2 offers this place.
    OpenPlace({1, 3});
    // No layout is chosen, so the panel's preselected one counts. 20000 coins are short of the
    // 24000 for floor 3, which leads to Assetless.
    Done();
    EXPECT_FALSE(LobbyTowerWorld::IsOpen("CreateRoom"));
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("Assetless"));
    // Closing the notice leaves the wall panel open, so the second Done works without opening the
    // place again.
    S_PopUpController::Instance()->ClosePopUp("Assetless");
    w.Seconds(0.3);
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 24000));
    // The place was built on before (a demolished room): the panel without the hearts.
    LobbyTowerWorld::User().alreadyCreatedGridData->UpdateAlreadyCreatedGridData({1, 3}, nullptr,
                                                                                 true);
    ASSERT_TRUE(w.Settle());
    // Two hearts is below the maximum, so an unwanted refill would show up in the check after the
    // build.
    ASSERT_TRUE(w.SaveAsset(AssetType::Heart, 2));
    Done();
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("CreateRoom"));
    EXPECT_EQ(Pop()->useAssetType, AssetType::Coin);
    EXPECT_EQ(Pop()->useAssetAmount, 24000);
    EXPECT_EQ(Pop()->noHeartPopUp->localScale().y, 1);
    EXPECT_NE(Pop()->wallCreateNotFirstContentText->text.find("24000"), std::string::npos);
    Confirm("NoHeartPanel");
    ASSERT_TRUE(w.Settle());
    // The balance equals the price exactly, which must be enough: 24000 - 24000 = 0.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 0);
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowHeart), 2) << "no refill";
    EXPECT_EQ(Achievement(AchievementKind::RiseBuiding), 4) << "floor 3 is new: 3 + 1 floors";
    EXPECT_NE(LobbyTowerWorld::Tower()->GetGridController({1, 3}), nullptr);
}

TEST_F(TowerBuild, ARebuildTakesGemsFreesTheFurnitureAndTheSameLayoutIsFree) {
    C_Inventory& inventory = *LobbyTowerWorld::User().inventory;
    // Two pieces of item 1 are needed because the staged room below holds two of them.
    inventory.UpdateInventory(1, 2, nullptr, true);
    ASSERT_TRUE(w.Settle());
    ASSERT_TRUE(
        w.StageRoom({0, 0}, WallType::Left,
                    {C_ItemDynamicInfo(1, {3, 1, 3, 0}), C_ItemDynamicInfo(1, {8, 1, 8, 1})}));
    // Takes the two placed pieces out of the available count, so finding 2 after the rebuild shows
    // that they were given back.
    inventory.UpdateAvailableItemCount(1, -2);
    // Stages nothing more; the reload makes the furnished room stand before it is edited.
    Stage({});
    ASSERT_TRUE(w.SaveAsset(AssetType::Gem, 150));
    const int useCoin = Achievement(AchievementKind::UseCoin);
    OpenPlace({0, 0});
    // The room's own layout shows no price; the others 100 gems.
    for (auto& e : Panel()->changeWallTypeElements) {
        SCOPED_TRACE(WallTypeName(e->wallType));
        // The label is hidden for the layout the room already has, here Left, while the gem icon
        // is expected on every element.
        EXPECT_EQ(e->priceText->gameObject()->activeSelf(), e->wallType != WallType::Left);
        if (e->wallType != WallType::Left) {
            EXPECT_EQ(e->priceText->text, "100");
        }
        EXPECT_EQ(e->assetImage->sprite, S_ResourceTable::Instance()->gemSprite);
    }
    Choose(WallType::RightBottom);
    Done();
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("CreateRoom"));
    EXPECT_EQ(Pop()->useAssetType, AssetType::Gem);
    EXPECT_EQ(Pop()->useAssetAmount, 100);
    EXPECT_EQ(Pop()->changePopUp->localScale().y, 1);
    Confirm("ChangePanel");
    ASSERT_TRUE(w.Settle());
    // A rebuild costs a flat 100 gems: 150 - 100 = 50.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowGem), 50);
    EXPECT_EQ(inventory.GetAvailableItemCount(1), 2) << "both pieces are free again";
    EXPECT_EQ(Achievement(AchievementKind::UseCoin), useCoin) << "gems are no coins";
    ASSERT_TRUE(w.RoomsStand());
    O_GridController* room = LobbyTowerWorld::Tower()->GetGridController({0, 0});
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->gameObject()->activeSelf());
    EXPECT_EQ(room->settingRoomData.wallType, WallType::RightBottom);
    EXPECT_TRUE(room->itemList.empty());
    EXPECT_EQ(ReadUser("building/f0/roomInfo/r0")["wallType"],
              static_cast<int>(WallType::RightBottom));

    // The same layout again: free, even with too few gems, and the room stays empty.
    ASSERT_TRUE(w.SaveAsset(AssetType::Gem, 0));
    w.Seconds(0.6);
    OpenPlace({0, 0});
    // Going to another layout and back shows that the price depends on the final choice compared
    // with the standing room, not on whether a choice was made.
    Choose(WallType::AllPossible);
    Choose(WallType::RightBottom);
    Done();
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("CreateRoom"));
    EXPECT_EQ(Pop()->useAssetAmount, 0);
    Confirm("ChangePanel");
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowGem), 0);
    EXPECT_EQ(LobbyTowerWorld::Tower()->GetRoomData({0, 0})->wallType, WallType::RightBottom);
}

TEST_F(TowerBuild, ARefusedBatchChangesNothingAndATryAgainSucceeds) {
    ASSERT_TRUE(w.SaveAsset(AssetType::Heart, 3));
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 10000));
    OpenPlace({0, 0});
    Done();
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("CreateRoom"));
    // Lets earlier saves finish first, so the bad key queued below travels with the build and not
    // with one of them.
    ASSERT_TRUE(w.Settle());
    w.Seconds(0.5); // the cover of the last save is down
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    const std::size_t hooksBefore = facade->loadingCoverOn.size();
    // The backend refuses the whole batch: it also writes a key no database may hold.
    facade->UpdateSaveData(Json{{"users/" + VarList::GetUid() + "/bad#key", 1}}, nullptr, nullptr);
    Confirm("Panel");
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowHeart), VarList::maxHeartCount());
    // More hooks than before means that the cover is armed while the save is under way; the count
    // must return to the baseline on failure and on success.
    EXPECT_GT(facade->loadingCoverOn.size(), hooksBefore);
    ASSERT_TRUE(w.Settle());
    w.Frames(2);
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowHeart), 3) << "the refill goes back";
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 10000);
    EXPECT_FALSE(LobbyTowerWorld::User().alreadyCreatedGridData->IsAlreadyCreatedGrid({0, 0}));
    EXPECT_EQ(LobbyTowerWorld::User().towerData->GetTotalRoomCount(), 0);
    EXPECT_EQ(LobbyTowerWorld::Tower()->GetGridController({0, 0}), nullptr);
    EXPECT_EQ(facade->loadingCoverOn.size(), hooksBefore) << "the cover hooks came off";
    EXPECT_TRUE(LobbyTowerWorld::IsOpen("CreateRoom"));
    // The pop-up and the preview survive the refusal, which is what lets the second Confirm work
    // without starting over.
    EXPECT_EQ(LobbyTowerWorld::Tower()->addWallController->NowWallType(), WallType::AllPossible);
    EXPECT_EQ(ReadUser("heart"), 3);
    // An unrelated save afterwards carries nothing of the build.
    ASSERT_TRUE(w.SaveAsset(AssetType::Key, 4));
    EXPECT_EQ(ReadUser("alreadyCreatedGrid"), Json());
    EXPECT_EQ(ReadUser("coin"), 10000);

    w.Seconds(0.5); // the cover fades out
    Confirm("Panel");
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowHeart), VarList::maxHeartCount());
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 4000);
    EXPECT_NE(LobbyTowerWorld::Tower()->GetGridController({0, 0}), nullptr);
    // Equal to the first baseline again, so two attempts have left no hook behind.
    EXPECT_EQ(facade->loadingCoverOn.size(), hooksBefore);
}

TEST_F(TowerBuild, DemolitionRefundsHalfTheCoinPriceAndLeavesOneEmptyFloor) {
    // The rooms cost 6000 + 6000 on floor 0 and 12000 on floor 1, 24000 in total, so the refund
    // shown below is 12000.
    Stage({{{0, 0}, WallType::AllPossible}, {{1, 0}, WallType::Left}, {{0, 1}, WallType::Bottom}});
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 500));
    ASSERT_TRUE(w.Tap("EditStructureButton"));
    w.Seconds(0.5);
    ASSERT_TRUE(w.Tap("TowerClearButton"));
    w.Seconds(0.5);
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("TowerClear"));
    auto* pop = engine::FindObjectOfType<UI_PopUp_TowerClear>(true);
    EXPECT_EQ(pop->coinAmountText->text, "12000");
    EXPECT_FLOAT_EQ(pop->topDeco->localScale().x, 1);
    // The camera stands high over the two floors.
    auto* drag = engine::FindObjectOfType<O_CameraDrag>(true);
    // The limits in these tests fit 75 + 15 * floors: two floors give 105, one gives 90.
    EXPECT_FLOAT_EQ(drag->maxCameraPosY, 105);
    engine::Vector3 high = drag->transform()->position();
    // 104 is allowed with two floors but lies above the limit of 90 for one, so the demolition has
    // to pull the camera down.
    high.y = 104;
    drag->transform()->SetPosition(high);
    // Confirm() is tied to the CreateRoom pop-up, so this button is addressed by its own path.
    ASSERT_TRUE(w.Tap("Canvas/Lobby/PopUps/TowerClear/Panel/ConfirmButton"));
    ASSERT_TRUE(w.Settle());
    w.Seconds(0.5);
    EXPECT_FALSE(LobbyTowerWorld::IsOpen("TowerClear"));
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 12500);
    O_Tower* t = LobbyTowerWorld::Tower();
    ASSERT_EQ(t->floorList.size(), 1u);
    EXPECT_TRUE(t->GetFloor(0)->roomList.empty());
    EXPECT_EQ(LobbyTowerWorld::User().towerData->GetTotalRoomCount(), 0);
    EXPECT_EQ(LobbyTowerWorld::Icons(),
              (std::vector<LobbyTowerWorld::ShownIcon>{
                  {UI_TowerEditIcon::ButtonType::TowerAddInGround, {0, 0}, true}}));
    // The ground floor's entry stays with its number but without roomInfo; floor 1 is gone from
    // the database.
    EXPECT_EQ(ReadUser("building"), (Json{{"f0", {{"floorNumber", 0}}}}));
    EXPECT_FLOAT_EQ(drag->maxCameraPosY, 90) << "the camera's range follows the one floor left";
    EXPECT_NEAR(drag->transform()->position().y, 90, 1e-3f);

    // With no room left the button only says so.
    w.Seconds(0.5);
    ASSERT_TRUE(w.Tap("TowerClearButton"));
    w.Seconds(0.3);
    EXPECT_FALSE(LobbyTowerWorld::IsOpen("TowerClear"));
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("SimpleNotice"));
}

} // namespace
