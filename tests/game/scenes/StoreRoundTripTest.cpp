/*
 * Plays one long shopping session through the launched game and checks its effects both in the
 * game's own objects and in the loopback backend. The small helpers press buttons by object name
 * and confirm notices, while the world object steps time until a condition holds. The stages share
 * one player, so amounts are read just before each purchase and compared as differences. Their
 * order matters: the store must be closed before the furniture shop is used, and the lobby is left
 * for the puzzle scene only at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "../login/LaunchWorld.h"
#include "engine/ui/Button.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/player/daily/DailyProductData.h"
#include "game/player/daily/DailySaleData.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/store/daily/UI_DailySaleElement.h"
#include "game/store/furniture/UI_PopUp_Furniture.h"
#include "game/store/furniture/UI_StoreItemElement.h"
#include "game/store/iap/M_IapManager.h"
#include "game/store/shop/UI_PopUp_Store.h"
#include "services/iap/PurchaseService.h"

namespace launchtest {
namespace {

// Presses a button under `root` by name the way a tap would end up: its click event.
bool Press(engine::GameObject* root, const std::string& button) {
    // A missing root counts as a failed press, so a pop-up lookup that found nothing turns into a
    // false result for the caller's assertion.
    if (!root)
        return false;
    // Only the first interactable match is pressed, and a match that is not interactable is passed
    // over. Cards reuse button names such as BuyButton, so the root has to be narrow enough to
    // single out one card.
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>(false))
        if (b->gameObject()->name() == button && b->interactable()) {
            b->onClick.Invoke();
            return true;
        }
    return false;
}

// Presses a shown button of the scene by its name.
bool PressAnywhere(const std::string& button) {
    // The search covers the whole scene, so the name should be unique among the shown buttons.
    // Otherwise the first interactable match is the one that gets pressed.
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>(false))
        if (b->gameObject()->name() == button && b->interactable()) {
            b->onClick.Invoke();
            return true;
        }
    return false;
}

// Looks the pop-up up afresh on each call, so the result belongs to the current controller even
// after a scene change. Gives null when there is no controller.
UI_PopUp* PopUp(const std::string& id) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    return popUps ? popUps->Find(id) : nullptr;
}

// Finishes a purchase that asks first: waits for the notice, lets it settle for half a second and
// presses its confirm button. Returns false if the notice does not open within the step limit or
// the button cannot be pressed.
bool Confirm(LaunchWorld& world) {
    if (!world.StepUntil([] { return IsOpen("ButtonNotice"); }, 200))
        return false;
    world.Advance(0.5);
    return Press(PopUp("ButtonNotice")->gameObject(), "ConfirmButton");
}

// Signed in on the loopback backend, the player shops through the real lobby: the currency
// packs from the asset bar, a gem pack and today's package through the purchase stand-in, a
// sale piece and a shop card, then the puzzle's own copy from "Assetless".
TEST(StoreRoundTrip, PacksPackageSaleAndShopReachTheServerAndThePuzzleHasItsCopy) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "store");
    iap::PurchaseOptions options;
    // The short delay keeps the purchase from completing at once, so the steps below have to wait
    // for its result.
    options.purchaseDelaySeconds = 0.2;
    iap::PurchaseService::Current().SetOptions(options);
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    world.Advance(3);
    S_PopUpController* popUps = S_PopUpController::Instance();
    ASSERT_NE(popUps, nullptr);
    // Pop-ups that greet the player in the lobby are closed one layer at a time until the call
    // reports that nothing was left to close.
    while (popUps->ClosePopUpLastLayer())
        world.Advance(1);
    world.Advance(1);

    M_DataManager* data = M_DataManager::Instance();
    C_DBUser* user = data->DBUser();
    ASSERT_TRUE(user && user->assetData && user->inventory && user->dailyProductData);
    const std::string me = "users/" + LaunchWorld::Auth()->UserUUID();
    using server::DatabaseKind;
    // Reads straight from the backend's user data, so a match proves that the value was saved and
    // not just changed in memory.
    auto stored = [&](const std::string& key) {
        return backend.Read(DatabaseKind::User, me + "/" + key);
    };

    // 1. The asset bar's gem button opens the store on the packs.
    ASSERT_TRUE(PressAnywhere("GemButton"));
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("Store"); }, 100));
    world.Advance(2);
    auto* store = dynamic_cast<UI_PopUp_Store*>(PopUp("Store"));
    ASSERT_TRUE(store && store->isLobby);
    // The focus height must lie from kFocusHeight up to, but not including, 1, which is the band
    // in which the header counts as visible.
    EXPECT_GE(UI_PopUp_Store::FocusHeight(store->assetHeaderTrans.get()),
              UI_PopUp_Store::kFocusHeight)
        << "the packs' header is in view";
    EXPECT_LT(UI_PopUp_Store::FocusHeight(store->assetHeaderTrans.get()), 1);

    // 2. Gem3 through the stand-in.
    const int gems = user->assetData->nowGem;
    UI_BuyAssetElement* gemPack = store->assetElements.at(5).get();
    // Pins down what position 5 holds before buying, so a reordered pack list fails here and not
    // at the amount below.
    ASSERT_TRUE(gemPack && gemPack->assetType == AssetType::Gem && gemPack->index == 2);
    ASSERT_TRUE(Press(gemPack->gameObject(), "BuyButton"));
    // The grant is checked as a difference: a player with 500 gems must end with 7500 on the
    // server.
    ASSERT_TRUE(world.StepUntil([&] { return stored("gem") == server::Json(gems + 7000); }));
    ASSERT_TRUE(
        world.StepUntil([] { return M_IapManager::Instance()->UnconfirmedPurchases().empty(); }));
    EXPECT_TRUE(iap::PurchaseService::Current().PendingCompletions().empty());

    // 3. Today's package: its contents, then the cover and the stamp on the server.
    const DailyProductType today = user->dailyProductData->GetDailyProductType();
    const int t = static_cast<int>(today);
    const int coins = user->assetData->nowCoin;
    // An item id of 0 means today's package holds no furniture, and the inventory and gain pop-up
    // checks are then skipped.
    const int itemId = DailyProductItemId(today);
    const int owned = itemId ? user->inventory->GetHaveItemCount(itemId) : 0;
    // Kept to detect a change, since the new stamp's exact value is not known beforehand.
    const server::Json lastBuy = stored("dailyProduct/lastBuy");
    ASSERT_TRUE(Press(store->dailyProduct[t].get(), "BuyButton"));
    ASSERT_TRUE(world.StepUntil([&] { return stored("dailyProduct/lastBuy") != lastBuy; }));
    // The server has the stamp before the game hears its answer.
    ASSERT_TRUE(world.StepUntil([&] { return !user->dailyProductData->IsPossibleBuy(); }));
    world.Advance(0.5);
    // The coin amount depends on which package the day offers, so the test asks only for an
    // increase.
    EXPECT_GT(static_cast<int>(user->assetData->nowCoin), coins);
    if (itemId) {
        EXPECT_EQ(user->inventory->GetHaveItemCount(itemId), owned + 1);
    }
    EXPECT_TRUE(store->dailyProductCoverImage->activeSelf());
    EXPECT_FALSE(user->dailyProductData->IsPossibleBuy());
    if (itemId) {
        EXPECT_TRUE(IsOpen("GainFurniture"));
    }
    popUps->ClosePopUp("GainFurniture");
    world.Advance(1);

    // 4. A sale piece and a shop card: inventory and achievements reach the server.
    UI_DailySaleElement* piece = nullptr;
    // Takes the first furniture offer priced in coins that can still be bought. If there is none,
    // the pointer stays null and the assertion after the loop ends the test before it is used.
    for (auto& card : store->dailySaleElements)
        if (card && card->dailySale && card->dailySale->dailySaleType == DailySaleType::Furniture &&
            card->dailySale->useAsset == AssetType::Coin && card->buyButton->IsInteractable()) {
            piece = card.get();
            break;
        }
    ASSERT_NE(piece, nullptr);
    const int saleItem = piece->dailySale->itemId;
    const int saleOwned = user->inventory->GetHaveItemCount(saleItem);
    // The sale lies under the VIP cover for this player: its card is pressed directly.
    piece->ClickBuy();
    ASSERT_TRUE(Confirm(world));
    // The owned count is stored under the item id prefixed with i, so item 105 would be read from
    // inventory/i105/itemCount.
    const std::string saleKey = "inventory/i" + std::to_string(saleItem) + "/itemCount";
    ASSERT_TRUE(world.StepUntil([&] { return stored(saleKey) == server::Json(saleOwned + 1); }));
    EXPECT_EQ(stored("dailySale/list/ds" + std::to_string(piece->index) + "/isBought"),
              server::Json(true));
    ASSERT_TRUE(world.StepUntil(
        [&] { return user->inventory->GetHaveItemCount(saleItem) == saleOwned + 1; }));
    world.Advance(1);
    popUps->ClosePopUp("GainFurniture");
    popUps->ClosePopUp("Store");
    world.Advance(1);

    popUps->OpenPopUp("Furniture");
    world.Advance(1);
    auto* shop = dynamic_cast<UI_PopUp_Furniture*>(PopUp("Furniture"));
    ASSERT_NE(shop, nullptr);
    UI_StoreItemElement* card = shop->GetTutorialStoreItemElement();
    ASSERT_TRUE(card && card->itemInfo);
    const int shopItem = card->itemInfo->id;
    const int shopOwned = user->inventory->GetHaveItemCount(shopItem);
    // Read after the sale piece was bought, so the difference below measures the shop card alone.
    const server::Json collectBefore = stored("achievement/a31/nowProcessValue");
    ASSERT_TRUE(Press(card->gameObject(), "BuyButton"));
    ASSERT_TRUE(Confirm(world));
    const std::string shopKey = "inventory/i" + std::to_string(shopItem) + "/itemCount";
    ASSERT_TRUE(world.StepUntil([&] { return stored(shopKey) == server::Json(shopOwned + 1); }));
    ASSERT_TRUE(world.StepUntil(
        [&] { return user->inventory->GetHaveItemCount(shopItem) == shopOwned + 1; }));
    const server::Json collect = stored("achievement/a31/nowProcessValue");
    ASSERT_TRUE(collect.is_number());
    // A value not yet on the server counts as 0, so a first collected piece must give 1 and a
    // player at 4 must reach 5.
    EXPECT_EQ(collect.get<int>(), (collectBefore.is_number() ? collectBefore.get<int>() : 0) + 1);
    world.Advance(1);
    while (popUps->ClosePopUpLastLayer())
        world.Advance(1);

    // 5. In the one-off game, "Assetless"'s store button opens the puzzle's copy.
    data->SetTutorialProgress(TutorialProgress::Complete);
    popUps->OpenPopUp("MainStart");
    world.Advance(2);
    ASSERT_TRUE(Press(PopUp("MainStart")->gameObject(), "StartButton"));
    // The scene's name alone is not enough: the flow controller must exist too before pop-ups are
    // opened in it.
    ASSERT_TRUE(world.StepUntil([] {
        return engine::SceneManager::GetActiveScene().name() == "OnceGame" &&
               S_FlowController_OnceGame::Instance() != nullptr;
    }));
    world.Advance(2);
    // The controller is looked up again because popUps was taken in the lobby, before the scene
    // changed.
    S_PopUpController::Instance()->OpenPopUp("Assetless", std::any(AssetType::Gem));
    world.Advance(1);
    ASSERT_TRUE(Press(PopUp("Assetless")->gameObject(), "StoreButton"));
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("Store"); }, 100));
    auto* puzzleStore = dynamic_cast<UI_PopUp_Store*>(PopUp("Store"));
    ASSERT_NE(puzzleStore, nullptr);
    EXPECT_FALSE(puzzleStore->isLobby);
    world.Advance(2);
    // A position of 1 is the top of the list. The lobby's store scrolled to the packs, while this
    // copy must stay where it starts.
    EXPECT_FLOAT_EQ(puzzleStore->scrollRect->verticalNormalizedPosition(), 1) << "no focus scroll";
    EXPECT_FALSE(puzzleStore->vipDailySalesCoverObject->activeSelf());
}

} // namespace
} // namespace launchtest
