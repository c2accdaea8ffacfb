#pragma once
#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/AssetType.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/store/shop/StoreKit.h"

// One pack card of the store's currency section. A coin pack is bought with gems after a
// confirmation; a gem pack is a real-money product whose grant follows the completed purchase
// (the store's CompleteIapProduct).
class UI_BuyAssetElement : public engine::Component {
public:
    AssetType assetType = AssetType::Coin; // Coin: a coin pack, Gem: a gem pack
    int index = 0;                         // 0 to 2
    engine::Ref<engine::Text> priceText, amountText;
    engine::Ref<engine::Transform> buyButtonTrans; // where the flying icons start
    // The lobby's flying icons; empty in other scenes, which fly none.
    SceneLink<IAssetGainShow> assetGainShow;

    void ClickBuyAsset();
    bool IsBuying() const { return buying_; }
    // 5, 10 and 15 coins fly for packs 0, 1 and 2.
    static int IconCount(int index) { return 5 * (index + 1); }

    // A card laid out under `parent` (button "BuyButton").
    static UI_BuyAssetElement* Create(engine::Transform* parent, AssetType assetType, int index);

protected:
    void Start() override;

private:
    void BuyCoinPack();

    bool buying_ = false;
    store_kit::CoverHooks cover_;
};
