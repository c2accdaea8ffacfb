/*
 * Plays the stage board against the recording flow and interface: its size and colours for a
 * stage, resuming a saved board, popping groups for moves and rewards, items, the tutorial and the
 * closing sweep. Most tests load rows, tap a cell once to focus its group and again to pop it,
 * then run time and compare the filtered log. Scores, moves and saves are read from the fake flow.
 * Where a result depends on draws, the random values are scripted or the check accepts whatever
 * was drawn.
 */
#include "StageBoardFixture.h"

#include <set>

#include "game/core/VarList.h"

namespace stagetest {
namespace {

// Width of the block's picture, which tells a block shown at full size from one still being
// revealed.
float PictureScale(const O_Block* b) {
    return b->blockSprite->transform()->localScale().x;
}

// Both the side and the number of colours grow with the stage and then stay: stages 4 and 9 expect
// the same board. Stage 1 has side 6, so its board scale is 6/11 of the normal size.
TEST_F(StageBoardTest, StageTableSizesColoursAndScale) {
    struct Case {
        int stage, side;
        std::size_t colours;
    };
    for (const Case c :
         {Case{1, 6, 2}, Case{2, 8, 3}, Case{3, 10, 4}, Case{4, 10, 5}, Case{9, 10, 5}}) {
        SCOPED_TRACE(c.stage);
        board->InitBoardSize(c.stage, true);
        board->InitBoard(c.stage);
        EXPECT_EQ(board->widthBlockCount, c.side);
        EXPECT_EQ(board->heightBlockCount, c.side);
        EXPECT_EQ(board->Model().BlockCount(), static_cast<std::size_t>(c.side * c.side));
        EXPECT_FLOAT_EQ(board->transform()->localScale().x,
                        static_cast<float>(c.side) / 11.0f * board->NormalBoardSize());
        EXPECT_EQ(board->ExistBlockTypes().size(), c.colours);
        // The corners scale with the board, so a cell on screen stays the one-off
        // board's (5.5 / 11 units at normal size) whatever the side.
        EXPECT_NEAR(board->CellCentre({1, 0}).x - board->CellCentre({0, 0}).x,
                    0.5f * board->NormalBoardSize(), 1e-5f);
        const std::vector<BlockType>& in = board->ExistBlockTypes();
        for (O_Block* b : board->Blocks())
            EXPECT_NE(std::find(in.begin(), in.end(), b->BlockType()), in.end());
    }
}

TEST_F(StageBoardTest, ColoursLeftAreDrawnOutOfTheListAndKeepItsOrder) {
    // Stage 1 removes three: index 1 of 5 (Red), 3 of 4 (Green), 0 of 3 (Blue).
    std::deque<int> script = {1, 3, 0};
    // One draw for each of the 36 cells, alternating between the two colours left: 0 is Purple and
    // 1 is Yellow. Cell {0, 1} is the second draw, so Yellow; {1, 0} is the seventh, so Purple.
    for (int k = 0; k < 36; ++k)
        script.push_back(k % 2);
    auto& random = Script(script);
    board->InitBoardSize(1, true);
    board->InitBoard(1);
    // The 39 scripted values must be enough, so the board may draw nothing beyond the three
    // removals and the 36 cells.
    EXPECT_FALSE(random.overrun);
    EXPECT_EQ(random.asked[0], (std::pair{0, 5}));
    EXPECT_EQ(random.asked[2], (std::pair{0, 3}));
    EXPECT_EQ(random.asked[3], (std::pair{0, 2}));
    EXPECT_EQ(board->ExistBlockTypes(),
              (std::vector<BlockType>{BlockType::Purple, BlockType::Yellow}));
    // Column by column, bottom up.
    EXPECT_EQ(board->BlockAt({0, 1})->BlockType(), BlockType::Yellow);
    EXPECT_EQ(board->BlockAt({1, 0})->BlockType(), BlockType::Purple);
    // The reveal: six rows, then the input opens.
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.61);
    EXPECT_TRUE(board->IsPossibleTouch());
}

// A resumed board skips the reveal: the picture has its full size before any frame runs, and the
// opened board is saved at once. The three rows given fill only the bottom of the 8 by 8 board.
TEST_F(StageBoardTest, ResumedBoardShowsAtOnceAndOpensOnlyWithMovesLeft) {
    const std::vector<std::string> rows = {"G.....", "RRG...", "GRGBBR"};
    board->InitBoardSize(2, true);
    board->InitBoard(2, oncetest::CellsOf(rows));
    EXPECT_EQ(board->widthBlockCount, 8);
    EXPECT_EQ(board->BlockPosList().Size(), 64u);
    const O_Block* b = board->BlockAt({0, 2});
    EXPECT_FLOAT_EQ(PictureScale(b), b->FirstSpriteSize().x);
    EXPECT_TRUE(board->IsPossibleTouch());
    ASSERT_EQ(flow->saves.size(), 1u);
    // The picker offers the colours found, in the list's order.
    EXPECT_EQ(board->ExistBlockTypes(),
              (std::vector<BlockType>{BlockType::Blue, BlockType::Red, BlockType::Green}));

    flow->moves = 0;
    log.Clear();
    Load(2, rows);
    EXPECT_FALSE(board->IsPossibleTouch());
    EXPECT_TRUE(flow->saves.empty());
    // No moves is not the same as no groups: the board is closed, but it does not start the sweep.
    EXPECT_FALSE(board->IsEnding());
    Tap({0, 0});
    EXPECT_TRUE(log.Only({"FocusBlock"}).empty());
}

TEST_F(StageBoardTest, NewStageTwoBoardOffersItsThreeColours) {
    board->InitBoardSize(2, true);
    board->InitBoard(2);
    const std::vector<BlockType> drawn = board->ExistBlockTypes();
    ASSERT_EQ(drawn.size(), 3u);
    // Whatever the board shows, the picker reads the colours drawn for it.
    std::set<BlockType> shown;
    for (O_Block* b : board->Blocks())
        shown.insert(b->BlockType());
    // Compared as sets, since the blocks show the colours in no fixed order. The fixture's fixed
    // seed keeps the outcome the same on each run.
    EXPECT_EQ(shown, std::set<BlockType>(drawn.begin(), drawn.end()));
}

TEST_F(StageBoardTest, PopsSpendAMoveAndRewardBySize) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Cell tap;
        std::vector<std::string> reward;
    };
    // The Y column stays as a group in both boards, so the pop ends with an open board and not
    // with a sweep. Nine reds earn the Cool count, sound and banner; five earn none of them.
    const std::vector<Case> cases = {
        {"nine",
         {"RRRG.Y", "RRRBGY", "RRRGBY"},
         {0, 0},
         {"PopCoolCount:1", "SFX:GoodPop", "Banner:Cool", "AfterPopBlock:9:Red", "CheckMoveWarning",
          "ShakeSize:0.950000"}},
        {"five",
         {"RR.G.Y", "RRRBGY", "GBGBGY"},
         {0, 1},
         {"AfterPopBlock:5:Red", "CheckMoveWarning", "ShakeSize:0.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so that 29 is the result both times.
        flow->moves = 30;
        Load(1, c.rows);
        Tap(c.tap);
        Tap(c.tap);
        Seconds(3.0);
        EXPECT_EQ(log.Only({"ReduceRemainPopCount"}).size(), 1u);
        // A result of 0 from rfind means that the first logged call starts with this name.
        EXPECT_EQ(log.calls.front().what.rfind("TutorialPanel2", 0), 0u);
        std::vector<std::string> got =
            log.Only({"Pop", "SFX", "Banner", "AfterPopBlock", "CheckMoveWarning", "ShakeSize"});
        EXPECT_EQ(got, c.reward);
        EXPECT_EQ(flow->moves, 29);
        EXPECT_TRUE(board->IsPossibleTouch());
        EXPECT_EQ(flow->saves.size(), 1u);
    }
    // The counts run on over both cases, so the nine must have added one and the five nothing.
    EXPECT_EQ(flow->cool, 1);
    EXPECT_EQ(flow->good, 0);
}

TEST_F(StageBoardTest, PopGapsStayAtATenthOfASecond) {
    Load(1, {"RRRG.Y", "RRRBGY", "RRRGBY"});
    Tap({0, 0});
    log.Clear();
    Tap({0, 0});
    // Nine blocks 0.1 s apart, then 0.2 s after the last before the settle.
    Seconds(0.85);
    // The tap's own frame counts too: no report at 0.86 s, and exactly one by 0.96 s. The gaps do
    // not shrink as they do on the quest board.
    EXPECT_TRUE(log.Only({"AfterPopBlock"}).empty());
    Seconds(0.1);
    EXPECT_EQ(log.Only({"AfterPopBlock"}).size(), 1u);
}

TEST_F(StageBoardTest, LastMoveLeavesTheBoardClosed) {
    flow->moves = 1;
    Load(1, {"RRG...", "GBBR.."});
    Tap({0, 1});
    Tap({0, 1});
    Seconds(2.0);
    EXPECT_EQ(flow->moves, 0);
    EXPECT_FALSE(board->IsPossibleTouch());
    EXPECT_FALSE(board->IsEnding()); // groups are left; the flow shows the result
    // A board closed for lack of moves is not saved either.
    EXPECT_TRUE(flow->saves.empty());
}

// The item works on a lone block, which makes no group by itself. The first tap picks the Blue;
// the second ends the item's use and spends it at once, before the pop is reported.
TEST_F(StageBoardTest, Destroy1BlockReportsOneBlock) {
    Load(1, {"R.....", "GRRB.."});
    Post<EVENT_TYPE::USE_ITEM>(ItemType::Destroy1Block);
    Tap({3, 0});
    log.Clear();
    Tap({3, 0});
    EXPECT_EQ(ItemEvents(), (std::vector<std::string>{"USE_ITEM:None", "REDUCE:Destroy1Block"}));
    Seconds(1.0);
    EXPECT_EQ(log.Only({"AfterPopBlock"}), std::vector<std::string>{"AfterPopBlock:1:Blue"});
    EXPECT_EQ(board->BlockAt({3, 0}), nullptr);
}

TEST_F(StageBoardTest, ChangeColorTapOnTheFocusedBlockEmptiesTheSelection) {
    Load(1, {"R.....", "GRRB.."});
    Post<EVENT_TYPE::USE_ITEM>(ItemType::ChangeColor);
    Tap({3, 0});
    EXPECT_EQ(log.Only({"Picker"}), std::vector<std::string>{"Picker:1:Blue"});
    EXPECT_EQ(board->LinkedBlocks().size(), 1u);
    // This second tap deselects the block, so the colour posted below has no target: the Blue
    // stays, and neither the item nor a move is spent.
    Tap({3, 0});
    EXPECT_TRUE(board->LinkedBlocks().empty());
    log.Clear();
    Post<EVENT_TYPE::USE_CHANGE_COLOR>(BlockType::Red);
    Frames(2);
    EXPECT_EQ(board->BlockAt({3, 0})->BlockType(), BlockType::Blue);
    EXPECT_TRUE(ItemEvents().empty());
    EXPECT_TRUE(log.Only({"ReduceRemainPopCount"}).empty());
}

TEST_F(StageBoardTest, FirstPoppingTapEndsTheTutorial) {
    // Set before the load, so the first tap already finds the tutorial running and shows its
    // panel; the second tap pops, hides the panel and stores the progress.
    ui->tutorial = true;
    Load(1, {"RRG...", "GBBR.."});
    Tap({0, 1});
    Tap({0, 1});
    EXPECT_EQ(log.Only({"TutorialPanel2", "ClearTutorial", "TutorialProgress"}),
              (std::vector<std::string>{"TutorialPanel2:1", "TutorialPanel2:0", "ClearTutorial",
                                        "TutorialProgress:" + std::to_string(static_cast<int>(
                                                                  TutorialProgress::CreateRoom))}));
    EXPECT_FALSE(ui->tutorial);
}

// Four full rows hold 24 of the 36 cells, so the refill adds 12 in rows 4 and 5. They may use only
// the colours already on the board, which rules out Purple and Yellow.
TEST_F(StageBoardTest, RefillFillsTheStageBoardFromItsLowestHole) {
    Load(1, {"RRGGRR", "GBBRGB", "RRGGBR", "GBBRBG"});
    ASSERT_EQ(board->Model().BlockCount(), 24u);
    Post<EVENT_TYPE::USE_ITEM>(ItemType::Refill);
    log.Clear();
    // Touching the board's background is what sets off the refill, so no cell is tapped.
    boardBack->CheckTouchBoardBack();
    EXPECT_EQ(ItemEvents(), (std::vector<std::string>{"USE_ITEM:None", "REDUCE:Refill"}));
    EXPECT_EQ(board->Model().BlockCount(), 36u);
    for (O_Block* b : board->Blocks()) {
        EXPECT_NE(b->BlockType(), BlockType::Purple);
        EXPECT_NE(b->BlockType(), BlockType::Yellow);
    }
    // Rows 4 and 5 are revealed: the input opens after 0.2 s.
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.19);
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.02);
    EXPECT_TRUE(board->IsPossibleTouch());
}

// Three single blocks leave no group, so loading them starts the sweep by itself. Each swept block
// pays 50, taking the score from 1000 to 1150.
TEST_F(StageBoardTest, SweepPaysTheLeftoversAndClearsOrFails) {
    for (const bool reached : {true, false}) {
        SCOPED_TRACE(reached);
        flow->targetReached = reached;
        flow->score = 1000;
        flow->remainBonus = 50;
        flow->cleared = 0;
        Load(1, {"RGB"});
        EXPECT_TRUE(board->IsEnding());
        EXPECT_FALSE(board->IsPossibleTouch());
        Seconds(4.0);
        EXPECT_EQ(log.Only({"GainScoreRemainBlock"}).size(), 3u);
        ASSERT_EQ(flow->saves.size(), 1u);
        // The sweep's save keeps the swept blocks and the score from before them.
        EXPECT_EQ(flow->saves[0].cells, 3u);
        EXPECT_EQ(flow->saves[0].score, 1000);
        EXPECT_EQ(flow->score, 1150);
        // The order matters here: banner, stored stage, sound, then the clear screen. A missed
        // target leads only to the failure screen and stores no stage.
        if (reached) {
            EXPECT_EQ(log.Only({"Banner", "ClearStage", "SFX", "ClearUIShow", "FailedUIShow"}),
                      (std::vector<std::string>{"Banner:Clear", "ClearStage:1", "SFX:Clear",
                                                "ClearUIShow"}));
        } else {
            EXPECT_EQ(log.Only({"Banner", "ClearStage", "SFX", "ClearUIShow", "FailedUIShow"}),
                      std::vector<std::string>{"FailedUIShow"});
        }
    }
}

// The board must wait until the banner for the six reds has finished before it shows the clear
// banner, even though the sweep is over sooner; otherwise the second would cut off the first.
TEST_F(StageBoardTest, ClearBannerWaitsForTheGroupBanner) {
    ui->bannerLength = 3.0;        // longer than the pop's settle and the sweep
    Load(1, {"B.....", "RRRRRR"}); // six reds, then the Blue left alone is swept
    Tap({0, 0});
    Tap({0, 0});
    Seconds(8.0);
    const std::vector<double> banners = log.TimesOf("Banner");
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_GE(banners[1] - banners[0], 3.0 - 1e-6);
    EXPECT_EQ(log.Only({"ClearUIShow"}).size(), 1u);
    EXPECT_EQ(log.Only({"Banner"}), (std::vector<std::string>{"Banner:Good", "Banner:Clear"}));
}

} // namespace
} // namespace stagetest
