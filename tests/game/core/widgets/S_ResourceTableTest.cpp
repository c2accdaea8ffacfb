/*
 * Checks the lookups of a resource table that turn an enum value into a sprite name, a particle
 * colour or a piece material. Each test runs on a fresh fixture with a newly created table, so an
 * entry overwritten in one test does not reach the next. Plain ints are cast to the enums to step
 * outside the known values, where the name lookups give an empty string, the colour an empty
 * optional and the material null.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/core/widgets/S_ResourceTable.h"

namespace {

class S_ResourceTableTest : public ::testing::Test {
protected:
    // Must stay above table: members are initialised in declaration order, so the driver exists
    // when the table's object is created.
    engine::Driver driver;
    S_ResourceTable* table =
        engine::GameObject::Create("Resources")->AddComponent<S_ResourceTable>();
};

TEST_F(S_ResourceTableTest, ItemSpritesOnlyForTheFiveItems) {
    // The values step over both edges: -1 and 5 lie just outside the valid 0 to 4, and 100 lies
    // far beyond.
    const std::pair<int, const char*> cases[] = {{-1, ""},
                                                 {0, "Item_Destroy1Block"},
                                                 {1, "Item_ChangeColor"},
                                                 {2, "Item_BlockShuffle"},
                                                 {3, "Item_DestroyAll1Color"},
                                                 {4, "Item_Refill"},
                                                 {5, ""},
                                                 {100, ""}};
    for (const auto& [value, sprite] : cases) {
        EXPECT_EQ(table->GetItemSprite(static_cast<ItemType>(value)), sprite) << value;
        EXPECT_EQ(table->InGameItemPicture(static_cast<ItemType>(value)), sprite) << value;
    }
    // A scene's own entry is what it serves.
    table->itemSprites[2] = "MyShuffle";
    // Slot 2 is the one BlockShuffle reads, as value 2 does in the cases above.
    EXPECT_EQ(table->GetItemSprite(ItemType::BlockShuffle), "MyShuffle");
}

TEST_F(S_ResourceTableTest, BlockPicturesFollowTheColourBlindMode) {
    struct Case {
        BlockType type;
        const char* marked;
        const char* plain;
    };
    // The colours change name with the mode, while Count and OneHit give the same name in both.
    const Case cases[] = {
        {BlockType::Red, "BlockCB_Red", "Block_Red"},
        {BlockType::Purple, "BlockCB_Purple", "Block_Purple"},
        {BlockType::Count, "Block_Count", "Block_Count"},
        {BlockType::OneHit, "Block_OneHit", "Block_OneHit"},
        {static_cast<BlockType>(8), "", ""},
        {static_cast<BlockType>(-1), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table->BlockPicture(c.type, true), c.marked);
        EXPECT_EQ(table->BlockPicture(c.type, false), c.plain);
        EXPECT_EQ(table->PlainBlockPicture(c.type), c.plain);
    }
}

// A popped block takes its colour's entry, a special block its own field.
TEST_F(S_ResourceTableTest, PopEffectsByBlockKind) {
    // The red channel carries the index: entry 2 gets 0.1 * 2 = 0.2, the value later expected for
    // Yellow.
    for (int i = 0; i < S_ResourceTable::kColorCount; ++i)
        table->popBlockParticleColor[i] = engine::Color(0.1f * i, 0, 0, 1);
    table->popCountBlockParticleColor = engine::Color(0, 1, 0, 1);
    table->oneHitBlockParticleColor = engine::Color(0, 0, 1, 1);
    table->bottomBlockParticleColor = engine::Color(1, 1, 0, 1);

    EXPECT_FLOAT_EQ(table->PopParticleColor(BlockType::Yellow)->r, 0.2f);
    EXPECT_FLOAT_EQ(table->PopParticleColor(BlockType::Count)->g, 1.0f);
    EXPECT_FLOAT_EQ(table->PopParticleColor(BlockType::OneHit)->b, 1.0f);
    EXPECT_FLOAT_EQ(table->PopParticleColor(BlockType::Bottom)->r, 1.0f);
    EXPECT_FALSE(table->PopParticleColor(static_cast<BlockType>(9)).has_value());

    // Compared with the table's own fields, so these would also pass if every material were the
    // same; the inequalities at the end rule that out for the pairs they name.
    EXPECT_EQ(table->PopPieceMaterial(BlockType::Green), table->popBlockPieceMaterial[3]);
    EXPECT_EQ(table->PopPieceMaterial(BlockType::Count), table->popCountBlockPieceMaterial);
    EXPECT_EQ(table->PopPieceMaterial(BlockType::OneHit), table->oneHitBlockPieceMaterial);
    EXPECT_EQ(table->PopPieceMaterial(BlockType::Bottom), table->bottomBlockPieceMaterial);
    EXPECT_EQ(table->PopPieceMaterial(static_cast<BlockType>(9)), nullptr);
    // Each kind has a piece material of its own.
    EXPECT_NE(table->popBlockPieceMaterial[0], table->popBlockPieceMaterial[1]);
    EXPECT_NE(table->popCountBlockPieceMaterial, table->bottomBlockPieceMaterial);
}

} // namespace
