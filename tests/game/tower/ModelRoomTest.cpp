// Model rooms: their price at a place against what the player owns and has not placed, and the
// purchase in the real lobby on a loopback backend: one batch, its memory after the save, and
// nothing but the cover after a refused one.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LobbyTowerWorld.h"
#include "TowerTestScene.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"
#include "game/player/C_Inventory.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/model/CreateModelRoomData.h"
#include "game/tower/model/O_ModelRoomController.h"
#include "game/tower/model/UI_ModelRoomPanel.h"
#include "game/tower/model/UI_PopUp_CreateModelRoom.h"
#include "support/BlockingDb.h"

namespace {

using towerlobby::LobbyTowerWorld;
using towertest::Piece;
using Json = nlohmann::json;

// 1 stool 800 coins, 5 shelf 1200 coins, 306 a floor piece of 150 gems.
constexpr int kStool = 1, kShelf = 5, kGemPiece = 306;

// Unwraps both keys and values so that a price's lists can be compared with plain literals.
std::map<int, int> Plain(const std::map<SecureInt, SecureInt>& m) {
    std::map<int, int> out;
    for (const auto& [k, v] : m)
        out[static_cast<int>(k)] = static_cast<int>(v);
    return out;
}

// Gives -1 for a kind that is not in the list, which keeps it apart from a progress of 0.
int Achievement(AchievementKind kind) {
    const C_AchievementData* a = M_DataManager::Instance()->achievementList.Find(kind);
    return a ? static_cast<int>(a->NowProcessValue()) : -1;
}

// The BUY_FURNITURE events heard.
struct BuyListener : engine::Component {
    // Kept in order of arrival with repeats, so comparing it with a list also catches a doubled or
    // misplaced event.
    std::vector<int> heard;
    void On(EVENT_TYPE, engine::Object*, const int& id) { heard.push_back(id); }
    void Awake() override {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->AddListener<EVENT_TYPE::BUY_FURNITURE>(this, &BuyListener::On);
    }
    // The event bus may already be gone when the scene is torn down, hence the null check.
    void OnDestroy() override {
        if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance())
            bus->RemoveListener<EVENT_TYPE::BUY_FURNITURE>(this, &BuyListener::On);
    }
};

} // namespace

// A price is the build plus, for each item, the copies the model needs beyond the unplaced ones
// owned. With one stool at hand, three needed stools leave two to buy: 6000 + 2 * 800 + 1200 =
// 8800 coins, and the gem piece adds 150 gems.
TEST(ModelRoomPrice, TheBuildPricePlusTheCopiesNotOwnedAndUnplaced) {
    towertest::TowerScene scene;
    const auto& items = scene.data->itemStaticInfo;
    // Three stools, a shelf and a gem piece.
    const RoomData model({0, 0},
                         {Piece(kStool, 2, 0, 2, 0), Piece(kStool, 4, 0, 2, 0),
                          Piece(kStool, 6, 0, 2, 0), Piece(kShelf, 1, 5, 5, 0),
                          Piece(kGemPiece, 8, 0, 8, 0)},
                         WallType::AllPossible);
    // A room at (0, 0) makes that place a rebuild, whose build costs gems; the places without a
    // room are built for coins, 6000 on floor 0 and 12000 on floor 1.
    TowerData tower;
    tower.SetRoomData(std::make_shared<RoomData>(engine::Vector2{0, 0}, WallType::Bottom));
    struct Case {
        const char* what;
        engine::Vector2 grid;
        std::map<int, int> available; // owned and not placed
        std::map<int, int> toBuy;
        int coins, gems;
    };
    const Case cases[] = {
        {"a new place on floor 0 with nothing owned",
         {1, 0},
         {},
         {{kStool, 3}, {kShelf, 1}, {kGemPiece, 1}},
         6000 + 3 * 800 + 1200,
         150},
        {"a room stands there: 100 gems for the build",
         {0, 0},
         {},
         {{kStool, 3}, {kShelf, 1}, {kGemPiece, 1}},
         3 * 800 + 1200,
         100 + 150},
        {"one unplaced stool owned",
         {1, 0},
         {{kStool, 1}},
         {{kStool, 2}, {kShelf, 1}, {kGemPiece, 1}},
         6000 + 2 * 800 + 1200,
         150},
        {"a copy placed elsewhere is no copy to use",
         {1, 0},
         {{kShelf, 0}},
         {{kStool, 3}, {kShelf, 1}, {kGemPiece, 1}},
         6000 + 3 * 800 + 1200,
         150},
        {"everything owned: the build alone",
         {0, 0},
         {{kStool, 5}, {kShelf, 1}, {kGemPiece, 1}},
         {},
         0,
         100},
        {"a new place one floor up",
         {2, 1},
         {{kStool, 3}, {kShelf, 1}, {kGemPiece, 1}},
         {},
         12000,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C_Inventory inventory;
        // Fills just the unplaced counts, so the price has to come from these. An entry of 0, as
        // for the shelf placed elsewhere, must weigh the same as no entry.
        for (auto [id, n] : c.available)
            inventory.availableItemCount[SecureInt(id)] = SecureInt(n);
        const CreateModelRoomData price =
            CreateModelRoomData::Price(model, c.grid, tower, &inventory, items);
        // The model's own list does not depend on what is owned: the three stools are counted
        // under one id in every case.
        EXPECT_EQ(Plain(price.modelRoomFurnitureList),
                  (std::map<int, int>{{kStool, 3}, {kShelf, 1}, {kGemPiece, 1}}));
        // Items fully covered are left out instead of standing there with 0 or less: five stools
        // against three needed give no entry.
        EXPECT_EQ(Plain(price.requiredBuyFurnitureList), c.toBuy);
        EXPECT_EQ(price.CoinTotal(), c.coins);
        EXPECT_EQ(price.GemTotal(), c.gems);
    }
}

// Runs the purchase in the real lobby and keeps a copy of the data of each batch, taken when the
// loading cover goes on, so a test can look at what was sent as well as at what memory holds
// afterwards.
class ModelRoomLobby : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Enter());
        // Subscribed after Enter, so the batches of signing in are not recorded. The data is
        // copied at the signal, before the save has been answered.
        hook_ = M_FirebaseManager::Instance()->loadingCoverOn.Subscribe(
            [this] { batches.push_back(M_FirebaseManager::Instance()->SaveTargetData()); });
    }
    // The callback holds this, so it is taken off before the fixture's members go. The manager can
    // be missing here if the world never came up.
    void TearDown() override {
        if (M_FirebaseManager* f = M_FirebaseManager::Instance())
            f->loadingCoverOn.Unsubscribe(hook_);
    }
    // The model-room edit of a place, as the lobby tutorial enters it.
    void Open(engine::Vector2 grid) {
        // The lobby's click comes first and the edit of the same place second, the pair that
        // brings up the preview. A failed ASSERT in here leaves just this helper, which is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        S_LobbyUIController::Instance()->ClickModelRoom(grid);
        S_ItemCreateController::Instance()->EditModelRoom(grid);
        w.Seconds(1);
        ASSERT_TRUE(Preview()->roomObject);
        // The preview's room loads over several frames; the tests touch it after that.
        ASSERT_TRUE(w.StepUntil([this] { return !Preview()->roomObject->isLoading(); }));
    }
    // Looked up anew at each call, because reloading the lobby builds another tower and a kept
    // pointer would outlive its controller.
    static O_ModelRoomController* Preview() {
        return LobbyTowerWorld::Tower()->modelRoomController.get();
    }
    static UI_ModelRoomPanel* Panel() { return engine::FindObjectOfType<UI_ModelRoomPanel>(true); }
    static UI_PopUp_CreateModelRoom* Pop() {
        return engine::FindObjectOfType<UI_PopUp_CreateModelRoom>(true);
    }
    // Batch keys are full database paths that begin at the user's node, so this builds both the
    // keys to look for and the path to read back.
    std::string Path(const std::string& rest) { return "users/" + VarList::GetUid() + "/" + rest; }
    // Available leaves out the placed copies and Owned includes them: with three copies owned and
    // all three standing in a room, they give 0 and 3.
    static int Available(int id) {
        return LobbyTowerWorld::User().inventory->GetAvailableItemCount(id);
    }
    static int Owned(int id) { return LobbyTowerWorld::User().inventory->GetHaveItemCount(id); }
    // The model room 2 ("Nordic Lounge") shown in the preview by its entry.
    void ChooseSecond() {
        // The list is indexed from 0, so model room 2 is entry 1. The size check stops the test
        // before a short list would be read past its end.
        ASSERT_GE(Panel()->modelRoomElementList.size(), 2u);
        Panel()->modelRoomElementList[1]->CreateModelRoom();
        w.Seconds(0.6);
        ASSERT_TRUE(w.StepUntil([this] { return !Preview()->roomObject->isLoading(); }));
    }

    LobbyTowerWorld w{"modelroom"};
    std::vector<Json> batches;
    engine::SubscriptionId hook_ = 0;
};

// Follows a first build at an empty place from the panel through the pop-up to the save, then
// compares the batch, the memory, the tower and the backend with the price worked out beforehand.
TEST_F(ModelRoomLobby, ABuyOnANewPlaceSendsOneBatchAndPlacesEveryCopy) {
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 500000));
    ASSERT_TRUE(w.SaveAsset(AssetType::Gem, 1000));
    // Fewer hearts than the maximum, so that the refill of a first build can be seen.
    ASSERT_TRUE(w.SaveAsset(AssetType::Heart, 2));
    // The three saves above each settled on their own; without this their batches would be counted
    // with the purchase.
    batches.clear();
    ASSERT_NO_FATAL_FAILURE(Open({0, 0}));
    ASSERT_NO_FATAL_FAILURE(ChooseSecond());
    // A copy, since the preview is gone once the purchase is through. The price is taken now for
    // the same reason: afterwards the copies are owned and the list of what to buy would differ.
    const RoomData shown = *Preview()->roomData;
    const CreateModelRoomData price = UI_ModelRoomPanel::Price(shown, {0, 0});
    ASSERT_FALSE(price.requiredBuyFurnitureList.empty());
    ASSERT_GT(price.CoinTotal(), 0);
    const int collected = Achievement(AchievementKind::CollectFurniture);
    const int usedCoin = Achievement(AchievementKind::UseCoin);
    auto* buys = engine::GameObject::Create("Buys")->AddComponent<BuyListener>();
    Panel()->ClickModelRoomComplete();
    w.Seconds(0.3);
    ASSERT_TRUE(LobbyTowerWorld::IsOpen(UI_PopUp_CreateModelRoom::kPopUpId));
    Pop()->ClickButton();
    // Read before Settle, so the refill has to be in memory while the save is still out.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowHeart), VarList::maxHeartCount())
        << "the refill shows at once";
    ASSERT_TRUE(w.Settle());
    w.Frames(3);
    ASSERT_EQ(batches.size(), 1u);
    const Json& b = batches[0];
    EXPECT_TRUE(b.contains(Path("building/f0/roomInfo/r0"))) << b.dump();
    EXPECT_NE(b.dump().find("alreadyCreatedGrid"), std::string::npos) << b.dump();
    for (const auto& [id, copies] : price.requiredBuyFurnitureList)
        EXPECT_NE(b.dump().find("i" + std::to_string(static_cast<int>(id))), std::string::npos)
            << "the bought item " << static_cast<int>(id);
    // The closing quote ties the match to the end of a key, so a longer key that merely contains
    // the word does not count.
    EXPECT_NE(b.dump().find("/heart\""), std::string::npos) << "the refill of a first build";
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 500000 - price.CoinTotal());
    // The list has one entry per id, so three stools bought together raise the progress by 1.
    EXPECT_EQ(Achievement(AchievementKind::CollectFurniture),
              collected + static_cast<int>(price.requiredBuyFurnitureList.size()))
        << "kinds, not copies";
    EXPECT_EQ(Achievement(AchievementKind::UseCoin), usedCoin + price.CoinTotal());
    // Built in the map's key order, so the events must come in that order too and once per id,
    // however many copies were bought.
    std::vector<int> bought;
    for (const auto& [id, copies] : price.requiredBuyFurnitureList)
        bought.push_back(static_cast<int>(id));
    EXPECT_EQ(buys->heard, bought) << "one BUY_FURNITURE per item bought";
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowGem), 1000 - price.GemTotal());
    // The new player owned nothing, so the total owned equals what the model holds, and with every
    // copy placed none is left over.
    for (const auto& [id, copies] : price.modelRoomFurnitureList) {
        EXPECT_EQ(Owned(id), static_cast<int>(copies)) << static_cast<int>(id);
        EXPECT_EQ(Available(id), 0) << "every copy stands in the room";
    }
    EXPECT_EQ(LobbyTowerWorld::User().towerData->GetRoomData({0, 0})->itemList.size(),
              shown.itemList.size());
    EXPECT_EQ(LobbyTowerWorld::Input()->nowInputState, InputState::EDIT_TOWER);
    EXPECT_FALSE(Preview()->roomObject) << "the preview is gone";
    // The record is complete right after the save, but the room object still has to load before
    // its items can be counted.
    ASSERT_TRUE(w.RoomsStand());
    EXPECT_EQ(LobbyTowerWorld::Tower()->GetGridController({0, 0})->itemList.size(),
              shown.itemList.size());

    // In the backend too.
    const Json room =
        testsupport::BlockingRead(w.world().driver(), *FirebaseCoreManager::Instance()->DBManager(),
                                  FBDBType::User, Path("building/f0/roomInfo/r0"));
    EXPECT_EQ(room["itemInfo"].size(), shown.itemList.size());
    EXPECT_EQ(room["wallType"], static_cast<int>(shown.wallType));
}

// Tries the purchase twice: first without the means, which stops before the pop-up, then with
// enough of everything but a save that is refused. After the refusal the early refill must be
// undone and the rest must be as before.
TEST_F(ModelRoomLobby, ARefusedBuyPutsTheHeartsBackAndShortCoinsAreAskedFirst) {
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 10));
    ASSERT_TRUE(w.SaveAsset(AssetType::Gem, 0));
    ASSERT_NO_FATAL_FAILURE(Open({0, 0}));
    // Coins and gems short: "Assetless" opens for the coins.
    Panel()->ClickModelRoomComplete();
    w.Seconds(0.3);
    EXPECT_FALSE(LobbyTowerWorld::IsOpen(UI_PopUp_CreateModelRoom::kPopUpId));
    ASSERT_TRUE(LobbyTowerWorld::IsOpen("Assetless"));
    S_PopUpController::Instance()->ClosePopUp("Assetless");

    // Ample balances, so nothing but the save can stop the second try.
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 500000));
    ASSERT_TRUE(w.SaveAsset(AssetType::Gem, 1000));
    ASSERT_TRUE(w.SaveAsset(AssetType::Heart, 2));
    w.Seconds(0.5);
    Panel()->ClickModelRoomComplete();
    w.Seconds(0.3);
    ASSERT_TRUE(LobbyTowerWorld::IsOpen(UI_PopUp_CreateModelRoom::kPopUpId));
    // Realtime Database keys may not contain '#', so this waiting change spoils the batch it
    // shares with the purchase, and a batch is saved as a whole or not at all.
    M_FirebaseManager::Instance()->UpdateSaveData(Json{{Path("bad#key"), 1}}, nullptr, nullptr);
    Pop()->ClickButton();
    ASSERT_TRUE(w.Settle());
    w.Frames(3);
    // The hearts were raised before the answer came, so they need putting back; coins, rooms and
    // built places are changed after a save and must not have moved.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowHeart), 2) << "the refill goes back";
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowCoin), 500000);
    EXPECT_EQ(LobbyTowerWorld::User().towerData->GetTotalRoomCount(), 0);
    EXPECT_FALSE(LobbyTowerWorld::User().alreadyCreatedGridData->IsAlreadyCreatedGrid({0, 0}));
    EXPECT_TRUE(LobbyTowerWorld::IsOpen(UI_PopUp_CreateModelRoom::kPopUpId));
    EXPECT_TRUE(Preview()->roomObject) << "the preview stays for another try";
    // With the pop-up still open, a saving flag left on would stand in the way of the next press.
    EXPECT_FALSE(Pop()->isSaving());
}

// Rebuilds a furnished place with a model whose pieces are all at hand: the price falls to the 100
// gems of the build, and the two stools of the old room return to the unplaced count.
TEST_F(ModelRoomLobby, ARebuildWithEverythingOwnedPaysTheBuildAloneAndFreesTheOldFurniture) {
    // A room at the place with two stools; the player owns every copy the model room needs.
    LobbyTowerWorld::User().inventory->UpdateInventory(kStool, 2, nullptr, false);
    ASSERT_TRUE(w.StageRoom({0, 0}, WallType::Bottom,
                            {Piece(kStool, 3, 0, 3, 0), Piece(kStool, 6, 0, 6, 0)}));
    // Staging writes the room record and leaves the counts alone, so the two placed stools are
    // taken off by hand: 2 owned, 0 available.
    LobbyTowerWorld::User().inventory->UpdateAvailableItemCount(kStool, -2);
    // Found by its id 2, while ChooseSecond goes by position 1; both mean the same model room.
    const RoomData second = *M_DataManager::Instance()->modelRoomList.Find(2)->ToRoomData({0, 0});
    std::map<int, int> copies;
    for (const C_ItemDynamicInfo& piece : second.itemList)
        ++copies[piece.item_id];
    // Comes on top of the two placed stools. If the model needed three, 5 would be owned and 3
    // available; the build uses those 3 and frees the old 2.
    for (auto [id, n] : copies)
        LobbyTowerWorld::User().inventory->UpdateInventory(id, n, nullptr, false);
    ASSERT_TRUE(w.SaveAsset(AssetType::Coin, 0));
    ASSERT_TRUE(w.SaveAsset(AssetType::Gem, 150));
    ASSERT_TRUE(w.SaveAsset(AssetType::Heart, 2));
    // The staged room is just in the record so far; the reload builds the tower from it, so there
    // is a standing room to replace.
    ASSERT_TRUE(w.ReloadLobby());
    ASSERT_TRUE(w.RoomsStand());
    // Renews the recording after the reload. The old subscription goes first, or one batch could
    // be recorded twice.
    M_FirebaseManager::Instance()->loadingCoverOn.Unsubscribe(hook_);
    hook_ = M_FirebaseManager::Instance()->loadingCoverOn.Subscribe(
        [this] { batches.push_back(M_FirebaseManager::Instance()->SaveTargetData()); });
    // Read after the setup, so whatever the added furniture did to the progress is already in the
    // baseline.
    const int usedCoin = Achievement(AchievementKind::UseCoin);
    const int collected = Achievement(AchievementKind::CollectFurniture);
    ASSERT_NO_FATAL_FAILURE(Open({0, 0}));
    ASSERT_NO_FATAL_FAILURE(ChooseSecond());
    const CreateModelRoomData price = UI_ModelRoomPanel::Price(*Preview()->roomData, {0, 0});
    EXPECT_TRUE(price.requiredBuyFurnitureList.empty());
    EXPECT_EQ(price.CoinTotal(), 0) << "the coin check passes at 0";
    EXPECT_EQ(price.GemTotal(), 100);
    Panel()->ClickModelRoomComplete();
    w.Seconds(0.3);
    ASSERT_TRUE(LobbyTowerWorld::IsOpen(UI_PopUp_CreateModelRoom::kPopUpId));
    // Cleared right before the confirming press, so just the purchase is counted.
    batches.clear();
    Pop()->ClickButton();
    ASSERT_TRUE(w.Settle());
    w.Frames(3);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].dump().find("/heart\""), std::string::npos) << "no refill for gems";
    // A coin total of 0 leaves the coins out of the batch altogether instead of writing the same
    // amount again.
    EXPECT_EQ(batches[0].dump().find("/coin\""), std::string::npos) << batches[0].dump();
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowHeart), 2);
    // 150 gems less the 100 for the build.
    EXPECT_EQ(static_cast<int>(LobbyTowerWorld::Assets().nowGem), 50);
    EXPECT_EQ(Achievement(AchievementKind::UseCoin), usedCoin) << "no coins spent";
    EXPECT_EQ(Achievement(AchievementKind::CollectFurniture), collected);
    for (auto [id, n] : copies)
        EXPECT_EQ(Available(id), id == kStool ? 2 : 0) << id;
    // Stands apart from the loop because the loop visits the stool just when the model contains
    // one.
    EXPECT_EQ(Available(kStool), 2) << "the replaced room's stools are free again";
    ASSERT_TRUE(w.RoomsStand());
    const O_GridController* room = LobbyTowerWorld::Tower()->GetGridController({0, 0});
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->gameObject()->activeSelf());
    EXPECT_EQ(room->itemList.size(), second.itemList.size());
    EXPECT_EQ(room->settingRoomData.wallType, second.wallType);
}
