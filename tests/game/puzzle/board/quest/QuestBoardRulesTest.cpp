/*
 * Checks the quest board's rules as plain calls: drawing a special cell, forcing a colour up to
 * its minimum, accepting taps, reporting a settled move and sizing the pulse. The fixture installs
 * a scripted random source, so both a draw's result and the range it was asked with can be
 * compared. Boards come from rows of letters or a flat list of coloured cells, and no frames are
 * run.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "../TextBoard.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "support/ScriptedRandom.h"
#include "game/puzzle/board/quest/QuestBoardRules.h"

namespace {

namespace Rules = QuestBoardRules;

using Script = testsupport::ScriptedRandom;

class QuestRules : public ::testing::Test {
protected:
    QuestRules() {
        auto s = std::make_unique<Script>();
        script = s.get();
        // Ownership moves to the engine here, so the raw pointer has to be taken first; it is
        // usable only until the source is replaced.
        engine::Random::SetSource(std::move(s));
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
    }
    ~QuestRules() override {
        // The source and the echo outlive the fixture, so both are put back for the tests that
        // follow.
        engine::Random::SetSource(nullptr);
        Debug::SetEchoToStderr(true);
    }
    Script* script = nullptr;
};

// Cells 0.. of each colour in the given order, one run per colour.
std::vector<std::pair<Cell, BlockType>> Walk(std::vector<std::pair<BlockType, int>> runs) {
    std::vector<std::pair<Cell, BlockType>> walk;
    // The index runs on across the colours, so no cell is used twice: index 28 becomes Cell{2, 8}
    // whichever run it falls in.
    int i = 0;
    for (auto [type, n] : runs)
        for (int k = 0; k < n; ++k, ++i)
            walk.emplace_back(Cell{i / 10, i % 10}, type);
    return walk;
}

// With no scripted values each draw comes back as its lower bound, hence {7, 7} and {6, 6}.
TEST_F(QuestRules, SpecialCellsAreDrawnInTheTopRightRanges) {
    EXPECT_EQ(Rules::DrawSpecialCell(QuestType::ShouldBottomBlock, 10, 10), (Cell{7, 7}));
    EXPECT_EQ(Rules::DrawSpecialCell(QuestType::PopCountBlock, 10, 10), (Cell{6, 6}));
    EXPECT_EQ(Rules::DrawSpecialCell(QuestType::RemainBlockXCount, 10, 10), std::nullopt);
    // Column first, maximum excluded: bottom 7-9 x 7-9, count 6-7 x 6-7.
    const std::vector<std::pair<int, int>> asked = {{7, 10}, {7, 10}, {6, 8}, {6, 8}};
    // Four ranges for three calls: the mission without a special cell must not use up a draw.
    EXPECT_EQ(script->asked, asked);
}

// The forcing aims at 24 cells. With Blue 30, Red 20 and Yellow 30 it needs four: Yellow wins the
// tie and drops to 29, Blue is then the longest, and the next tie at 29 starts the same
// alternation again.
TEST_F(QuestRules, ForcingTakesFromTheLongestLaterList) {
    struct Case {
        const char* name;
        std::vector<std::pair<BlockType, int>> runs;
        BlockType aim;
        std::size_t moved;
        std::vector<BlockType> firstSources; // colour of the first moved cells
    };
    using B = BlockType;
    const std::vector<Case> cases = {
        {"aim already at 24", {{B::Red, 24}, {B::Blue, 40}}, B::Red, 0, {}},
        {"equal lists: the later wins",
         {{B::Blue, 30}, {B::Red, 20}, {B::Yellow, 30}},
         B::Red,
         4,
         {B::Yellow, B::Blue, B::Yellow, B::Blue}},
        {"aim colour absent starts empty",
         {{B::Red, 50}, {B::Blue, 50}},
         B::Purple,
         24,
         {B::Blue, B::Red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script->values.clear();
        const auto walk = Walk(c.runs);
        // Keeps the starting colours, so a moved cell can be traced back to the list it was taken
        // from.
        std::map<std::pair<int, int>, BlockType> typeOf;
        for (auto [cell, t] : walk)
            typeOf[std::make_pair(cell.x, cell.y)] = t;
        const std::vector<Cell> moved = Rules::ForceAimColor(walk, c.aim);
        ASSERT_EQ(moved.size(), c.moved);
        for (std::size_t i = 0; i < c.firstSources.size(); ++i)
            EXPECT_EQ(typeOf[std::make_pair(moved[i].x, moved[i].y)], c.firstSources[i]) << i;
    }
}

TEST_F(QuestRules, ForcingDrawsAnIndexInTheSourceAndStopsWhenNoCellIsLeft) {
    // Yellow is the source (later of the two longest): index 2 of Yellow's cells.
    script->values = {2};
    // Red has 23 and needs one more. Yellow holds walk indices 26 to 28, so index 2 of its list is
    // walk[28], drawn from the range 0 to 3 with 3 excluded.
    const auto walk = Walk({{BlockType::Blue, 3}, {BlockType::Red, 23}, {BlockType::Yellow, 3}});
    const std::vector<Cell> moved = Rules::ForceAimColor(walk, BlockType::Red);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], walk[28].first);
    EXPECT_EQ(script->asked.front(), (std::pair<int, int>{0, 3}));

    // Ten cells cannot make 24: every other cell moves, then the forcing gives up.
    const std::vector<Cell> all =
        Rules::ForceAimColor(Walk({{BlockType::Red, 5}, {BlockType::Blue, 5}}), BlockType::Red);
    // The five Blue cells are all that can move. Red then stands at 10, still short of 24, and the
    // shortage is logged as an error.
    EXPECT_EQ(all.size(), 5u);
    bool logged = false;
    for (const std::string& line : Debug::CapturedTexts(engine::LogLevel::Error))
        logged = logged || line.find("no other colour has a cell left") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Focus and pop are separate rules: a lone colour block between two count blocks may pop but not
// take the focus. The expected n covers colour blocks only, so a joined count or one-hit block
// does not raise it.
TEST_F(QuestRules, FocusAndPopRefusals) {
    // H one-hit, C count (8), X bottom; the group is listed as the search lists it.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Cell tap;
        bool focus, pop;
        int n;
        BlockType color;
    };
    const std::vector<Case> cases = {
        {"two colours", {"RR.."}, {0, 0}, true, true, 2, BlockType::Red},
        {"single colour", {"R..."}, {0, 0}, false, false, 1, BlockType::Red},
        {"colour with two counts", {"CRC."}, {1, 0}, false, true, 1, BlockType::Red},
        {"colour with one count", {"RC.."}, {0, 0}, false, false, 1, BlockType::Red},
        {"colour with one one-hit", {"RH.."}, {0, 0}, false, false, 1, BlockType::Red},
        {"two colours and a one-hit", {"H...", "RR.."}, {0, 0}, true, true, 2, BlockType::Red},
        {"count first", {"CRR."}, {0, 0}, false, false, 0, BlockType::Red},
        {"one-hit first", {"HBB."}, {0, 0}, false, false, 0, BlockType::Red},
        {"bottom", {"XBB."}, {0, 0}, false, false, 0, BlockType::Red},
        {"blue with count", {"BBC."}, {0, 0}, true, true, 2, BlockType::Blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBoard t(c.rows);
        std::vector<Cell> group;
        // Each case taps an occupied cell, because the block's colour is read straight away to
        // start the search.
        const BlockState* s = t.board.BlockAt(c.tap);
        t.board.CheckLinkedBlocks(c.tap, s->blockType, DirType::Center, group, false);
        EXPECT_EQ(Rules::AcceptsFocus(t.board, group), c.focus);
        EXPECT_EQ(Rules::AcceptsPop(t.board, group), c.pop);
        EXPECT_EQ(Rules::PopCount(t.board, group), c.n);
        if (c.focus) {
            EXPECT_EQ(Rules::FocusColor(t.board, group), c.color);
        }
    }
}

TEST_F(QuestRules, ReportAfterAMoveByMission) {
    // Twelve blocks: three X with one in the bottom row, two count blocks (C and 7), one H and
    // four colours. The four colours plus H, X and count make the 7 kinds.
    TextBoard t({"RHBX", "CGX7", "XRRY"});
    using K = Rules::MoveReport::Kind;
    struct Case {
        QuestType quest;
        K kind;
        int count;
    };
    const std::vector<Case> cases = {
        {QuestType::ShouldBottomBlock, K::AfterUpdateBoard, 1}, // only row 0 counts
        {QuestType::PopCountBlock, K::AfterUpdateBoard, 2},
        {QuestType::RemainBlockXCount, K::AfterUpdateBoard, 12},
        {QuestType::RemainBlockTypeCount, K::RemainBlockTypeCount, 7}, // special kinds count
        {QuestType::PopOneHitBlocks, K::AfterUpdateBoard, 1},
        {QuestType::PopRedOverXCount, K::None, 0},
        {QuestType::LinkedBlockPopCount, K::None, 0},
        {QuestType::None, K::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.quest));
        const Rules::MoveReport r = Rules::ReportAfterMove(t.board, c.quest);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.count, c.count);
    }
}

// The pairs sit on both sides of each step: no pulse up to 5, then new rates from 6, 8 and 11
// blocks.
TEST(QuestRulesPulse, SizeRateByPopCount) {
    const std::vector<std::pair<int, float>> cases = {{0, 0.0f},   {5, 0.0f},  {6, 0.97f},
                                                      {7, 0.97f},  {8, 0.95f}, {10, 0.95f},
                                                      {11, 0.92f}, {30, 0.92f}};
    for (auto [n, rate] : cases)
        EXPECT_FLOAT_EQ(Rules::PopSizeRate(n), rate) << n;
}

} // namespace
