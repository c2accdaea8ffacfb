// The grants of the eleven real-money products, bought through the local purchase stand-in
// while the store is shown, in the lobby's copy and in another scene's.
#include "game/store/shop/StoreScene.h"

#include "game/player/daily/DailyProductData.h"

namespace {

using storetest::At;
using storetest::Json;
using storetest::StoreScene;

// What one product must change. The gems and coins are differences, because the products are
// bought one after another in the same scene.
struct Grant {
    IAPProductType product;
    // An itemId of 0 means the product holds no item, and then the gain pop-up must stay unopened.
    int gems, coins, itemId;
    // stamp tells whether the grant moves the daily product's last buy time. vip is the player's
    // state after the grant.
    bool stamp, vip;
    // Package0 gives both gems and coins and expects 20, twice the 10 of a package with coins
    // alone.
    int lobbyIcons; // gem and coin icons together
};

// VipPackage has to stay last: the VIP flag remains set in the shared scene, and the rows before
// it expect it to be off.
const Grant kGrants[] = {
    {IAPProductType::Gem1, 1500, 0, 0, false, false, 5},
    {IAPProductType::Gem2, 3500, 0, 0, false, false, 10},
    {IAPProductType::Gem3, 7000, 0, 0, false, false, 15},
    {IAPProductType::Package0, 2500, 150000, 0, true, false, 20},
    {IAPProductType::Package1, 0, 50000, 209, true, false, 10},
    {IAPProductType::Package2, 0, 80000, 310, true, false, 10},
    {IAPProductType::Package3, 0, 130000, 409, true, false, 10},
    {IAPProductType::Package4, 0, 200000, 510, true, false, 10},
    {IAPProductType::Package5, 0, 300000, 610, true, false, 10},
    {IAPProductType::Package6, 0, 50000, 710, true, false, 10},
    {IAPProductType::VipPackage, 0, 0, 0, false, true, 0},
};

TEST(GrantsTest, EachProductGrantsItsContentsAndIsConfirmedOnceSaved) {
    for (bool isLobby : {true, false}) {
        SCOPED_TRACE(isLobby ? "lobby" : "puzzle");
        StoreScene s(isLobby);
        s.Open();
        for (const Grant& g : kGrants) {
            SCOPED_TRACE(ToString(g.product));
            // Read again for each product, since the earlier grants have already raised the
            // balances.
            const int gems = s.Gems(), coins = s.Coins();
            const int owned = g.itemId ? s.Owned(g.itemId) : 0;
            const std::string lastBuy = s.user().dailyProductData->lastBuyTime.lastUpdateTime;
            const int gainsBefore = s.gain->opens;
            // Pins the server time to noon, which gives the stamp checked below an exact value.
            s.world.SetNow(At(2025, 3, 5, 12, 0, 0));
            s.world.batches.clear();
            // Returns after 12 frames, when the completion has been posted. The save may still be
            // out, so Settle must follow before anything is read.
            s.BuyProduct(g.product);
            ASSERT_TRUE(s.Settle());
            EXPECT_EQ(s.Gems() - gems, g.gems);
            EXPECT_EQ(s.Coins() - coins, g.coins);
            if (g.itemId) {
                EXPECT_EQ(s.Owned(g.itemId), owned + 1);
                EXPECT_EQ(s.gain->opens, gainsBefore + 1);
                // The pop-up must be opened with a plain int. With another type in the std::any,
                // this cast throws.
                EXPECT_EQ(std::any_cast<int>(s.gain->lastData), g.itemId);
            } else {
                EXPECT_EQ(s.gain->opens, gainsBefore);
            }
            const std::string stamp = s.user().dailyProductData->lastBuyTime.lastUpdateTime;
            // Works in both directions: a package must move the time, while a gem pack or the VIP
            // must leave it as it was.
            EXPECT_EQ(stamp != lastBuy, g.stamp);
            if (g.stamp) {
                EXPECT_EQ(stamp, "03/05/2025 12:00:00");
                EXPECT_TRUE(s.store->dailyProductCoverImage->activeSelf());
            }
            EXPECT_EQ(bool(s.user().isActiveVip), g.vip);
            EXPECT_EQ(s.FlyingIcons(), isLobby ? g.lobbyIcons : 0);
            EXPECT_TRUE(s.Owed().empty()) << "confirmed once saved";
            EXPECT_FALSE(s.HooksLeft());
            // The VIP's raised heart cap may start heart regeneration in a batch of its own.
            ASSERT_GE(s.world.batches.size(), 1u);
            if (!g.vip)
                EXPECT_EQ(s.world.batches.size(), 1u) << "one batch per grant";
            if (g.vip) {
                EXPECT_TRUE(s.simple->isNowOpen);
                EXPECT_EQ(s.simple->contentText->text, "T:VIP구매완료텍스트");
                EXPECT_FALSE(s.store->vipDailySalesCoverObject->activeSelf());
                EXPECT_FALSE(s.store->vipRibbonObject->activeSelf());
                // Expected in both copies after a purchase, although the other scene's copy leaves
                // this cover down when it starts for a player who is already VIP.
                EXPECT_TRUE(s.store->vipBuyCoverObject->activeSelf());
            }
            // 180 frames are three seconds. Icons still in the air would be added to the next
            // product's count.
            s.Step(180); // the icons land
            // The next package is bought on a later day.
            s.user().dailyProductData->lastBuyTime.SetLastUpdateTime(lastBuy);
        }
    }
}

TEST(GrantsTest, AFailedGrantChangesNothingStaysOwedAndUnhooks) {
    // One product of each kind: a gem pack, a package with an item, and the VIP.
    for (IAPProductType product :
         {IAPProductType::Gem2, IAPProductType::Package3, IAPProductType::VipPackage}) {
        SCOPED_TRACE(ToString(product));
        StoreScene s;
        s.Open();
        const int gems = s.Gems(), coins = s.Coins();
        const std::string lastBuy = s.user().dailyProductData->lastBuyTime.lastUpdateTime;
        const bool coverWas = s.store->vipDailySalesCoverObject->activeSelf();
        // Must come before the purchase, as the grant's batch can go out within the frames that
        // BuyProduct runs.
        s.world.FailNextBatch();
        s.BuyProduct(product);
        ASSERT_TRUE(s.Settle());
        EXPECT_EQ(s.Gems(), gems);
        EXPECT_EQ(s.Coins(), coins);
        // 409 is the item of Package3. The new player owns none, so the count stays 0 for all
        // three products.
        EXPECT_EQ(s.Owned(409), 0);
        EXPECT_EQ(s.user().dailyProductData->lastBuyTime.lastUpdateTime, lastBuy);
        EXPECT_FALSE(bool(s.user().isActiveVip));
        EXPECT_EQ(s.store->vipDailySalesCoverObject->activeSelf(), coverWas);
        EXPECT_EQ(s.gain->opens, 0);
        EXPECT_EQ(s.FlyingIcons(), 0);
        EXPECT_FALSE(s.simple->isNowOpen);
        EXPECT_EQ(s.Owed(), std::vector<IAPProductType>{product}) << "owed to the next start";
        EXPECT_FALSE(s.HooksLeft());
        // The count of outstanding saves must come back to zero after a failure as well as after a
        // success.
        EXPECT_EQ(s.store->SavesOut(), 0);
    }
}

TEST(GrantsTest, APackageItemIsGrantedBeyondItsMaximum) {
    StoreScene s;
    s.Open();
    // 99 is the count at which the store treats an item as maxed. It is written straight into the
    // inventory, without a purchase.
    s.user().inventory->haveItemCount[SecureInt(209)] = SecureInt(99);
    s.BuyProduct(IAPProductType::Package1);
    ASSERT_TRUE(s.Settle());
    // A paid item is still added, 99 + 1 = 100, rather than being cut to the maximum.
    EXPECT_EQ(s.Owned(209), 100);
}

} // namespace
