// The daily sale's cards in the store: how each kind of offer is drawn, and what buying one
// sends.
#include "game/store/shop/StoreScene.h"

#include "game/player/daily/DailySaleData.h"
#include "game/store/daily/UI_DailySaleElement.h"

namespace {

using storetest::Json;
using storetest::StoreScene;

constexpr const char* kConfirm = "Canvas/PopUps/ButtonNotice/Panel/ConfirmButton";

// The first item of the table bought with `buy` outside the builder brand.
const C_ItemStaticInfo& FirstItem(StoreScene& s, BuyType buy) {
    // Picks by property and not by a fixed id, so the tests do not depend on particular entries of
    // the item table.
    for (const auto& [id, info] : s.world.data->itemStaticInfo)
        if (info.buyType == buy && info.brandType != BrandType::Brand0)
            return info;
    // Throwing ends the test at once with a clear reason, where a made-up item would lead to
    // confusing failures later.
    throw std::logic_error("the item table has no such item");
}

// A snapshot of what a card shows, so that an offer's whole look can be stated in one line. The
// fields are filled by position, so their order must match the braces in Read and in the
// expectations.
struct Drawn {
    bool free, price, max, cover, discount, particle, interactable;
    const char* assetSprite; // beside the price; null when no price shows
};

Drawn Read(UI_DailySaleElement& card) {
    return {card.freeObject->activeSelf(),
            card.priceObject->activeSelf(),
            card.maxObject->activeSelf(),
            card.coverObject->activeSelf(),
            card.discountImage->activeSelf(),
            card.gemItemParticle->activeSelf(),
            card.buyButton->IsInteractable(),
            card.priceObject->activeSelf() ? card.assetImage->sprite.c_str() : nullptr};
}

// Compares field by field, so a failure names the part of the card that differs.
void ExpectDrawn(UI_DailySaleElement& card, const Drawn& want) {
    const Drawn got = Read(card);
    EXPECT_EQ(got.free, want.free);
    EXPECT_EQ(got.price, want.price);
    EXPECT_EQ(got.max, want.max);
    EXPECT_EQ(got.cover, want.cover);
    EXPECT_EQ(got.discount, want.discount);
    EXPECT_EQ(got.particle, want.particle);
    EXPECT_EQ(got.interactable, want.interactable);
    // A null sprite means that no price is expected. The price flag compared above already covers
    // that case, so the sprite is left unchecked.
    if (want.assetSprite)
        EXPECT_STREQ(got.assetSprite, want.assetSprite);
}

// Six offers cover the looks side by side: a free one, pieces priced in either currency, one owned
// to its maximum and one already bought.
TEST(DailySaleCardTest, EachKindOfOfferIsDrawnItsOwnWay) {
    StoreScene s;
    const C_ItemStaticInfo& coinItem = FirstItem(s, BuyType::Coin);
    const C_ItemStaticInfo& gemItem = FirstItem(s, BuyType::Gem);
    // The bought offer uses the same item as offers 1 and 4, so after the inventory change it must
    // show the maximum mark and the cover together.
    DailySale bought(5, coinItem.id, 1, 300, AssetType::Coin);
    bought.isBought = true;
    std::vector<DailySale> offers = {
        DailySale(0, DailySaleType::Gem, 10, 0),
        DailySale(1, coinItem.id, 1, coinItem.price / 2, AssetType::Coin),
        DailySale(2, gemItem.id, 1, gemItem.price * 60, AssetType::Coin),
        DailySale(3, gemItem.id, 1, gemItem.price / 2, AssetType::Gem),
        DailySale(4, coinItem.id + 0, 1, 10, AssetType::Coin), // maxed below
        bought,
    };
    // The list is replaced before the store opens, and the cards are then refreshed explicitly
    // through UpdateContent.
    s.user().dailySaleData->dailySaleList = offers;
    s.Open();
    auto& cards = s.store->dailySaleElements;
    // Offer 4's piece is owned to its maximum; offer 1 shows the same piece, so it is drawn
    // before the inventory changes.
    cards[1]->UpdateContent();
    const Drawn coinPiece{false, true, false, false, true, false, true, "Icon_Coin"};
    ExpectDrawn(*cards[1], coinPiece);
    // The label shows the offer's own price and not the table's: an item listed at 1000 must read
    // 500 here.
    EXPECT_EQ(cards[1]->priceText->text, std::to_string(coinItem.price / 2));
    EXPECT_EQ(cards[1]->nameText->text, coinItem.ItemName());
    EXPECT_EQ(cards[1]->thumbnailBackImage->color, engine::Color::white());

    // Fills the count up to the item's limit, which turns the offers for this item from a price to
    // the maximum mark when they are redrawn.
    s.user().inventory->haveItemCount[SecureInt(coinItem.id)] = SecureInt(coinItem.maxHaveAmount);
    for (auto& card : cards)
        card->UpdateContent();
    // A free offer shows no price, so the sprite is null, yet its button stays usable.
    ExpectDrawn(*cards[0], {true, false, false, false, false, false, true, nullptr});
    EXPECT_EQ(cards[0]->nameText->text, "10 T:보석");
    EXPECT_EQ(cards[0]->thumbnail->sprite, "Icon_Gem");
    // A gem piece sold for coins carries no discount badge; sold for gems it does.
    ExpectDrawn(*cards[2], {false, true, false, false, false, true, true, "Icon_Coin"});
    EXPECT_EQ(cards[2]->thumbnailBackImage->color, cards[2]->gemItemBackColor);
    ExpectDrawn(*cards[3], {false, true, false, false, true, true, true, "Icon_Gem"});
    // Owned to the maximum without being bought: no price and no usable button, but the discount
    // badge stays and the cover is absent.
    ExpectDrawn(*cards[4], {false, false, true, false, true, false, false, nullptr});
    ExpectDrawn(*cards[5], {false, false, true, true, true, false, false, nullptr});
}

// Follows two purchases through to the saved batch: a free one that needs no confirmation and a
// paid one that does.
TEST(DailySaleCardTest, AFreeOfferIsTakenAtOnceAndAPaidOneAfterConfirmingInOneBatch) {
    StoreScene s;
    const C_ItemStaticInfo& coinItem = FirstItem(s, BuyType::Coin);
    std::vector<DailySale> offers = s.user().dailySaleData->dailySaleList;
    // The offers below are replaced by index up to 5, so the list must have its six entries first.
    ASSERT_EQ(offers.size(), 6u);
    offers[0] = DailySale(0, DailySaleType::Coin, 100, 0);
    offers[5] = DailySale(5, coinItem.id, 1, 400, AssetType::Coin);
    s.user().dailySaleData->dailySaleList = offers;
    s.Open();
    auto& cards = s.store->dailySaleElements;
    for (auto& card : cards)
        card->UpdateContent();
    // Taken before both purchases, so the later checks add up from one base: plus 100 after the
    // free offer, then minus 400.
    const int coins = s.Coins();

    // Batches sent while the scene was set up would spoil the count, so the record is emptied just
    // before the click.
    s.world.batches.clear();
    cards[0]->ClickBuy();
    EXPECT_FALSE(s.notice->isNowOpen) << "no confirmation for a free offer";
    ASSERT_TRUE(s.Settle());
    ASSERT_EQ(s.world.batches.size(), 1u);
    // The whole key list is compared, so an unexpected extra write fails as surely as a missing
    // one.
    EXPECT_EQ(s.world.Keys(s.world.batches[0]),
              (std::vector<std::string>{"coin", "dailySale/list/ds0"}));
    EXPECT_EQ(s.Coins(), coins + 100);
    EXPECT_EQ(s.FlyingIcons(), UI_DailySaleElement::kIconCount);
    EXPECT_TRUE(cards[0]->coverObject->activeSelf());
    EXPECT_TRUE(s.user().dailySaleData->dailySaleList[0].isBought);

    s.world.batches.clear();
    cards[5]->ClickBuy();
    // The notice needs some frames to open before its button can be tapped.
    s.Step(20);
    ASSERT_TRUE(s.notice->isNowOpen);
    ASSERT_TRUE(engine::ui::TapButton(kConfirm));
    ASSERT_TRUE(s.Settle());
    ASSERT_EQ(s.world.batches.size(), 1u);
    const Json& batch = s.world.batches[0];
    // A paid piece changes the coins, the offer, the inventory and two achievements in one batch,
    // so the save carries them together.
    EXPECT_EQ(s.world.Keys(batch),
              (std::vector<std::string>{"achievement/a30", "achievement/a31", "coin",
                                        "dailySale/list/ds5",
                                        "inventory/i" + std::to_string(coinItem.id)}));
    // The key comparison above has already shown that the ds5 entry exists, so this loop does find
    // something to check.
    for (const auto& [path, value] : batch.items())
        if (path.find("ds5") != std::string::npos)
            EXPECT_EQ(value.value("isBought", false), true);
    // With 1000 coins at the start, the free offer gives 1100 and the piece leaves 700.
    EXPECT_EQ(s.Coins(), coins + 100 - 400);
    EXPECT_EQ(s.Owned(coinItem.id), 1);
    EXPECT_EQ(s.gain->opens, 1);
    EXPECT_EQ(std::any_cast<int>(s.gain->lastData), coinItem.id);
    EXPECT_TRUE(s.user().dailySaleData->dailySaleList[5].isBought);
    EXPECT_FALSE(cards[5]->buyButton->IsInteractable());
    // A finished purchase must leave none of its hooks behind.
    EXPECT_FALSE(s.HooksLeft());
}

TEST(DailySaleCardTest, ShortOfTheCurrencyOrAFailedSaveLeavesTheOffer) {
    StoreScene s;
    const C_ItemStaticInfo& gemItem = FirstItem(s, BuyType::Gem);
    std::vector<DailySale> offers = s.user().dailySaleData->dailySaleList;
    // The price of 50 gems is one more than the 49 the player is given below, the closest case
    // that must still be refused.
    offers[5] = DailySale(5, gemItem.id, 1, 50, AssetType::Gem);
    offers[0] = DailySale(0, DailySaleType::Gem, 10, 0);
    s.user().dailySaleData->dailySaleList = offers;
    s.assets().SetAssetAmount(AssetType::Gem, 49);
    s.Open();
    auto& cards = s.store->dailySaleElements;
    for (auto& card : cards)
        card->UpdateContent();
    cards[5]->ClickBuy();
    s.Step(20);
    EXPECT_TRUE(s.assetless->isNowOpen);

    // Makes the save of the free offer fail, although nothing about the offer itself is wrong.
    s.world.FailNextBatch();
    cards[0]->ClickBuy();
    ASSERT_TRUE(s.Settle());
    // The 10 free gems must not stay after the failed save: the amount remains 49 and does not
    // become 59.
    EXPECT_EQ(s.Gems(), 49);
    EXPECT_FALSE(s.user().dailySaleData->dailySaleList[0].isBought);
    // The offer stays open to another try, so the button has to be usable again.
    EXPECT_TRUE(cards[0]->buyButton->IsInteractable());
    EXPECT_EQ(s.FlyingIcons(), 0);
    EXPECT_FALSE(s.HooksLeft());
}

TEST(DailySaleCardTest, ThePuzzleCopyFliesNoIcons) {
    // With false the scene builds the puzzle's copy of the store in place of the lobby's.
    StoreScene s(false);
    std::vector<DailySale> offers = s.user().dailySaleData->dailySaleList;
    offers[0] = DailySale(0, DailySaleType::Coin, 100, 0);
    s.user().dailySaleData->dailySaleList = offers;
    s.Open();
    s.store->dailySaleElements[0]->UpdateContent();
    s.store->dailySaleElements[0]->ClickBuy();
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.user().dailySaleData->dailySaleList[0].isBought);
    // The reward is still taken, as the bought flag shows, but no icons fly to an asset bar here.
    EXPECT_EQ(s.FlyingIcons(), 0);
}

} // namespace
