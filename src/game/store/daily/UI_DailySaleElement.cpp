/*
 * Draws one offer of the player's daily sale and carries its purchase from press to result.
 * ClickBuy checks the balance and, for a priced offer, asks first; Buy checks again, marks the
 * card busy and hands over to the offer's own Buy, whose callbacks release the card. UpdateContent
 * redraws from the sale record, so it runs at start, after a purchase and when BUY_FURNITURE names
 * the piece on show. Callbacks hold a Ref and look the card up again, because it may be gone by
 * the time they run.
 */
#include "game/store/daily/UI_DailySaleElement.h"

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get())
        g->SetActive(active);
}

DailySaleData* Sale() {
    C_DBUser* user = M_DataManager::CurrentUser();
    return user ? user->dailySaleData.get() : nullptr;
}

} // namespace

void UI_DailySaleElement::Start() {
    // listening_ is set only once the listener is really added, so OnDestroy removes exactly what
    // was registered, and a card that found no manager has nothing to undo.
    if (EventManager* events = EventManager::Instance(); events && !listening_) {
        events->AddListener<EVENT_TYPE::BUY_FURNITURE>(this, &UI_DailySaleElement::OnEvent);
        listening_ = true;
    }
    UpdateContent();
}

void UI_DailySaleElement::OnDestroy() {
    if (!listening_)
        return;
    listening_ = false;
    if (EventManager* events = EventManager::Instance())
        events->RemoveListener<EVENT_TYPE::BUY_FURNITURE>(this, &UI_DailySaleElement::OnEvent);
}

void UI_DailySaleElement::UpdateContent() {
    const DailySaleData* sale = Sale();
    // With no sale, or an index past its end, the widgets and dailySale stay as they were; on a
    // first draw dailySale is then empty and ClickBuy ignores presses.
    if (!sale || index < 0 || index >= static_cast<int>(sale->dailySaleList.size()))
        return;
    // This is a copy, so a change in the sale record reaches the card only through another
    // UpdateContent.
    dailySale = sale->dailySaleList[static_cast<std::size_t>(index)];
    const DailySale& offer = *dailySale;
    const M_DataManager* data = M_DataManager::Instance();
    const C_ItemStaticInfo* item = data && offer.dailySaleType == DailySaleType::Furniture
                                       ? data->itemStaticInfo.Find(offer.itemId)
                                       : nullptr;
    const C_DBUser* user = M_DataManager::CurrentUser();
    const int owned =
        item && user && user->inventory ? user->inventory->GetHaveItemCount(offer.itemId) : 0;
    // Coin and gem offers have no item, so they never count as maxed. For a piece with
    // maxHaveAmount 3, owning 3 is maxed and owning 2 is not.
    const bool maxed = item && owned >= item->maxHaveAmount;
    const S_ResourceTable* table = S_ResourceTable::Instance();

    Show(coverObject, offer.isBought);
    engine::Image* back = thumbnailBackImage.get();
    // The plate goes back to white first because the branches below tint it only in some cases;
    // otherwise an earlier offer's colour would stay.
    if (back)
        back->color = engine::Color::white();
    if (offer.dailySaleType != DailySaleType::Furniture) {
        const bool coin = offer.dailySaleType == DailySaleType::Coin;
        Show(maxObject, false);
        Show(freeObject, true);
        Show(priceObject, false);
        if (engine::Text* name = nameText.get())
            name->text =
                std::to_string(offer.amount) + " " + Translate::Text(coin ? "코인" : "보석");
        if (engine::Image* thumb = thumbnail.get(); thumb && table)
            thumb->sprite = coin ? table->coinSprite : table->gemSprite;
        Show(gemItemParticle, false);
        Show(discountImage, false);
    } else {
        const bool gemItem = item && item->buyType == BuyType::Gem;
        Show(maxObject, maxed);
        Show(freeObject, false);
        Show(priceObject, !maxed);
        if (engine::Text* price = priceText.get())
            price->text = std::to_string(offer.price);
        if (engine::Text* name = nameText.get())
            name->text = offer.GetSaleNameString();
        if (engine::Image* icon = assetImage.get(); icon && table)
            icon->sprite = offer.useAsset == AssetType::Gem ? table->gemSprite : table->coinSprite;
        if (engine::Image* thumb = thumbnail.get())
            thumb->sprite = item ? item->ThumbnailSprite() : std::string();
        // The brand colour wins over the gem colour: a Brand0 piece bought with gems gets
        // builderBrandBackColor but still shows the gem particle.
        if (back && item && item->brandType == BrandType::Brand0)
            back->color = builderBrandBackColor;
        else if (back && gemItem)
            back->color = gemItemBackColor;
        Show(gemItemParticle, gemItem);
        // A gem piece sold for coins is not a discount on its own price.
        Show(discountImage, !gemItem || offer.useAsset == AssetType::Gem);
    }
    // Has to follow the sprite assignments above, since the native size is that of the current
    // picture.
    if (engine::Image* thumb = thumbnail.get())
        thumb->SetNativeSize();
    if (engine::Button* button = buyButton.get())
        button->SetInteractable(!offer.isBought && !maxed);
}

void UI_DailySaleElement::ClickBuy() {
    if (!dailySale || buying_ || !store_kit::Online())
        return;
    store_kit::Play(SFX::ButtonClick);
    // The callbacks may run after dailySale has been redrawn, so they work on the offer as it was
    // when pressed. Buy reads dailySale afresh.
    const DailySale offer = *dailySale;
    engine::Ref<UI_DailySaleElement> self = this;
    C_AssetData::CheckAsset(
        offer.useAsset, offer.price,
        [self, offer] {
            // A free offer goes straight to Buy; a priced one waits for the player's answer.
            if (offer.IsFree()) {
                if (UI_DailySaleElement* card = self.get())
                    card->Buy();
                return;
            }
            store_kit::Confirm("구매확인텍스트", [self] {
                if (UI_DailySaleElement* card = self.get())
                    card->Buy();
            });
        },
        [offer] { store_kit::OpenPopUp("Assetless", std::any(offer.useAsset)); });
}

void UI_DailySaleElement::Buy() {
    // Repeats the checks of ClickBuy because time passes between the press and the confirmation,
    // in which the offer may have been bought or another purchase begun.
    if (!dailySale || buying_ || dailySale->isBought)
        return;
    C_AssetData* assets = M_DataManager::CurrentAssets();
    ERR_RETURN_IF(!assets || !Sale(), "no player record for the daily sale");
    DailySale offer = *dailySale;
    // The balance is counted again: it may have been spent while the notice was up.
    if (offer.price > 0 && assets->GetAssetAmount(offer.useAsset) < offer.price) {
        // A price of 500 against a balance of 499 ends here, before the card is marked busy or
        // anything is staged. Free offers skip the count.
        store_kit::OpenPopUp("Assetless", std::any(offer.useAsset));
        return;
    }
    // Set before offer.Buy, so that a callback clears the flag after it was raised, whenever it
    // arrives.
    buying_ = true;
    cover_.Hook();
    // Staged ahead of offer.Buy so that the achievements join its batch. Only coins count as
    // spending: a piece for 300 coins passes 300, one for 300 gems passes 0.
    if (offer.dailySaleType == DailySaleType::Furniture)
        store_kit::StageFurnitureAchievements(offer.useAsset == AssetType::Coin ? offer.price : 0);
    engine::Ref<UI_DailySaleElement> self = this;
    offer.Buy(
        [self, offer] {
            if (UI_DailySaleElement* card = self.get())
                card->Bought(offer);
        },
        [self] {
            // A failed purchase must also clear buying_ and unhook the cover, or the card would
            // refuse every later press.
            if (UI_DailySaleElement* card = self.get()) {
                card->buying_ = false;
                card->cover_.Unhook();
            }
        });
}

// The offer comes by value from the purchase callback, so the pop-up and the flying icons match
// what was bought even though UpdateContent replaces dailySale at the end.
void UI_DailySaleElement::Bought(DailySale offer) {
    buying_ = false;
    store_kit::Play(SFX::Purchase);
    cover_.Unhook();
    if (offer.dailySaleType == DailySaleType::Furniture) {
        store_kit::OpenPopUp("GainFurniture", std::any(offer.itemId));
    } else {
        const AssetType type =
            offer.dailySaleType == DailySaleType::Coin ? AssetType::Coin : AssetType::Gem;
        IAssetGainShow* show = assetGainShow.get();
        engine::Transform* from = buyButtonTrans.get();
        // Both ends are needed: without a lobby link the amounts are still posted, but no icons
        // fly.
        if (show && from)
            show->CreateAssetGainShow(type, from->position(), kIconCount);
    }
    store_kit::PostAssetAmount(this, AssetType::Coin);
    store_kit::PostAssetAmount(this, AssetType::Gem);
    // Runs last to read the sale record again, where the bought flag brings up the cover and
    // disables the button.
    UpdateContent();
}

void UI_DailySaleElement::BuyFurniture(int itemId) {
    // Any furniture purchase raises the event, but only the piece on this card can change its
    // owned count and so its max plate.
    if (dailySale && dailySale->dailySaleType == DailySaleType::Furniture &&
        dailySale->itemId == itemId)
        UpdateContent();
}

void UI_DailySaleElement::OnEvent(EVENT_TYPE eventType, engine::Object*, const int& itemId) {
    if (eventType == EVENT_TYPE::BUY_FURNITURE)
        BuyFurniture(itemId);
}
