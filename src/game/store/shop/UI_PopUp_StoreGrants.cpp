// The grants of completed real-money products. Each confirms its purchase with the purchase
// manager only once its save succeeded; a failed save leaves the purchase owed, and the
// purchase service reports it again at the next start.
#include <array>

#include "game/core/Guard.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/store/iap/M_IapManager.h"
#include "game/store/shop/UI_PopUp_Store.h"

namespace {

// The amount the grant pays out. The layout file holds its own copy of this figure and of the coin
// table for the text on the package panels, so a changed amount has to be entered in both.
constexpr int kPackage0Gems = 2500;
// Coins of each package, index = DailyProductType.
constexpr std::array<int, kDailyProductTypeCount> kPackageCoins{150000, 50000,  80000, 130000,
                                                                200000, 300000, 50000};

// With no purchase manager alive nothing is confirmed, which leaves the purchase owed just as a
// failed save does.
void Confirm(IAPProductType type) {
    if (M_IapManager* iap = M_IapManager::Instance())
        iap->ConfirmPurchase(type);
}

} // namespace

// The split goes by enum ranges, so Gem1 to Gem3 and Package0 to Package6 must each stay
// consecutive and in the order of their tables: the product three steps past Package0 becomes
// DailyProductType value 3. A type outside the ranges gets neither a grant nor a confirmation.
void UI_PopUp_Store::CompleteIapProduct(IAPProductType productType) {
    const int n = static_cast<int>(productType);
    if (productType >= IAPProductType::Gem1 && productType <= IAPProductType::Gem3)
        CompleteBuyGem(productType);
    else if (productType >= IAPProductType::Package0 && productType <= IAPProductType::Package6)
        CompleteBuyDailyProduct(
            static_cast<DailyProductType>(n - static_cast<int>(IAPProductType::Package0)));
    else if (productType == IAPProductType::VipPackage)
        CompleteBuyVipProduct();
}

// Balances the Hook each grant takes before its save. Confirm is deliberately absent from this
// path, since confirming here would settle a purchase the player never received.
void UI_PopUp_Store::FailGrant() {
    cover_.Unhook();
}

void UI_PopUp_Store::CompleteBuyGem(IAPProductType productType) {
    // Zero-based pack number, used for both the amount table and buyGemButtons: Gem2 gives 1. The
    // early returns below come before Hook, so they leave no cover up, and before Confirm, so the
    // purchase stays owed.
    const int i = static_cast<int>(productType) - static_cast<int>(IAPProductType::Gem1);
    if (i < 0 || i > 2 || i >= static_cast<int>(VarList::assetStoreGemAmount.size()))
        return;
    const int amount = VarList::assetStoreGemAmount[static_cast<std::size_t>(i)];
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (amount <= 0 || !assets)
        return;
    cover_.Hook();
    engine::Ref<UI_PopUp_Store> self = this;
    assets->UpdateAssetAmount(
        AssetType::Gem, SecureInt(amount), true,
        [self, productType, i] {
            // Comes before the pop-up is looked up: the gems are saved by now, so the purchase has
            // to be settled even if the store was destroyed meanwhile. Only the sound, cover and
            // icons need the pop-up.
            Confirm(productType);
            UI_PopUp_Store* p = self.get();
            if (!p)
                return;
            store_kit::Play(SFX::Purchase);
            p->cover_.Unhook();
            const auto at = static_cast<std::size_t>(i);
            // Bigger packs send more icons: 5, 10 and 15 for packs 0, 1 and 2.
            p->Fly(AssetType::Gem,
                   at < p->buyGemButtons.size() ? p->buyGemButtons[at].get() : nullptr,
                   5 * (i + 1));
        },
        true,
        [self] {
            if (UI_PopUp_Store* p = self.get())
                p->FailGrant();
        });
}

// A package is several updates that hang on one save. The gems or furniture piece and the coins go
// first, with false as their last flag and no failure callback; the buy record goes last with
// true, and its result alone decides whether the purchase is confirmed.
void UI_PopUp_Store::CompleteBuyDailyProduct(DailyProductType dailyProductType) {
    const int t = static_cast<int>(dailyProductType);
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (t < 0 || t >= kDailyProductTypeCount)
        return;
    ERR_RETURN_IF(!user || !assets || !user->dailyProductData || !user->inventory,
                  "no player record for the package grant");
    engine::Ref<UI_PopUp_Store> self = this;
    auto coinsLanded = [self] {
        if (UI_PopUp_Store* p = self.get())
            p->Fly(AssetType::Coin, p->transform(), kPackageIconCount);
    };
    if (dailyProductType == DailyProductType::Package0) {
        assets->UpdateAssetAmount(
            AssetType::Gem, SecureInt(kPackage0Gems), true,
            [self] {
                if (UI_PopUp_Store* p = self.get())
                    p->Fly(AssetType::Gem, p->transform(), kPackageIconCount);
            },
            false);
    } else {
        const int itemId = DailyProductItemId(dailyProductType);
        user->inventory->UpdateInventory(
            itemId, 1, [itemId] { store_kit::OpenPopUp("GainFurniture", std::any(itemId)); },
            false);
    }
    // The range check on t at the top keeps this lookup inside the table. Value 2, for example,
    // pays 80000 coins.
    assets->UpdateAssetAmount(AssetType::Coin,
                              SecureInt(kPackageCoins[static_cast<std::size_t>(t)]), true,
                              coinsLanded, false);
    cover_.Hook();
    const IAPProductType product =
        static_cast<IAPProductType>(static_cast<int>(IAPProductType::Package0) + t);
    // Has to stay the last update, because its success callback confirms the whole package,
    // contents included.
    user->dailyProductData->UpdateDailyProductBuyData(
        [self, product] {
            Confirm(product);
            UI_PopUp_Store* p = self.get();
            if (!p)
                return;
            store_kit::Play(SFX::Purchase);
            p->cover_.Unhook();
            p->UpdateDailyProductElement();
        },
        true,
        [self] {
            if (UI_PopUp_Store* p = self.get())
                p->FailGrant();
        });
}

// VIP is a flag on the user record, so granting it again after an unconfirmed purchase sets the
// same value and adds nothing twice.
void UI_PopUp_Store::CompleteBuyVipProduct() {
    C_DBUser* user = M_DataManager::CurrentUser();
    ERR_RETURN_IF(!user, "no player record for the VIP grant");
    cover_.Hook();
    engine::Ref<UI_PopUp_Store> self = this;
    user->UpdateIsActiveVip(
        true,
        [self] {
            Confirm(IAPProductType::VipPackage);
            UI_PopUp_Store* p = self.get();
            if (!p)
                return;
            store_kit::Play(SFX::Purchase);
            p->cover_.Unhook();
            // Brings the open store in line with the new VIP state: the sale cards are uncovered,
            // the buy button is covered against a second purchase, and the ribbon goes.
            if (engine::GameObject* g = p->vipDailySalesCoverObject.get())
                g->SetActive(false);
            if (engine::GameObject* g = p->vipBuyCoverObject.get())
                g->SetActive(true);
            if (engine::GameObject* g = p->vipRibbonObject.get())
                g->SetActive(false);
            store_kit::OpenPopUp("SimpleNotice", std::any(Translate::Text("VIP구매완료텍스트")));
            if (IAssetBar* bar = p->assetPanel.get())
                bar->CheckHeart();
        },
        true,
        [self] {
            if (UI_PopUp_Store* p = self.get())
                p->FailGrant();
        });
}
