/*
 * Checks the bonus item counts in a player's record: how stored JSON becomes one count per item
 * type, how the counts are written back, and when a save changes memory. The first test uses a
 * bare data object. The second works through a user in a test world: it looks at the batch right
 * after a count is added, then settles the world and looks at memory. Batches pile up in that
 * world, so they are cleared before a step that counts them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/player/RecordWorld.h"
#include "game/player/saves/AddictionalInGameItemData.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;

// Flattens the counts in the container's own order, so the expected lists below rely on that order
// running from item type 0 to 4.
std::vector<int> Counts(const AddictionalInGameItemData& data) {
    std::vector<int> out;
    for (const auto& [type, count] : data.addictionalCount)
        out.push_back(count.Value());
    return out;
}

TEST(AddictionalInGameItemDataTest, StoredCountsLoadByTheirItemType) {
    struct Case {
        const char* name;
        Json stored;
        std::vector<int>
            expected; // Destroy1Block, ChangeColor, BlockShuffle, DestroyAll1Color, Refill
    };
    // The member name plays no part in loading: "x" with itemType 2 fills the third slot, and "zz"
    // replaces the 1 that "ai4" gave type 4 with 6.
    const Case cases[] = {
        {"one member", Json{{"x", {{"itemType", 2}, {"count", 3}}}}, {0, 0, 3, 0, 0}},
        {"the later of a type wins",
         Json{{"ai4", {{"itemType", 4}, {"count", 1}}}, {"zz", {{"itemType", 4}, {"count", 6}}}},
         {0, 0, 0, 0, 6}},
        {"unknown types are skipped",
         Json{{"ai9", {{"itemType", 9}, {"count", 4}}}, {"ai0", {{"itemType", 0}, {"count", 2}}}},
         {2, 0, 0, 0, 0}},
        {"not an object", Json("broken"), {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddictionalInGameItemData data;
        data.SetAddictionalInGameItemData(c.stored);
        EXPECT_EQ(Counts(data), c.expected);
    }
    const AddictionalInGameItemData fresh;
    EXPECT_EQ(Json(fresh.ToJson()), (Json{{"ai0", {{"itemType", 0}, {"count", 0}}},
                                          {"ai1", {{"itemType", 1}, {"count", 0}}},
                                          {"ai2", {{"itemType", 2}, {"count", 0}}},
                                          {"ai3", {{"itemType", 3}, {"count", 0}}},
                                          {"ai4", {{"itemType", 4}, {"count", 0}}}}));
}

TEST(AddictionalInGameItemDataTest, AddingOneWritesAllFiveAndRaisesMemoryOnceSaved) {
    RecordWorld world(At(2025, 3, 5, 12, 0, 0));
    C_DBUser& user = world.user();
    user.NewUser(nullptr);
    ASSERT_TRUE(world.Settle());
    user.addItemCount->SetAddictionalInGameItemData(Json{{"a", {{"itemType", 2}, {"count", 3}}}});
    // Settling and then clearing leaves the list holding just the writes of the calls below.
    world.batches.clear();

    int done = 0;
    user.addItemCount->UpdateAddictionalCount(
        ItemType::Refill, [&] { ++done; }, true);
    // The batch is there before the world settles, while the count in memory changes after it.
    ASSERT_EQ(world.batches.size(), 1u);
    const Json written = world.batches[0][world.UserPath("addInGameItems")];
    EXPECT_EQ(written.size(), 5u);
    EXPECT_EQ(written["ai4"], (Json{{"itemType", 4}, {"count", 1}}));
    // Loaded under the name "a", this count goes out as "ai2": names are made from the type on
    // writing.
    EXPECT_EQ(written["ai2"], (Json{{"itemType", 2}, {"count", 3}}));
    EXPECT_EQ(user.addItemCount->GetCount(ItemType::Refill), 0) << "the game sees the old count";
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Counts(*user.addItemCount), (std::vector<int>{0, 0, 3, 0, 1}));

    // A best-score reward stages its bookkeeping unsaved; the item's save sends both.
    world.batches.clear();
    user.UpdateGainedRewardScore(5000, nullptr, false);
    user.addItemCount->UpdateAddictionalCount(ItemType::Destroy1Block, nullptr, true);
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_TRUE(world.batches[0].contains(world.UserPath("gainedRewardScore")));
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(user.gainedRewardScore.Value(), 5000);
    EXPECT_EQ(user.addItemCount->GetCount(ItemType::Destroy1Block), 1);

    world.batches.clear();
    user.addItemCount->UpdateAddictionalCount(
        ItemType::None, [&] { ++done; }, true);
    // An item type of None produces no write even when a save is asked for.
    EXPECT_TRUE(world.batches.empty());
}

} // namespace
