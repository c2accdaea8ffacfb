/*
 * Checks that successive changes to one stored number build on each other while saves are staged,
 * in flight or refused. A table describes three such values (coins, an inventory count, an extra
 * item count), and the first three tests run the same steps over it; the others work on the
 * player's assets directly. Changes go through the record's own update methods, the world keeps
 * the batches that were sent, and Settle pumps until nothing is in flight or waiting. Stored
 * values and callback counts are compared only after Settle, because the backend's answer arrives
 * while pumping.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/player/RecordWorld.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using CB = std::function<void()>;

// A value that changes build on: one step of it, what memory holds, what is stored.
struct Serial {
    const char* name;
    int step;
    // With isSave false the change is only staged and travels with a later save. With true it asks
    // for a batch at once, which has to wait if another is still in flight.
    std::function<void(C_DBUser&, CB ok, CB no, bool isSave)> change;
    std::function<int(C_DBUser&)> memory;
    std::function<int(const Json& record)> stored;
};

const Serial kSerials[] = {
    {"coins", -100,
     [](C_DBUser& u, CB ok, CB no, bool save) {
         u.assetData->UpdateAssetAmount(AssetType::Coin, -100, true, ok, save, no);
     },
     [](C_DBUser& u) { return u.assetData->nowCoin.Value(); },
     [](const Json& r) { return r["coin"].get<int>(); }},
    {"inventory", 1,
     [](C_DBUser& u, CB ok, CB no, bool save) { u.inventory->UpdateInventory(1, 1, ok, save, no); },
     [](C_DBUser& u) { return u.inventory->GetHaveItemCount(1); },
     [](const Json& r) {
         // Indexing a const Json by a missing key is undefined, so a record without an inventory
         // has to be read as a count of 0 before going deeper.
         return r.contains("inventory") ? r["inventory"]["i1"]["itemCount"].get<int>() : 0;
     }},
    {"extra items", 1,
     [](C_DBUser& u, CB ok, CB no, bool save) {
         // The call takes no amount: one call adds one, which is the step given in the table.
         u.addItemCount->UpdateAddictionalCount(ItemType::BlockShuffle, ok, save, no);
     },
     [](C_DBUser& u) { return u.addItemCount->GetCount(ItemType::BlockShuffle); },
     [](const Json& r) { return r["addInGameItems"]["ai2"]["count"].get<int>(); }},
};

class SerialChangeTest : public ::testing::Test {
protected:
    // The world records batches from its construction on, so those of the new record are dropped
    // here. Sizes and indexes in a test then count from its own first change.
    void SetUp() override {
        world.user().NewUser(nullptr);
        ASSERT_TRUE(world.Settle());
        world.batches.clear();
    }
    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
    // Answers received through the callbacks from Ok() and No(). The looping tests set them back
    // to 0 for each value, as one world serves the whole table.
    int ok = 0, no = 0;
    CB Ok() {
        return [this] { ++ok; };
    }
    CB No() {
        return [this] { ++no; };
    }
};

TEST_F(SerialChangeTest, TwoStagedChangesTravelTogether) {
    for (const Serial& s : kSerials) {
        SCOPED_TRACE(s.name);
        ok = no = 0;
        world.batches.clear();
        const int before = s.memory(world.user());
        // Staged only, so no batch leaves yet. The next change must start from this staged amount
        // and not from memory: for coins the single batch then takes off 200, where two
        // independent changes would both write 100 less and lose one step.
        s.change(world.user(), Ok(), No(), false);
        s.change(world.user(), Ok(), No(), true);
        EXPECT_EQ(world.batches.size(), 1u);
        ASSERT_TRUE(world.Settle());
        EXPECT_EQ(ok, 2);
        EXPECT_EQ(s.memory(world.user()), before + 2 * s.step);
        EXPECT_EQ(s.stored(world.ReadUser()), before + 2 * s.step);
    }
}

TEST_F(SerialChangeTest, AChangeMadeWhileTheFirstIsInFlightWaitsAndBuildsOnIt) {
    for (const Serial& s : kSerials) {
        SCOPED_TRACE(s.name);
        ok = no = 0;
        world.batches.clear();
        const int before = s.memory(world.user());
        // This one goes out at once; the two after it find it in flight and wait. Nothing is
        // pumped between the calls, so the backend's answer cannot slip in and alter the counts
        // checked below.
        s.change(world.user(), Ok(), No(), true);
        s.change(world.user(), Ok(), No(), true);
        s.change(world.user(), Ok(), No(), true);
        EXPECT_EQ(world.batches.size(), 1u) << "the later ones wait for the first batch";
        EXPECT_EQ(RecordWriter::WaitingChangeCount(), 2u);
        ASSERT_TRUE(world.Settle());
        // Three changes make two batches: the first alone, then the two waiting ones merged. For
        // coins that is 100 off, then 200 more, ending 300 below the start.
        EXPECT_EQ(world.batches.size(), 2u) << "the waiting ones go together";
        EXPECT_EQ(ok, 3);
        EXPECT_EQ(no, 0);
        EXPECT_EQ(s.memory(world.user()), before + 3 * s.step);
        EXPECT_EQ(s.stored(world.ReadUser()), before + 3 * s.step);
    }
}

TEST_F(SerialChangeTest, AChangeNeverCarriesAFailedOne) {
    for (const Serial& s : kSerials) {
        SCOPED_TRACE(s.name);
        ok = no = 0;
        world.batches.clear();
        const int before = s.memory(world.user());
        // This stages a forbidden key without sending it, so the first change's batch picks it up
        // and is refused as a whole. The second change waits for that answer and must then be
        // worked out from the confirmed amount: coins end 100 lower, not 200.
        world.FailNextBatch();
        s.change(world.user(), Ok(), No(), true);
        s.change(world.user(), Ok(), No(), true);
        ASSERT_TRUE(world.Settle());
        EXPECT_EQ(no, 1);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(s.memory(world.user()), before + s.step);
        EXPECT_EQ(s.stored(world.ReadUser()), before + s.step);
    }
}

TEST_F(SerialChangeTest, AFailedStagedPairTakesItsPartnerDownAndMemoryStays) {
    const int coins = world.user().assetData->nowCoin.Value();
    world.user().assetData->UpdateAssetAmount(AssetType::Coin, -100, true, Ok(), false, No());
    // The bad key joins the 100 already staged, and the save of the next change sends all of it.
    // One refusal therefore has to answer both changes through their failure callbacks.
    world.FailNextBatch();
    world.user().assetData->UpdateAssetAmount(AssetType::Coin, -50, true, Ok(), true, No());
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(no, 2);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(world.user().assetData->nowCoin.Value(), coins);
    // Nothing stays behind: the next change starts from the confirmed amount.
    world.user().assetData->UpdateAssetAmount(AssetType::Coin, -1, true, Ok(), true, No());
    ASSERT_TRUE(world.Settle());
    // A result of coins - 101 or coins - 51 would mean that one of the refused changes was still
    // staged.
    EXPECT_EQ(world.ReadUser()["coin"], coins - 1);
}

TEST_F(SerialChangeTest, ASaveAskedWhileAChangeWaitsCarriesWhatWasStagedWithIt) {
    C_DBUser& user = world.user();
    const int coins = user.assetData->nowCoin.Value();
    // Puts a batch in flight, so the saves requested below cannot leave until it is answered.
    user.assetData->UpdateAssetAmount(AssetType::Coin, -100, true, nullptr, true);
    // A purchase: its bookkeeping staged first, then the charge that carries the save.
    user.UpdateAchievement(AchievementKind::UseCoin, 0, 20, nullptr, false);
    user.assetData->UpdateAssetAmount(AssetType::Coin, -20, true, nullptr, true);
    user.UpdateGainedRewardScore(700, nullptr, true);
    EXPECT_EQ(world.batches.size(), 1u) << "every save waits for the charge";
    ASSERT_TRUE(world.Settle());
    ASSERT_EQ(world.batches.size(), 2u);
    const Json& second = world.batches[1];
    // The waiting charge is worked out on top of the confirmed one: 100, then 20, makes 120 off.
    // The achievement progress was staged without a save, yet it must be in this same batch.
    EXPECT_EQ(second[world.UserPath("coin")], coins - 120);
    EXPECT_TRUE(second.contains(world.UserPath("achievement/a30")));
    EXPECT_TRUE(second.contains(world.UserPath("gainedRewardScore")));
    EXPECT_EQ(user.assetData->nowCoin.Value(), coins - 120);
}

TEST_F(SerialChangeTest, AmountsNeverGoBelowZeroAndHeartsDriveRegeneration) {
    C_DBUser& user = world.user();
    // A full stock of 5, nothing regenerating: spending one starts regeneration.
    user.assetData->UpdateAssetAmount(AssetType::Heart, -1, true, nullptr, true);
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(world.batches[0][world.UserPath("heart")], 4);
    EXPECT_EQ(world.batches[0][world.UserPath("creatingHeartNow")], true);
    // The clock stands at 12:00:00 and moves only when set by hand, so the time is exact: one
    // heart completes 15 minutes after regeneration starts.
    EXPECT_EQ(world.batches[0][world.UserPath("createHeartCompleteTime")], "03/05/2025 12:15:00");
    ASSERT_TRUE(world.Settle());
    EXPECT_TRUE(user.assetData->creatingHeartNow.Value());

    // Buying up to 8 while regenerating ends it; the stock may pass the cap.
    user.assetData->UpdateAssetAmount(AssetType::Heart, 4, true, nullptr, true);
    // The 4 hearts left plus 4 bought make 8, above the full stock of 5. The amount must not be
    // cut back to 5, and the flag that ends regeneration must travel in the same batch.
    EXPECT_EQ(world.batches[1][world.UserPath("heart")], 8);
    EXPECT_EQ(world.batches[1][world.UserPath("creatingHeartNow")], false);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.assetData->nowHeart.Value(), 8);
    EXPECT_FALSE(user.assetData->creatingHeartNow.Value());

    // A new player has no gems, so taking 5 would give -5; both memory and the stored record must
    // hold 0 instead.
    user.assetData->UpdateAssetAmount(AssetType::Gem, -5, true, nullptr, true);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.assetData->nowGem.Value(), 0);
    EXPECT_EQ(world.ReadUser()["gem"], 0);

    int possible = 0, impossible = 0;
    user.assetData->SetAssetAmount(AssetType::Key, 10);
    C_AssetData::CheckAsset(
        AssetType::Key, 10, [&] { ++possible; }, [&] { ++impossible; });
    C_AssetData::CheckAsset(
        AssetType::Key, 11, [&] { ++possible; }, [&] { ++impossible; });
    // The amount is covered, so the success branch is taken with a null callback. It must be
    // tolerated and must not fall through to the other callback, which is why both counts stay at
    // 1.
    C_AssetData::CheckAsset(AssetType::Key, 5, nullptr, [&] { ++impossible; });
    EXPECT_EQ(possible, 1);
    EXPECT_EQ(impossible, 1);
}

} // namespace
