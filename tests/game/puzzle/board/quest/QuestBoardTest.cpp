/*
 * Runs the whole quest board through game time and taps, and compares what it reports to its
 * neighbours with the expected calls. A test loads rows of letters, taps once to focus a group and
 * again to pop it, then lets enough time pass for the board to settle. The log is filtered by call
 * name and, where the pace matters, read for the time of each call. Tests that measure short gaps
 * set a frame of 0.001 s first. The later tests cover the sweep that clears the leftover blocks
 * and ends the game.
 */
#include "QuestBoardFixture.h"

namespace questtest {
namespace {

int CountKind(const O_Board_QuestGame& board, BlockKind kind) {
    int n = 0;
    for (O_Block* b : board.Blocks())
        n += b->Kind() == kind;
    return n;
}

// Twelve seeds vary the draws, so positions are checked against their allowed ranges and not
// against fixed cells.
TEST_F(QuestBoardTest, LayoutPutsEachMissionsSpecialCells) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);

        board->InitBoard(QuestType::ShouldBottomBlock);
        EXPECT_EQ(board->BlockList().Size(), 100u);
        ASSERT_EQ(CountKind(*board, BlockKind::Bottom), 1);
        for (O_Block* b : board->Blocks())
            if (b->Kind() == BlockKind::Bottom) {
                EXPECT_GE(b->Grid().x, 7);
                EXPECT_GE(b->Grid().y, 7);
            }

        board->InitBoard(QuestType::PopCountBlock);
        ASSERT_EQ(CountKind(*board, BlockKind::Count), 1);
        for (O_Block* b : board->Blocks())
            if (auto* count = dynamic_cast<O_Block_Count*>(b)) {
                EXPECT_EQ(count->RemainCount(), 8);
                EXPECT_TRUE(b->Grid().x == 6 || b->Grid().x == 7);
                EXPECT_TRUE(b->Grid().y == 6 || b->Grid().y == 7);
            }

        board->InitBoard(QuestType::PopOneHitBlocks);
        EXPECT_EQ(CountKind(*board, BlockKind::OneHit), 10);
        const std::vector<std::string> rows = Text();
        EXPECT_EQ(rows[0], "HHHHHHHHHH");
        // The row under the one-hit blocks must have no two equal neighbours; rows[0] is the top
        // row, so rows[1] is row 8.
        for (std::size_t x = 1; x < 10; ++x)
            EXPECT_NE(rows[1][x], rows[1][x - 1]) << "row 8, column " << x;

        // The colour missions share the numbers 0 to 4 with the block colours, so q is cast to a
        // mission and also compared with each block's colour. The draw may give more than 24,
        // hence the lower bound.
        for (int q = 0; q <= 4; ++q) {
            board->InitBoard(static_cast<QuestType>(q));
            int aim = 0;
            for (O_Block* b : board->Blocks())
                aim += static_cast<int>(b->BlockType()) == q;
            EXPECT_GE(aim, 24) << "colour mission " << q;
            EXPECT_EQ(CountKind(*board, BlockKind::Color), 100);
        }
    }
}

TEST_F(QuestBoardTest, RevealThenBannerWaitThenTaps) {
    dt = 0.001;
    board->InitBoard(QuestType::RemainBlockXCount);
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.999);
    EXPECT_TRUE(log.Only({"BeforeStage"}).empty());
    Seconds(0.01);
    EXPECT_EQ(log.Only({"BeforeStage"}), std::vector<std::string>{"BeforeStage:7"});
    Seconds(0.98);
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.03);
    EXPECT_TRUE(board->IsPossibleTouch());
}

// The H above the reds is focused and popped with them, making three focused blocks, yet both the
// focus and the pop report 2. The other H is outside the group and is the 1 left in the final
// report.
TEST_F(QuestBoardTest, OneHitPopsWithItsGroupWithoutCounting) {
    Load(QuestType::PopOneHitBlocks, {"H...", "RRBH"});
    Touch({0, 0});
    EXPECT_EQ(log.Only({"FocusBlock"}),
              (std::vector<std::string>{"FocusBlock:0:0:Red", "FocusBlock:1:2:Red"}));
    EXPECT_EQ(FocusedCount(), 3);
    log.Clear();
    Touch({0, 0});
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(1.5);
    EXPECT_EQ(log.Only({"FocusBlock", "CheckQuest", "AfterUpdate"}),
              (std::vector<std::string>{"FocusBlock:0:0:Red", "CheckQuestPopBlock:Red:2",
                                        "AfterUpdateBoard:10:1"}));
    // Columns 0 and 1 are empty after the pop, so B and H close up from columns 2 and 3.
    EXPECT_EQ(Text(1), (std::vector<std::string>{"..........", "BH........"}));
}

TEST_F(QuestBoardTest, CountBlockTakesOneHitAndStays) {
    Load(QuestType::PopCountBlock, {"C...", "RRGG"});
    Touch({0, 0});
    EXPECT_EQ(log.Only({"FocusBlock:1"}), std::vector<std::string>{"FocusBlock:1:2:Red"});
    Touch({0, 0});
    Seconds(1.5);
    EXPECT_EQ(log.Only({"CheckQuest", "AfterUpdate"}),
              (std::vector<std::string>{"CheckQuestPopBlock:Red:2", "AfterUpdateBoard:6:1"}));
    // The count block fell into the space below it; the red cells left.
    EXPECT_EQ(Text(1), (std::vector<std::string>{"..........", "CGG......."}));
    // The cast proves that the block is still a count block and gives access to its counter, which
    // one pop takes from 8 to 7.
    auto* count = dynamic_cast<O_Block_Count*>(board->BlockAt({0, 0}));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->RemainCount(), 7);
    EXPECT_TRUE(board->IsPossibleTouch());
}

TEST_F(QuestBoardTest, RefusedTapsLeaveTheFocus) {
    Load(QuestType::PopCountBlock, {"RB..", "RRCX"});
    Touch({0, 0});
    ASSERT_EQ(FocusedCount(), 4); // three reds and the count block
    log.Clear();
    // Nothing is reset between the taps, so each refusal is checked against the same four focused
    // blocks.
    for (Cell tap : {Cell{1, 1}, Cell{2, 0}, Cell{3, 0}}) {
        SCOPED_TRACE(tap.x);
        Touch(tap); // a lone blue, the focused count block, the bottom block
        EXPECT_EQ(FocusedCount(), 4);
        EXPECT_TRUE(log.calls.empty());
        EXPECT_TRUE(board->IsPossibleTouch());
    }
}

// Twelve blocks reach the last pulse rate, 0.92, and pass through the whole range of shrinking
// gaps.
TEST_F(QuestBoardTest, TwelveBlockPopPulsesAndShakes) {
    dt = 0.001;
    Load(QuestType::LinkedBlockPopCount, {"RR........", "RRRRRRRRRR"});
    Touch({0, 0});
    Touch({0, 0});
    Seconds(1.2);
    EXPECT_EQ(log.Only({"ShakeSize", "CheckQuest"}),
              (std::vector<std::string>{"ShakeSize:0.920000", "CheckQuestPopBlock:Red:12"}));
    // Nothing reported after the move for this mission.
    EXPECT_TRUE(log.Only({"AfterUpdate", "CheckRemain"}).empty());
    const std::vector<double> shakes = log.TimesOf("ShakePos");
    // The first five blocks pop without a shake. The exact size also keeps the loop over the gaps
    // within its six entries.
    ASSERT_EQ(shakes.size(), 7u); // blocks 6 to 12
    for (float p : fakeCamera->shakePowers)
        EXPECT_FLOAT_EQ(p, 0.06f);
    // The gaps after blocks 6 to 12.
    const double gaps[] = {0.08, 0.07, 0.06, 0.05, 0.04, 0.04};
    for (std::size_t i = 0; i + 1 < shakes.size(); ++i)
        EXPECT_NEAR(shakes[i + 1] - shakes[i], gaps[i], 0.0015) << i;
    // The seventh gap, after the last block, ends in the pop report and not in another shake.
    EXPECT_NEAR(log.TimesOf("CheckQuestPopBlock").front() - shakes.back(), 0.04, 0.0015);
}

// Each tap pair pops the two reds in column 0. X then drops to the bottom row and counts as 1; in
// the other board G, Y, B and B are left, which is 4 blocks but 3 kinds.
TEST_F(QuestBoardTest, SettledMovesReportTheirMission) {
    struct Case {
        QuestType quest;
        std::vector<std::string> rows;
        std::string report;
    };
    const std::vector<Case> cases = {
        {QuestType::ShouldBottomBlock, {"X.", "R.", "RB"}, "AfterUpdateBoard:5:1"},
        {QuestType::RemainBlockXCount, {"GY", "RB", "RB"}, "AfterUpdateBoard:7:4"},
        {QuestType::RemainBlockTypeCount, {"GY", "RB", "RB"}, "CheckRemainBlockTypeCount:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.quest));
        Load(c.quest, c.rows);
        Touch({0, 0});
        Touch({0, 0});
        Seconds(1.0);
        EXPECT_EQ(log.Only({"AfterUpdate", "CheckRemain"}), std::vector<std::string>{c.report});
    }
}

TEST_F(QuestBoardTest, SweepPopsEveryBlockThenHandsOver) {
    dt = 0.001;
    Load(QuestType::PopCountBlock, {"RBC", "XGY"});
    Touch({0, 0}); // no group: nothing
    board->ClearPopBlock();
    // This frame plus the next second make 1.001 s, just short of the first swept block.
    Frames(1);
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(1.0);
    EXPECT_TRUE(log.Only({"ShakePos"}).empty()); // the blocks shake first for 1.01 s
    Seconds(3.0);
    EXPECT_EQ(log.Only({"ShakePos"}).size(), 6u);
    for (O_Block* b : board->Blocks())
        EXPECT_FALSE(b->gameObject()->activeSelf()); // the count block too
    EXPECT_EQ(board->BlockList().Size(), 6u);        // swept blocks stay listed
    ASSERT_EQ(log.Only({"CheckClear"}).size(), 1u);
    // Empty rows count in the shrinking gaps: row 0 is the tenth row, its gap 0.04 s.
    EXPECT_NEAR(log.TimesOf("CheckClear").front() - log.TimesOf("ShakePos").back(), 0.04 + 1.0,
                0.003);
}

// With no blocks to shake or pop, both of those phases take no time and only the closing second is
// left.
TEST_F(QuestBoardTest, EmptyBoardSweepWaitsOnlyTheLastSecond) {
    dt = 0.001;
    Load(QuestType::RemainBlockXCount, {});
    const double start = engine::Time::time();
    board->ClearPopBlock();
    Seconds(1.5);
    EXPECT_TRUE(log.Only({"ShakePos"}).empty());
    ASSERT_EQ(log.TimesOf("CheckClear").size(), 1u);
    EXPECT_NEAR(log.TimesOf("CheckClear").front() - start, 1.0, 0.003);
}

// Popping the last pair starts the sweep without a call from the test, and the input stays closed
// afterwards.
TEST_F(QuestBoardTest, EmptiedBoardEndsWithTheSweep) {
    Load(QuestType::LinkedBlockPopCount, {"RR"});
    Touch({0, 0});
    Touch({0, 0});
    Seconds(3.0);
    EXPECT_TRUE(board->IsEnding());
    EXPECT_EQ(log.Only({"CheckQuest", "CheckClear"}),
              (std::vector<std::string>{"CheckQuestPopBlock:Red:2", "CheckClear"}));
    EXPECT_FALSE(board->IsPossibleTouch());
}

} // namespace
} // namespace questtest
