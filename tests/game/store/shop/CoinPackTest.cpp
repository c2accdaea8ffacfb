// The pack cards of the store's currency section.
#include "game/store/shop/StoreScene.h"

#include "engine/ui/UiActions.h"

namespace {

using storetest::StoreScene;

// The path starts at the Canvas and PopUps objects that StoreScene creates, so renaming either
// there breaks the taps here.
constexpr const char* kConfirm = "Canvas/PopUps/ButtonNotice/Panel/ConfirmButton";

// Searches the store's elements by type and index, skipping empty references. Callers use the
// result at once, so ask for a pack that exists.
UI_BuyAssetElement* Card(StoreScene& s, AssetType type, int index) {
    for (auto& ref : s.store->assetElements)
        if (UI_BuyAssetElement* card = ref.get();
            card && card->assetType == type && card->index == index)
            return card;
    return nullptr;
}

TEST(CoinPackTest, CardsShowTheirPackTables) {
    StoreScene s;
    s.Open();
    // Price first, then amount. Coin packs are priced in gems, gem packs in dollars.
    const std::pair<const char*, const char*> coin[] = {
        {"1200", "50000"}, {"2400", "120000"}, {"4800", "300000"}};
    const std::pair<const char*, const char*> gem[] = {
        {"$ 2.99", "1500"}, {"$ 5.99", "3500"}, {"$ 9.99", "7000"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Card(s, AssetType::Coin, i)->priceText->text, coin[i].first);
        EXPECT_EQ(Card(s, AssetType::Coin, i)->amountText->text, coin[i].second);
        EXPECT_EQ(Card(s, AssetType::Gem, i)->priceText->text, gem[i].first);
        EXPECT_EQ(Card(s, AssetType::Gem, i)->amountText->text, gem[i].second);
    }
}

TEST(CoinPackTest, ExactlyThePriceBuysTheLastPackOneGemLessOpensAssetless) {
    // 4800 gems is the exact price of pack 2, and 4799 is the nearest amount that must be refused.
    for (int gems : {4800, 4799}) {
        SCOPED_TRACE(gems);
        StoreScene s;
        s.assets().SetAssetAmount(AssetType::Gem, gems);
        const int coins = s.Coins();
        s.Open();
        // Drops whatever the opening recorded, so the batch counts below cover this purchase
        // alone.
        s.world.batches.clear();
        Card(s, AssetType::Coin, 2)->ClickBuyAsset();
        s.Step(20);
        if (gems < 4800) {
            EXPECT_TRUE(s.assetless->isNowOpen);
            EXPECT_FALSE(s.notice->isNowOpen);
            EXPECT_TRUE(s.world.batches.empty());
            continue;
        }
        ASSERT_TRUE(s.notice->isNowOpen);
        // The "T:" comes from the scene's translator, so this checks the text key and that it was
        // translated.
        EXPECT_EQ(s.notice->contentText->text, "T:코인구매확인텍스트");
        ASSERT_TRUE(engine::ui::TapButton(kConfirm));
        ASSERT_TRUE(s.Settle());
        EXPECT_EQ(s.Gems(), 0);
        EXPECT_EQ(s.Coins(), coins + 300000);
        ASSERT_EQ(s.world.batches.size(), 1u);
        // The batch carries the new balance, 4800 - 4800 = 0, not the amount spent.
        EXPECT_EQ(s.Sent(0, "gem"), 0);
        EXPECT_TRUE(s.sound->IsPlayingSFX(SFX::Purchase));
        EXPECT_FALSE(s.HooksLeft());
    }
}

TEST(CoinPackTest, PacksFlyFiveTenAndFifteenCoinsOnlyInTheLobby) {
    for (bool isLobby : {true, false}) {
        for (int index : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << isLobby << index);
            StoreScene s(isLobby);
            // Covers the dearest pack, so a missing icon can't be blamed on a refused purchase.
            s.assets().SetAssetAmount(AssetType::Gem, 10000);
            s.Open();
            Card(s, AssetType::Coin, index)->ClickBuyAsset();
            s.Step(20);
            ASSERT_TRUE(engine::ui::TapButton(kConfirm));
            ASSERT_TRUE(s.Settle());
            // Pack 0 flies 5 icons, pack 1 flies 10 and pack 2 flies 15. They are counted before
            // they have time to land.
            EXPECT_EQ(s.FlyingIcons(), isLobby ? 5 * (index + 1) : 0);
        }
    }
}

TEST(CoinPackTest, AConfirmationClosedUnansweredOrAFailedSaveChangesNothing) {
    StoreScene s;
    // More than the 1200 gems of pack 0, so shortage plays no part in either refusal.
    s.assets().SetAssetAmount(AssetType::Gem, 3000);
    s.Open();
    UI_BuyAssetElement* card = Card(s, AssetType::Coin, 0);
    card->ClickBuyAsset();
    s.Step(20);
    ASSERT_TRUE(s.notice->isNowOpen);
    s.notice->ClickClosePopUp();
    s.Step(20);
    EXPECT_TRUE(s.world.batches.empty());
    EXPECT_EQ(s.Gems(), 3000);

    const int coins = s.Coins();
    // Armed after the first half, which sends no batch that could use up the failure.
    s.world.FailNextBatch();
    card->ClickBuyAsset();
    s.Step(20);
    ASSERT_TRUE(engine::ui::TapButton(kConfirm));
    EXPECT_TRUE(card->IsBuying());
    card->ClickBuyAsset(); // pressed again while the save is out
    s.Step(20);
    EXPECT_FALSE(s.notice->isNowOpen) << "presses wait for the save";
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Gems(), 3000);
    EXPECT_EQ(s.Coins(), coins);
    EXPECT_EQ(s.FlyingIcons(), 0);
    EXPECT_FALSE(s.HooksLeft());
    // The failed save must release the card too, or it could not be pressed again.
    EXPECT_FALSE(card->IsBuying());
}

TEST(CoinPackTest, AGemCardOnlyStartsThePurchaseAndTheStoreGrantsIt) {
    StoreScene s;
    s.Open();
    const int gems = s.Gems();
    Card(s, AssetType::Gem, 1)->ClickBuyAsset();
    EXPECT_TRUE(s.iapManager->IsPurchasing());
    // Two frames are about 0.03 s, well inside the 0.1 s delay set by the scene.
    s.Step(2); // the stand-in has not answered yet
    EXPECT_TRUE(s.world.batches.empty());
    EXPECT_EQ(s.Gems(), gems);
    s.Step(12);
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Gems(), gems + 3500);
    EXPECT_TRUE(s.Owed().empty());
}

TEST(CoinPackTest, TheStoresOwnCoinButtonsSkipTheConfirmation) {
    StoreScene s;
    // Exactly the price of pack 1, which leaves nothing for the next click.
    s.assets().SetAssetAmount(AssetType::Gem, 2400);
    s.Open();
    s.store->ClickBuyCoin(1);
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Gems(), 0);
    EXPECT_EQ(s.FlyingIcons(), 10);
    // Pack 0 costs 1200 and the player has 0 gems, so the shortage pop-up opens here as well.
    s.store->ClickBuyCoin(0);
    s.Step(10);
    EXPECT_TRUE(s.assetless->isNowOpen);
    // Valid indexes are 0 to 2, so 3 is the first one past the tables.
    s.store->ClickBuyCoin(3); // no such pack
    s.store->ClickBuyGem(3);
    EXPECT_FALSE(s.iapManager->IsPurchasing());
}

} // namespace
