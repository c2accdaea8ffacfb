/*
 * Checks the two daily offers: the list of sales and the single package. Scripted random draws pin
 * down which offers come out and which ranges are asked for; a clock fixed at noon on 5 March 2025
 * decides whether a package may be bought again. The buying tests start from a new player, let its
 * record settle, then look at the batch that was sent before pumping and at memory and the stored
 * record afterwards. A purchase has to travel as one batch, so that a refusal undoes all of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/RecordWorld.h"
#include "game/player/daily/DailyProductData.h"
#include "game/player/daily/DailySaleData.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using recordtest::ScriptedRandom;

// One expected offer. The free offer at index 0 has price 0 and item id 0; in furniture offers the
// item id names the piece.
struct Offer {
    int index;
    DailySaleType type;
    int amount, price;
    AssetType useAsset;
    int itemId;
};

// The size check comes first because the loop indexes both lists together. A fatal assertion
// leaves only this helper, so the calling test goes on afterwards.
void ExpectOffers(const std::vector<DailySale>& list, const std::vector<Offer>& expected) {
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "offer " << i);
        EXPECT_EQ(list[i].index, expected[i].index);
        EXPECT_EQ(list[i].dailySaleType, expected[i].type);
        EXPECT_EQ(list[i].amount, expected[i].amount);
        EXPECT_EQ(list[i].price, expected[i].price);
        EXPECT_EQ(list[i].useAsset, expected[i].useAsset);
        EXPECT_EQ(list[i].itemId, expected[i].itemId);
        EXPECT_FALSE(list[i].isBought);
    }
}

class DailyOffersTest : public ::testing::Test {
protected:
    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
};

TEST_F(DailyOffersTest, TheSaleDrawFollowsItsRandomSource) {
    using T = DailySaleType;
    constexpr auto C = AssetType::Coin;
    struct Case {
        const char* name;
        // Answers in the order they are asked for: the free offer (0 coins, 1 gems), whether a gem
        // piece is included (4 does, 50 does not), then positions among the coin pieces. With a
        // gem piece there are four positions, followed by its currency draw (49 coins, 50 gems)
        // and its position among the gem pieces.
        std::deque<int> draws;
        std::vector<Offer> offers;
    };
    // The item table's first pieces bought with coins: 105 (1000), 1 (800), 2 (2500),
    // 3 (5000), 4 (1500), 5 (1200), 6 (1000); its gem pieces: 108 (60), 209 (120), 306, 310 (200).
    const Case cases[] = {
        {"five half-price pieces, none twice",
         {1, 50, 1, 1, 4, 3, 2},
         {{0, T::Gem, 10, 0, C, 0},
          {1, T::Furniture, 1, 400, C, 1},
          {2, T::Furniture, 1, 1250, C, 2},
          {3, T::Furniture, 1, 500, C, 6},
          {4, T::Furniture, 1, 600, C, 5},
          {5, T::Furniture, 1, 750, C, 4}}},
        {"a gem piece sold for coins",
         {0, 4, 1, 1, 1, 1, 49, 1},
         {{0, T::Coin, 100, 0, C, 0},
          {1, T::Furniture, 1, 400, C, 1},
          {2, T::Furniture, 1, 1250, C, 2},
          {3, T::Furniture, 1, 2500, C, 3},
          {4, T::Furniture, 1, 750, C, 4},
          {5, T::Furniture, 1, 120 * 60, C, 209}}},
        {"a gem piece at half its gem price",
         {0, 4, 1, 1, 1, 1, 50, 3},
         {{0, T::Coin, 100, 0, C, 0},
          {1, T::Furniture, 1, 400, C, 1},
          {2, T::Furniture, 1, 1250, C, 2},
          {3, T::Furniture, 1, 2500, C, 3},
          {4, T::Furniture, 1, 750, C, 4},
          {5, T::Furniture, 1, 100, AssetType::Gem, 310}}},
    };
    // Taken from the loaded table, so the expected ranges follow the sheet when pieces are added.
    const int coinPieces =
        static_cast<int>(world.data->itemStaticInfo.size() - world.data->gemFurnitureList.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed afresh for each case and removed at the end of the loop body, so neither
        // leftover draws nor recorded ranges reach the next case.
        ScriptedRandom random(c.draws);
        // A picked piece leaves the pool, which shifts later positions. In the first case the pool
        // 105, 1, 2, 3, 4, 5, 6 gives position 1 as piece 1; then 1 is piece 2, 4 is piece 6, 3 is
        // piece 5 and 2 is piece 4, each at half its price.
        ExpectOffers(DailySaleData::GetRandomDailySaleList(), c.offers);
        // The draw must use up the script exactly; a leftover would mean that a draw was skipped
        // and later answers were read for the wrong question.
        EXPECT_EQ(random.Left(), 0u);
        ASSERT_GE(random.Asked().size(), 3u);
        EXPECT_EQ(random.Asked()[0], (std::pair<int, int>{0, 2}));
        EXPECT_EQ(random.Asked()[1], (std::pair<int, int>{0, 100}));
        EXPECT_EQ(random.Asked()[2], (std::pair<int, int>{0, coinPieces}));
        // One fewer than the range before it, as the first piece is already out of the pool. The
        // upper bound is exclusive.
        EXPECT_EQ(random.Asked()[3], (std::pair<int, int>{0, coinPieces - 1}));
    }
    EXPECT_EQ(DailySale(0, T::Coin, 100, 0).GetPriceString(), "무료");
    // In this form the second argument is an item id and the type is furniture; the line above
    // passes a type there instead and has no item.
    EXPECT_EQ(DailySale(1, 2, 1, 1250, C).GetPriceString(), "1250");
}

TEST_F(DailyOffersTest, TheSaleDrawStopsWhenTheItemTableRunsOut) {
    M_DataManager& data = *world.data;
    // Both tables are emptied together, so no gem piece remains listed without its entry.
    data.itemStaticInfo.Clear();
    data.gemFurnitureList.clear();
    for (int id : {1, 2}) {
        C_ItemStaticInfo item;
        item.id = id;
        item.price = 300;
        data.itemStaticInfo.TryAdd(id, item);
    }
    // The script asks for free gems and a gem piece, then position 1 (piece 2) and position 0
    // (piece 1). The pool is then empty, and the missing gem piece is logged and left out, giving
    // three offers instead of six.
    ScriptedRandom random({1, 0, 1, 0});
    const auto list = DailySaleData::GetRandomDailySaleList();
    ExpectOffers(list, {{0, DailySaleType::Gem, 10, 0, AssetType::Coin, 0},
                        {1, DailySaleType::Furniture, 1, 150, AssetType::Coin, 2},
                        {2, DailySaleType::Furniture, 1, 150, AssetType::Coin, 1}});
    EXPECT_TRUE(Debug::CaptureContains("no gem furniture"));

    data.itemStaticInfo.Clear();
    // The script is used up by now, so any further draw answers the minimum of its range.
    EXPECT_EQ(DailySaleData::GetRandomDailySaleList().size(), 1u) << "only the free offer";
}

TEST_F(DailyOffersTest, ThePackageDrawSkipsTheHeldKindPackage1AndMaxedItems) {
    using P = DailyProductType;
    std::map<int, int> owned;
    // Captures the map by reference, so later changes to it are seen by products already built
    // with this function.
    const auto ownedCount = [&owned](int id) { return owned.count(id) ? owned[id] : 0; };
    {
        ScriptedRandom random({4});
        // A fresh product holds Package0 and draws its first kind while being constructed. Five
        // candidates remain, and position 4 is the last of them, Package6.
        DailyProductData fresh(ownedCount);
        EXPECT_EQ(random.Asked(), (std::vector<std::pair<int, int>>{{0, 5}}))
            << "Package2 to Package6: never Package0 (held) nor Package1";
        EXPECT_EQ(fresh.dailyProductType, P::Package6);
        // Exactly seven days before the world's clock, so a package can be bought on the first
        // day.
        EXPECT_EQ(fresh.lastBuyTime.lastUpdateTime, "02/26/2025 12:00:00");
        EXPECT_TRUE(fresh.IsPossibleBuy());
    }
    struct Case {
        const char* name;
        P held;
        std::vector<int> maxed; // items owned to their maximum
        int draw;
        P expected;
        // How many kinds the draw should choose from; 0 means that no draw may happen at all.
        int candidates;
    };
    // The held kind and Package1 are left out, as are kinds whose item is owned to its limit.
    // Holding Package2 with item 409 at its maximum leaves Package0, 4, 5 and 6, so position 1 is
    // Package4.
    const Case cases[] = {
        {"from Package2", P::Package2, {}, 0, P::Package0, 5},
        {"item 409 owned out", P::Package2, {409}, 1, P::Package4, 4},
        {"Package0 is never dropped", P::Package3, {310, 409, 510, 610, 710}, 0, P::Package0, 1},
        {"nothing left keeps the held kind",
         P::Package0,
         {310, 409, 510, 610, 710},
         0,
         P::Package0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owned.clear();
        for (int id : c.maxed)
            owned[id] = world.data->itemStaticInfo.Find(id)->maxHaveAmount;
        // Built before the script is installed, because its constructor draws a kind too and would
        // use up the single answer. The kind it drew is then overwritten with the case's own.
        DailyProductData product(ownedCount);
        product.dailyProductType = c.held;
        ScriptedRandom random({c.draw});
        EXPECT_EQ(product.GetRandomDailyProductType(), c.expected);
        if (c.candidates > 0)
            EXPECT_EQ(random.Asked(), (std::vector<std::pair<int, int>>{{0, c.candidates}}));
        else
            EXPECT_TRUE(random.Asked().empty());
    }
}

TEST_F(DailyOffersTest, OnePackageAServerDayAndTheStampIsSentAtOnce) {
    C_DBUser& user = world.user();
    user.NewUser(nullptr);
    ASSERT_TRUE(world.Settle());
    DailyProductData& product = *user.dailyProductData;
    struct Case {
        const char* lastBuy;
        bool possible;
    };
    // The rule goes by calendar day, not by 24 hours: one second before midnight is already
    // yesterday although only twelve hours have passed, while midnight itself counts as today. A
    // stamp that cannot be parsed allows the purchase.
    for (const Case& c : {Case{"03/04/2025 23:59:59", true}, Case{"03/05/2025 00:00:00", false},
                          Case{"03/05/2025 11:00:00", false}, Case{"garbage", true}}) {
        product.lastBuyTime.SetLastUpdateTime(c.lastBuy);
        EXPECT_EQ(product.IsPossibleBuy(), c.possible) << c.lastBuy;
    }
    product.lastBuyTime.SetLastUpdateTime("03/01/2025 10:00:00");
    world.batches.clear();
    // The grant is staged unsaved; the stamp sends it, whatever its own save flag says.
    user.assetData->UpdateAssetAmount(AssetType::Coin, 50000, true, nullptr, false);
    int done = 0;
    product.UpdateDailyProductBuyData([&] { ++done; }, false);
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(world.Keys(world.batches[0]),
              (std::vector<std::string>{"coin", "dailyProduct/lastBuy"}));
    // The batch is sent but not answered, so the stamp in memory is still the old one; it changes
    // only once the backend confirms.
    EXPECT_TRUE(product.IsPossibleBuy());
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(product.IsPossibleBuy());
    EXPECT_EQ(world.ReadUser()["dailyProduct"]["lastBuy"], "03/05/2025 12:00:00");
}

TEST_F(DailyOffersTest, BuyingAnOfferGrantsChargesAndMarksItInOneBatch) {
    C_DBUser& user = world.user();
    user.NewUser(nullptr);
    ASSERT_TRUE(world.Settle());
    // A reference to the player's own list. Two entries are replaced by fixed offers, so the
    // amounts below do not depend on what was drawn for the new player.
    auto& list = user.dailySaleData->dailySaleList;
    list[5] = DailySale(5, 3, 1, 2500, AssetType::Coin);
    list[0] = DailySale(0, DailySaleType::Gem, 10, 0);
    const int coins = user.assetData->nowCoin.Value();

    // A refused batch grants, charges and marks nothing.
    int done = 0, failed = 0;
    // The bad key goes out with the purchase and has the whole batch refused, so the grant, the
    // charge and the mark are tested together.
    world.FailNextBatch();
    list[5].Buy([&] { ++done; }, [&] { ++failed; });
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(user.inventory->GetHaveItemCount(3), 0);
    EXPECT_EQ(user.assetData->nowCoin.Value(), coins);
    EXPECT_FALSE(list[5].isBought);

    world.batches.clear();
    list[5].Buy([&] { ++done; });
    ASSERT_EQ(world.batches.size(), 1u);
    // The charge, the mark and the grant must share one batch; sent apart, one could be stored
    // while another was refused.
    EXPECT_EQ(world.Keys(world.batches[0]),
              (std::vector<std::string>{"coin", "dailySale/list/ds5", "inventory/i3"}));
    EXPECT_EQ(world.batches[0][world.UserPath("dailySale/list/ds5")]["isBought"], true);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(list[5].isBought);
    EXPECT_EQ(user.inventory->GetHaveItemCount(3), 1);
    EXPECT_EQ(user.assetData->nowCoin.Value(), coins - 2500);

    // The free offer grants its gems and charges nothing.
    list[0].Buy(nullptr);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.assetData->nowGem.Value(), 10);
    EXPECT_TRUE(list[0].isBought);
    const Json stored = world.ReadUser()["dailySale"]["list"];
    EXPECT_EQ(stored["ds0"]["isBought"], true);
    EXPECT_EQ(stored["ds5"]["isBought"], true);
    // Marking one offer must leave its neighbours in the stored list alone.
    EXPECT_EQ(stored["ds1"]["isBought"], false);

    // An index outside the list writes nothing.
    world.batches.clear();
    // The six offers have indexes 0 to 5, so 6 is the first one outside, and even a requested save
    // must send no batch.
    user.dailySaleData->UpdateDailySaleBuyFlag(
        6, [&] { ++done; }, true);
    EXPECT_TRUE(world.batches.empty());
}

} // namespace
