/*
 * Checks how single blocks look, sound and move over time, without a board. A test makes a block
 * from a prefab, calls Init to give it type, size and cell, reveals its picture, then steps frames
 * and reads the result at exact points. A frame lasts 1/60 s, so 6 frames make 0.1 s and 9 make
 * 0.15 s. Two scales are in play: the block's own and that of its picture. Sounds are gathered by
 * the fixture's effects object, and the pop counter is shared by the colour blocks.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "engine/render/TextMesh.h"
#include "game/core/M_EventManager.h"
#include "game/puzzle/board/O_Block_Bottom.h"
#include "game/puzzle/board/O_Block_Count.h"
#include "game/puzzle/board/O_Block_OneHit.h"

using engine::Vector3;

namespace {

using BlockView = ViewTest;

// The picture has a transform of its own: popping, focusing and revealing change its scale apart
// from the block's.
Vector3 PictureScale(const O_Block* b) {
    return b->blockSprite->transform()->localScale();
}

TEST_F(BlockView, CountBlockSurvivesSevenHitsAndPopsOnTheEighth) {
    auto* block = Make<O_Block_Count>(BoardPrefabs::CountBlock(1.0f));
    block->Init(BlockType::Count, 1.0f / 11, {2, 3}, 8);
    EXPECT_EQ(block->text->text, "8");
    // No frame runs in this loop, so the label and the hit sound must change within the call
    // itself. Hit 7 leaves 8 - 7 = 1.
    for (int hit = 1; hit <= 7; ++hit) {
        EXPECT_FALSE(block->ReduceRemainCount()) << hit;
        EXPECT_EQ(block->text->text, std::to_string(8 - hit));
    }
    ASSERT_EQ(effects->sounds.size(), 7u);
    for (const auto& s : effects->sounds)
        EXPECT_EQ(s.pitch, 1.0f);
    // The hit that reaches zero answers true and starts the pop by itself; PopBlock isn't called
    // here.
    EXPECT_TRUE(block->ReduceRemainCount());
    Frames(9); // the pop takes 0.15 s
    EXPECT_FALSE(block->gameObject()->activeSelf());
    ASSERT_EQ(effects->sounds.size(), 8u);
    EXPECT_EQ(effects->sounds.back().pitch, 1.0f);
    // A count block's pop leaves the shared counter alone, so it doesn't raise the pitch of later
    // colour pops.
    EXPECT_EQ(O_Block_Color::comboPopCount, 0);
}

TEST_F(BlockView, PopSwellsSoundsAtPointOneAndHidesAtPointOneFive) {
    auto* block = Make<O_Block_Color>(BoardPrefabs::ColorBlock(1.0f));
    block->Init(BlockType::Green, 0.5f, {0, 0});
    block->ActiveBlockSprite(true);
    const Vector3 first = block->FirstSpriteSize();
    block->PopBlock();
    // The picture moves one layer up at once, so that it swells over blocks of its usual layer.
    EXPECT_EQ(block->blockSprite->sortingOrder, block->FirstBlockSpriteOrder() + 1);
    // Five frames are 0.083 s, just short of the sound at 0.1 s.
    Frames(5);
    EXPECT_TRUE(effects->sounds.empty());
    Frames(1); // 0.1 s
    ASSERT_EQ(effects->sounds.size(), 1u);
    EXPECT_FLOAT_EQ(PictureScale(block).x, first.x * 1.3f);
    // Up to here only the picture has grown, to 1.3 times its size; the block's own scale is
    // untouched and starts to shrink after this.
    EXPECT_EQ(block->transform()->localScale().x, 0.5f);
    Frames(2);
    EXPECT_TRUE(block->gameObject()->activeSelf());
    EXPECT_LT(block->transform()->localScale().x, 0.5f);
    Frames(1); // 0.15 s
    EXPECT_FALSE(block->gameObject()->activeSelf());
}

// Pitch is 1 plus 0.05 for each colour pop already counted: 1.0, 1.05, then 1.1 for the third. Had
// the bottom block been counted, the last pop would sound at 1.15.
TEST_F(BlockView, ColourPopPitchRisesWithTheSharedCounterOnly) {
    auto* a = Make<O_Block_Color>(BoardPrefabs::ColorBlock(1.0f));
    auto* b = Make<O_Block_Color>(BoardPrefabs::ColorBlock(1.0f));
    auto* bottom = Make<O_Block_Bottom>(BoardPrefabs::BottomBlock(1.0f));
    auto* c = Make<O_Block_Color>(BoardPrefabs::ColorBlock(1.0f));
    a->Init(BlockType::Red, 1, {0, 0});
    b->Init(BlockType::Blue, 1, {1, 0});
    bottom->Init(BlockType::Bottom, 1, {2, 0});
    c->Init(BlockType::Red, 1, {3, 0});
    // Recolouring swaps the sprite to red, but the block still pops as a bottom block.
    bottom->ChangeColor(BlockType::Red);
    EXPECT_EQ(bottom->blockSprite->sprite, DefaultBoardEffects().BlockSprite(BlockType::Red));
    // Two pops whose sounds fall in the same frame, then a recoloured bottom block.
    a->PopBlock();
    b->PopBlock();
    bottom->PopBlock();
    Frames(6);
    c->PopBlock();
    Frames(6);
    ASSERT_EQ(effects->sounds.size(), 4u);
    EXPECT_FLOAT_EQ(effects->sounds[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(effects->sounds[1].pitch, 1.05f);
    EXPECT_FLOAT_EQ(effects->sounds[2].pitch, 1.0f); // the bottom block keeps pitch 1
    EXPECT_FLOAT_EQ(effects->sounds[3].pitch, 1.1f);
    EXPECT_EQ(O_Block_Color::comboPopCount, 3);
}

// Blocks are fetched by their base type, so the calls go through O_Block and each kind answers in
// its own way. Colour blocks appear at once and the other three grow to full size within 6 frames.
TEST_F(BlockView, ImmediateRevealShowsOnlyColourBlocksAtOnce) {
    auto* colour = Make<O_Block>(BoardPrefabs::ColorBlock(1.0f));
    auto* count = Make<O_Block>(BoardPrefabs::CountBlock(1.0f));
    auto* bottom = Make<O_Block>(BoardPrefabs::BottomBlock(1.0f));
    auto* oneHit = Make<O_Block>(BoardPrefabs::OneHitBlock(1.0f));
    colour->Init(BlockType::Yellow, 1, {0, 0});
    count->Init(BlockType::Count, 1, {1, 0}, 3);
    bottom->Init(BlockType::Bottom, 1, {2, 0});
    oneHit->Init(BlockType::OneHit, 1, {3, 0});
    for (O_Block* b : {colour, count, bottom, oneHit}) {
        // Hidden means a picture scale of zero, so a block stays invisible after Init until it is
        // revealed.
        EXPECT_EQ(PictureScale(b), Vector3::zero()); // Init hides the picture
        b->ActiveBlockSprite(true);
    }
    EXPECT_EQ(PictureScale(colour), colour->FirstSpriteSize());
    for (O_Block* b : {count, bottom, oneHit})
        EXPECT_EQ(PictureScale(b), Vector3::zero());
    Frames(6);
    for (O_Block* b : {count, bottom, oneHit})
        EXPECT_EQ(PictureScale(b), b->FirstSpriteSize());
    // The number has its own transform and has to grow along with the picture.
    EXPECT_EQ(static_cast<O_Block_Count*>(count)->text->transform()->localScale(), Vector3::one());
}

TEST_F(BlockView, ColourBlindSwitchChangesOnlyTheSprite) {
    // The event manager has to exist before the block's Start runs, since the block registers with
    // it there.
    engine::GameObject::Create("Events")->AddComponent<M_EventManager>();
    auto* block = Make<O_Block_Color>(BoardPrefabs::ColorBlock(1.0f));
    block->Init(BlockType::Purple, 1, {4, 4});
    block->ActiveBlockSprite(true);
    Frames(1); // Start adds the listener
    block->FocusBlock(true);
    Frames(10);
    // No frame runs between these readings and the checks below, so a difference can come only
    // from the switch.
    const Vector3 scale = PictureScale(block);
    const int order = block->blockSprite->sortingOrder;
    VarnelLibrary::EventSystem::EventManager::Instance()
        ->PostNotification<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE>(nullptr, true);
    EXPECT_EQ(block->blockSprite->sprite,
              DefaultBoardEffects().ColorBlindBlockSprite(BlockType::Purple, true));
    EXPECT_TRUE(block->focusLine->activeSelf());
    EXPECT_EQ(block->FocusType(), BlockFocusType::Focus);
    EXPECT_EQ(PictureScale(block), scale);
    EXPECT_EQ(block->blockSprite->sortingOrder, order);
    // A block idle in its pool still follows the mode.
    block->gameObject()->SetActive(false);
    VarnelLibrary::EventSystem::EventManager::Instance()
        ->PostNotification<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE>(nullptr, false);
    EXPECT_EQ(block->blockSprite->sprite,
              DefaultBoardEffects().ColorBlindBlockSprite(BlockType::Purple, false));
}

TEST_F(BlockView, FocusPunchesAgainAndUnfocusSettlesToTheFirstSize) {
    auto* block = Make<O_Block_Color>(BoardPrefabs::ColorBlock(1.0f));
    block->Init(BlockType::Red, 1, {0, 0});
    block->ActiveBlockSprite(true);
    block->FocusBlock(true);
    Frames(3);
    EXPECT_NE(PictureScale(block), block->FirstSpriteSize()); // mid-punch
    Frames(6);
    // Nine frames after the first call the block is still focused. Focusing it again must start a
    // new punch and not be ignored as no change.
    block->FocusBlock(true); // a second punch while focused
    Frames(3);
    EXPECT_NE(PictureScale(block), block->FirstSpriteSize());
    // Called in the middle of a punch: the line goes off at once, while the picture needs up to 7
    // frames to return to exactly its first size.
    block->FocusBlock(false);
    EXPECT_FALSE(block->focusLine->activeSelf());
    Frames(7);
    EXPECT_EQ(PictureScale(block), block->FirstSpriteSize());
    EXPECT_EQ(block->FocusType(), BlockFocusType::None);
}

// Count blocks need the Init that takes a count, and colour blocks the one without. The refused
// calls pass another type and cell, so a partly applied Init would show.
TEST_F(BlockView, WrongInitOverloadIsLoggedAndChangesNothing) {
    auto* count = Make<O_Block>(BoardPrefabs::CountBlock(1.0f));
    count->Init(BlockType::Count, 1, {1, 1}, 4);
    count->Init(BlockType::Red, 1, {5, 5});
    EXPECT_EQ(count->BlockType(), BlockType::Count);
    EXPECT_EQ(count->Grid(), (Cell{1, 1}));
    EXPECT_EQ(count->State().remainCount, 4);
    EXPECT_TRUE(Debug::CaptureContains("Init without a count on a count block"));

    auto* colour = Make<O_Block>(BoardPrefabs::ColorBlock(1.0f));
    colour->Init(BlockType::Blue, 1, {2, 2});
    colour->Init(BlockType::Count, 1, {6, 6}, 8);
    EXPECT_EQ(colour->BlockType(), BlockType::Blue);
    EXPECT_EQ(colour->Grid(), (Cell{2, 2}));
}

TEST_F(BlockView, ChangePosMovesInHalfASecond) {
    auto* block = Make<O_Block>(BoardPrefabs::OneHitBlock(1.0f));
    block->Init(BlockType::OneHit, 1, {0, 0});
    // The call returns the length of the move, 0.5 s or 30 frames. The block is still short of the
    // target at frame 29 and exactly on it at frame 30.
    EXPECT_EQ(block->ChangePos({2, 1, 0}), 0.5f);
    Frames(29);
    EXPECT_NE(block->transform()->position(), (Vector3{2, 1, 0}));
    Frames(1);
    EXPECT_EQ(block->transform()->position(), (Vector3{2, 1, 0}));
}

} // namespace
