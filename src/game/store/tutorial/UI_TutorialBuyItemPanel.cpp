/*
 * Drives two tutorial panels laid over the furniture shop: one sells the fixed tutorial item, the
 * other places a cover on the item's effect text. Enabling the first starts a set-up step that
 * fills in the price and looks up the item. A tap then goes through the online check, the balance
 * check and a confirmation before BuyItem adds the piece and takes the price. Only a successful
 * save refreshes the shop card, moves the tutorial on and announces the purchase.
 */
#include "game/store/tutorial/UI_TutorialBuyItemPanel.h"

#include <any>
#include <string>

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/VarList.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/store/furniture/UI_PopUp_Furniture.h"
#include "game/store/furniture/UI_StoreItemElement.h"

// Stopping first keeps a quick hide and show from leaving two set-up steps running.
void UI_TutorialBuyItemPanel::OnEnable() {
    StopAllCoroutines();
    StartCoroutine(SetUp());
}

engine::Routine UI_TutorialBuyItemPanel::SetUp() {
    co_await engine::NextFrame{}; // the shop's cards exist from its next frame
    UI_PopUp_Furniture* shop = popUpFurnuture.get();
    const UI_StoreItemElement* card = shop ? shop->GetTutorialStoreItemElement() : nullptr;
    if (engine::Text* text = tutorialItemPriceText.get())
        text->text = std::to_string(card ? card->GetItemPrice() : 0);
    M_DataManager* data = M_DataManager::Instance();
    itemInfo = data ? data->itemStaticInfo.Find(VarList::tutorialBuyItemId) : nullptr;
}

void UI_TutorialBuyItemPanel::ClickBuyItem() {
    // A tap in the panel's first frame comes before its set-up step.
    if (!itemInfo)
        if (M_DataManager* data = M_DataManager::Instance())
            itemInfo = data->itemStaticInfo.Find(VarList::tutorialBuyItemId);
    if (!store_kit::Online() || !itemInfo)
        return;
    if (M_DataManager* data = M_DataManager::Instance(); data && data->singularEventData)
        data->singularEventData->SendEvent_Tutorial(SingularEventTutorialType::PurchaseFurniture);
    // Anything not sold for coins is charged in gems.
    const AssetType currency =
        itemInfo->buyType == BuyType::Coin ? AssetType::Coin : AssetType::Gem;
    // Captured by value through the confirmation, so BuyItem charges the same price the balance
    // check was made with.
    const int price = itemInfo->price;
    engine::Ref<UI_TutorialBuyItemPanel> self = this;
    C_AssetData::CheckAsset(
        currency, price,
        [self, currency, price] {
            store_kit::Confirm("구매확인텍스트", [self, currency, price] {
                if (UI_TutorialBuyItemPanel* panel = self.get())
                    panel->BuyItem(currency, price);
            });
        },
        [currency] { store_kit::OpenPopUp("Assetless", std::any(currency)); });
}

// The confirmation may be answered much later than the tap, so the player records are fetched anew
// here.
void UI_TutorialBuyItemPanel::BuyItem(AssetType assetType, int price) {
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    ERR_RETURN_IF(!user || !assets || !user->inventory, "no player record for the tutorial item");
    // A second confirmation while the first save is out would buy the piece twice.
    if (cover_.out() > 0)
        return;
    cover_.Hook();
    const int itemId = VarList::tutorialBuyItemId;
    // The piece and the achievements are put in place first and without callbacks; the price
    // update further down passes true and carries both outcomes.
    user->inventory->UpdateInventory(itemId, 1, nullptr, false);
    // Only coins count as spent here: a gem purchase passes 0.
    store_kit::StageFurnitureAchievements(assetType == AssetType::Coin ? price : 0);
    engine::Ref<UI_TutorialBuyItemPanel> self = this;
    assets->UpdateAssetAmount(
        assetType, SecureInt(-price), true,
        [self, assetType, itemId] {
            UI_TutorialBuyItemPanel* panel = self.get();
            if (!panel)
                return;
            store_kit::PostAssetAmount(panel, assetType);
            if (UI_PopUp_Furniture* shop = panel->popUpFurnuture.get())
                if (UI_StoreItemElement* card = shop->GetTutorialStoreItemElement())
                    card->UpdateState();
            // Copied: moving on hides this panel.
            std::function<void()> next = panel->nextTutorial;
            // The cover comes down before the next step starts, so that step does not begin
            // underneath it.
            panel->cover_.Unhook();
            if (next)
                next();
            using VarnelLibrary::EventSystem::EventManager;
            if (EventManager* events = EventManager::Instance())
                events->PostNotification<EVENT_TYPE::BUY_FURNITURE>(panel, itemId);
        },
        true,
        // A failed or timed-out save: nothing changed, the step stays, the cover comes down.
        [self] {
            if (UI_TutorialBuyItemPanel* panel = self.get())
                panel->cover_.Unhook();
        });
}

// Takes the position from the live shop card, so the cover lands on the effect text wherever the
// layout put it. If either object is missing, the cover stays where it was.
void UI_TutorialShowFurnitureEffectPanel::OnEnable() {
    UI_PopUp_Furniture* shop = popUpFurnuture.get();
    engine::Transform* effect = shop ? shop->GetTutorialStoreItemElementEffectText() : nullptr;
    if (engine::Transform* cover = coverObject.get(); cover && effect)
        cover->SetPosition(effect->position());
}
