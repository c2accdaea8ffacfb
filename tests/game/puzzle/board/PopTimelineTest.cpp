/*
 * Checks the plan of a pop, which turns an ordered group of cells into timed steps before anything
 * on the board changes. Each step starts where the gap after the previous one ends, and its sound,
 * hide and particle times are offsets from that start. Colour blocks share a counter that raises
 * the pitch, while count and one-hit blocks leave it alone. Particle settings depend on block type
 * and position in the pop, and are checked apart from the plan.
 */
#include <gtest/gtest.h>

#include "TextBoard.h"
#include "game/puzzle/board/PopTimeline.h"

namespace {

// The first four gaps are 0.1. From the fifth on each is 0.01 shorter, until the tenth reaches
// 0.04 and the rest stay there.
TEST(PopGaps, ShrinkFromTheFifthStepToAFloorOf004) {
    const float want[] = {0.1f,  0.1f,  0.1f,  0.1f,  0.09f, 0.08f,
                          0.07f, 0.06f, 0.05f, 0.04f, 0.04f, 0.04f};
    PopGapStepper gaps;
    for (int k = 0; k < 12; ++k)
        EXPECT_FLOAT_EQ(gaps.Next(), want[k]) << "step " << k + 1;
    // Repeated single-precision subtraction keeps the 9th gap just above 0.05,
    // which is why a 10th step still shrinks it.
    PopGapStepper nine;
    for (int k = 0; k < 9; ++k)
        nine.Next();
    EXPECT_GT(nine.Gap(), 0.05f);
}

TEST(PopTimeline, TwelveColourBlocks) {
    TextBoard t({"RRRRRRRRRRRR"});
    std::vector<Cell> group;
    for (int x = 0; x < 12; ++x)
        group.push_back({x, 0});
    const PopTimeline plan = PlanPop(t.board, group, PopGapRule::Shrinking);
    ASSERT_TRUE(plan.ok());
    ASSERT_EQ(plan.steps.size(), 12u);
    float time = 0.0f;
    for (int k = 0; k < 12; ++k) {
        const PopStep& s = plan.steps[static_cast<std::size_t>(k)];
        EXPECT_EQ(s.popCountIndex, k + 1);
        // Exact equality works because the test adds the same single-precision gaps in the same
        // order as the plan. A rounded decimal sum could differ in the last bits.
        EXPECT_EQ(s.time, time) << k;
        EXPECT_EQ(s.action, PopAction::Pop);
        EXPECT_FLOAT_EQ(s.soundTime, time + 0.1f) << k;
        EXPECT_FLOAT_EQ(s.hideTime, time + 0.15f) << k;
        EXPECT_FLOAT_EQ(s.particleTime, time + 0.2f) << k;
        // The first block sounds at pitch 1 and the twelfth at 1 + 0.05 * 11 = 1.55.
        EXPECT_FLOAT_EQ(s.soundPitch, 1.0f + 0.05f * static_cast<float>(k)) << k;
        // The camera shakes from the 6th block, 0.005 per cell of the group.
        EXPECT_FLOAT_EQ(s.cameraShakePower, k >= 5 ? 0.06f : 0.0f) << k;
        time += s.gapAfter;
    }
    EXPECT_EQ(plan.endTime, time);
    // The end time includes the gap after the last block. The first four gaps give 0.4 and the
    // last three 0.04 each, 0.12 together, for a total of 0.87 s.
    EXPECT_FLOAT_EQ(plan.endTime, 0.4f + 0.09f + 0.08f + 0.07f + 0.06f + 0.05f + 0.12f);
    EXPECT_EQ(plan.popped.size(), 12u);
    EXPECT_TRUE(plan.survivors.empty());
}

TEST(PopTimeline, CountAndOneHitBlocksSoundAtPitchOneAndKeepTheColourCounter) {
    // Left to right: red, count of 8, red, one-hit, count of 1, red.
    TextBoard t({"RCRH1R"});
    std::vector<Cell> group;
    for (int x = 0; x < 6; ++x)
        group.push_back({x, 0});
    const PopTimeline plan = PlanPop(t.board, group, PopGapRule::Constant);
    ASSERT_EQ(plan.steps.size(), 6u);
    const PopAction actions[] = {PopAction::Pop, PopAction::HitSurvives, PopAction::Pop,
                                 PopAction::Pop, PopAction::HitPops,     PopAction::Pop};
    // Only the reds move the pitch: 1, 1.05 and 1.1 at places 0, 2 and 5. The three blocks between
    // them neither use a pitch step nor reset the counter.
    const float pitches[] = {1.0f, 1.0f, 1.05f, 1.0f, 1.0f, 1.1f};
    for (int k = 0; k < 6; ++k) {
        const PopStep& s = plan.steps[static_cast<std::size_t>(k)];
        EXPECT_EQ(s.action, actions[k]) << k;
        EXPECT_FLOAT_EQ(s.soundPitch, pitches[k]) << k;
        EXPECT_EQ(s.gapAfter, 0.1f) << k;
    }
    // A surviving count block sounds at its hit and stays; it still bursts.
    const PopStep& hit = plan.steps[1];
    EXPECT_EQ(hit.soundTime, hit.time);
    // -1 marks a block that is not hidden, so code that reads hideTime has to test for it before
    // using it as a time.
    EXPECT_EQ(hit.hideTime, -1.0f);
    EXPECT_FLOAT_EQ(hit.particleTime, hit.time + 0.2f);
    EXPECT_EQ(CellsText(plan.survivors), "(1,0)");
    EXPECT_EQ(CellsText(plan.popped), "(0,0)(2,0)(3,0)(4,0)(5,0)");
    // Planning does not touch the board.
    EXPECT_EQ(t.board.BlockAt({1, 0})->remainCount, 8);
}

// The step planned before the empty cell is kept and the cell after it is not planned. A caller
// therefore has to look at the error, since a plan with steps in it may still be incomplete.
TEST(PopTimeline, StopsAtAListedCellWithoutABlock) {
    TextBoard t({"R.R"});
    const PopTimeline plan = PlanPop(t.board, {{0, 0}, {1, 0}, {2, 0}}, PopGapRule::Shrinking);
    EXPECT_EQ(plan.error, CellMapError::Empty);
    EXPECT_EQ(plan.errorCell, (Cell{1, 0}));
    EXPECT_EQ(plan.steps.size(), 1u);
}

TEST(PopParticle, SettingsByTypeAndIndex) {
    struct Case {
        BlockType type;
        int index;
        bool pieces;
        PopColorSource colour;
        float lifetime;
        float emission;
    };
    // Index sets lifetime and emission whatever the type: Green and Count at index 3 both give 0.9
    // and 50. Type decides the pieces and where the colour comes from.
    const Case cases[] = {
        {BlockType::Red, 1, true, PopColorSource::BlockColor, 0.7f, 20.0f},
        {BlockType::Purple, 5, true, PopColorSource::BlockColor, 1.1f, 80.0f},
        {BlockType::Blue, 12, true, PopColorSource::BlockColor, 1.8f, 185.0f},
        {BlockType::Green, 3, true, PopColorSource::BlockColor, 0.9f, 50.0f},
        {BlockType::Count, 3, false, PopColorSource::CountColor, 0.9f, 50.0f},
        {BlockType::Bottom, 1, false, PopColorSource::BottomColor, 0.7f, 20.0f},
        {BlockType::OneHit, 2, true, PopColorSource::OneHitColor, 0.8f, 35.0f},
    };
    for (const Case& c : cases) {
        const PopParticleSettings s = PopParticleFor(c.type, c.index);
        const std::string name =
            std::string(BlockTypeName(c.type)) + " #" + std::to_string(c.index);
        EXPECT_EQ(s.pieces, c.pieces) << name;
        EXPECT_EQ(s.colour, c.colour) << name;
        // colourType is compared only where the colour is taken from the block's own type; the
        // other sources are told apart by colour alone.
        if (c.colour == PopColorSource::BlockColor) {
            EXPECT_EQ(s.colourType, c.type) << name;
        }
        EXPECT_FLOAT_EQ(s.lifetime, c.lifetime) << name;
        EXPECT_FLOAT_EQ(s.emission, c.emission) << name;
    }
}

} // namespace
