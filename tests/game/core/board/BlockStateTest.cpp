/*
 * Checks how a block's state is set up and how a counting block wears down. InitBlockState has one
 * overload with a count and one without, and the block's kind, set beforehand, decides which of
 * them takes effect.
 */
#include <gtest/gtest.h>

#include "game/core/board/BlockState.h"

namespace {

TEST(CountBlock, PopsOnTheHitThatEndsItsCount) {
    struct Case {
        int start;
        int hitsToPop;
    };
    // A start of zero or less still needs one hit, so such a block pops on the first.
    for (const Case c : {Case{8, 8}, Case{2, 2}, Case{1, 1}, Case{0, 1}, Case{-3, 1}}) {
        BlockState b;
        b.kind = BlockKind::Count;
        ASSERT_TRUE(InitBlockState(b, BlockType::Count, {2, 3}, c.start));
        // Runs the hits before the last: from 8, seven hits leave 7 down to 1 and the eighth pops.
        for (int hit = 1; hit < c.hitsToPop; ++hit) {
            EXPECT_FALSE(HitCountBlock(b)) << "start " << c.start << " hit " << hit;
            EXPECT_EQ(b.remainCount, c.start - hit);
        }
        EXPECT_TRUE(HitCountBlock(b)) << "start " << c.start;
    }
}

TEST(BlockInit, TheOtherKindsOverloadLeavesTheBlockAsItWas) {
    BlockState count;
    count.kind = BlockKind::Count;
    InitBlockState(count, BlockType::Count, {1, 1}, 5);
    // Focus serves as a marker: a successful init resets it to None, so finding it intact shows
    // the refused call touched nothing.
    count.focusType = BlockFocusType::Focus;
    EXPECT_FALSE(InitBlockState(count, BlockType::Red, {4, 4}));
    EXPECT_EQ(count.blockType, BlockType::Count);
    EXPECT_EQ(count.remainCount, 5);
    EXPECT_EQ(count.grid, (Cell{1, 1}));
    EXPECT_EQ(count.focusType, BlockFocusType::Focus);

    for (BlockKind kind : {BlockKind::Color, BlockKind::Bottom, BlockKind::OneHit}) {
        BlockState b;
        b.kind = kind;
        InitBlockState(b, BlockType::Green, {0, 2});
        b.focusType = BlockFocusType::Focus;
        EXPECT_FALSE(InitBlockState(b, BlockType::Count, {3, 3}, 8));
        EXPECT_EQ(b.blockType, BlockType::Green);
        EXPECT_EQ(b.grid, (Cell{0, 2}));
        EXPECT_EQ(b.focusType, BlockFocusType::Focus);
        EXPECT_TRUE(InitBlockState(b, BlockType::Blue, {3, 3}));
        EXPECT_EQ(b.focusType, BlockFocusType::None);
    }
}

} // namespace
