/*
 * Fills a pack card's labels and takes its buy click down one of two paths. A gem pack is handed
 * straight to the purchase manager, and the card's part ends there. A coin pack passes a gem
 * check, a confirmation and a second check before the trade is saved, with buying_ and the cover
 * hooks held until the save ends. Callbacks keep a Ref and look the card up again, so a card
 * destroyed meanwhile is skipped.
 */
#include "game/store/shop/UI_BuyAssetElement.h"

#include "game/core/Guard.h"
#include "game/core/VarList.h"
#include "game/player/C_AssetData.h"
#include "game/player/M_DataManager.h"
#include "game/store/iap/M_IapManager.h"

namespace {

template <class Table> bool Inside(const Table& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size());
}

} // namespace

void UI_BuyAssetElement::Start() {
    // A negative index wraps to a huge value here, but `i` is used only after Inside has passed
    // the index.
    const auto i = static_cast<std::size_t>(index);
    if (assetType == AssetType::Gem) {
        if (!Inside(VarList::assetStoreGemAmount, index) ||
            !Inside(VarList::assetStoreGemPrice, index))
            return;
        // Gem prices are kept as ready text, whereas coin prices are numbers and need converting.
        if (engine::Text* price = priceText.get())
            price->text = VarList::assetStoreGemPrice[i];
        if (engine::Text* amount = amountText.get())
            amount->text = std::to_string(VarList::assetStoreGemAmount[i]);
        return;
    }
    if (!Inside(VarList::assetStoreCoinAmount, index) ||
        !Inside(VarList::assetStoreCoinPrice, index))
        return;
    if (engine::Text* price = priceText.get())
        price->text = std::to_string(VarList::assetStoreCoinPrice[i]);
    if (engine::Text* amount = amountText.get())
        amount->text = std::to_string(VarList::assetStoreCoinAmount[i]);
}

void UI_BuyAssetElement::ClickBuyAsset() {
    if (buying_ || !store_kit::Online())
        return;
    if (assetType == AssetType::Gem) {
        if (!Inside(VarList::assetStoreGemAmount, index))
            return;
        M_IapManager* iap = M_IapManager::Instance();
        ERR_RETURN_IF(!iap, "no purchase manager for the gem pack");
        // Relies on the gem products following Gem1 in order: index 2 gives the value two above
        // Gem1.
        iap->BuyProduct(
            static_cast<IAPProductType>(static_cast<int>(IAPProductType::Gem1) + index));
        return;
    }
    if (!Inside(VarList::assetStoreCoinPrice, index))
        return;
    engine::Ref<UI_BuyAssetElement> self = this;
    C_AssetData::CheckAsset(
        AssetType::Gem, VarList::assetStoreCoinPrice[static_cast<std::size_t>(index)],
        [self] {
            store_kit::Confirm("코인구매확인텍스트", [self] {
                if (UI_BuyAssetElement* card = self.get())
                    card->BuyCoinPack();
            });
        },
        [] { store_kit::OpenPopUp("Assetless", std::any(AssetType::Gem)); });
}

void UI_BuyAssetElement::BuyCoinPack() {
    // Checked again because the click tested it before the notice opened, and another save may
    // have begun since.
    if (buying_)
        return;
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    // The gems are counted again: they may have been spent while the notice was up.
    if (assets && assets->nowGem < VarList::assetStoreCoinPrice[static_cast<std::size_t>(index)]) {
        store_kit::OpenPopUp("Assetless", std::any(AssetType::Gem));
        return;
    }
    // Set before staging, so the callbacks find the flag and the hook in place however soon they
    // run.
    buying_ = true;
    cover_.Hook();
    engine::Ref<UI_BuyAssetElement> self = this;
    const bool staged = store_kit::StageCoinPack(
        index,
        [self] {
            UI_BuyAssetElement* card = self.get();
            if (!card)
                return;
            card->buying_ = false;
            store_kit::Play(SFX::Purchase);
            card->cover_.Unhook();
            IAssetGainShow* show = card->assetGainShow.get();
            engine::Transform* from = card->buyButtonTrans.get();
            if (show && from)
                show->CreateAssetGainShow(AssetType::Coin, from->position(),
                                          IconCount(card->index));
            else
                store_kit::PostAssetAmount(card, AssetType::Coin); // no icons to land
            // Posted whether or not icons fly, since those stand for coins only and the gem bar
            // has changed too.
            store_kit::PostAssetAmount(card, AssetType::Gem);
        },
        [self] {
            if (UI_BuyAssetElement* card = self.get()) {
                card->buying_ = false;
                card->cover_.Unhook();
            }
        });
    // On false neither callback was handed on to a save, so the flag and the hook are undone here.
    if (!staged) {
        buying_ = false;
        cover_.Unhook();
    }
}
