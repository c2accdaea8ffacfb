#include "OnceBoardFixture.h"

#include "game/core/VarList.h"

namespace oncetest {
namespace {

using engine::Vector3;

float PictureScale(const O_Block* b) {
    return b->blockSprite->transform()->localScale().x;
}

TEST_F(OnceBoardTest, NewBoardFromTheScriptedSource) {
    // Purple (index 2 of Blue, Red, Purple, Yellow, Green) is left out. The 121
    // draws fill column by column, bottom up: cell k = 11x + y takes pool[k % 4],
    // so Blue has 31 cells. Blue is forced and takes nine cells: Red, Yellow and
    // Green in turn each give the first cell of their list.
    std::deque<int> script = {2};
    for (int k = 0; k < 121; ++k)
        script.push_back(k % 4);
    script.push_back(0); // forced colour: Blue
    for (int i = 0; i < 9; ++i) {
        script.push_back(i % 3); // donor among Red, Yellow, Green
        script.push_back(0);     // its first listed cell
    }
    ScriptedRandom& random = Script(script);

    board->InitBoardSize(true);
    board->InitBoard(0);

    EXPECT_TRUE(random.script.empty());
    EXPECT_FALSE(random.overrun);
    ASSERT_EQ(random.asked.size(), 1u + 121u + 1u + 18u);
    EXPECT_EQ(random.asked[0], (std::pair{0, 5}));
    EXPECT_EQ(random.asked[1], (std::pair{0, 4}));
    EXPECT_EQ(random.asked[122], (std::pair{0, 4}));
    // The donor cell is drawn from the donor's list as it shrinks.
    EXPECT_EQ(random.asked[123], (std::pair{0, 3}));
    EXPECT_EQ(random.asked[124], (std::pair{0, 30}));
    EXPECT_EQ(random.asked[140], (std::pair{0, 28}));

    const std::vector<BlockType> colours = {BlockType::Blue, BlockType::Red, BlockType::Yellow,
                                            BlockType::Green};
    EXPECT_EQ(board->ExistBlockTypes(), colours);
    EXPECT_TRUE(Debug::CaptureContains("강제 셋팅 블럭은 Blue"));

    const std::vector<int> given = {1, 5, 9, 2, 6, 10, 3, 7, 11};
    int blue = 0;
    for (int k = 0; k < 121; ++k) {
        const Cell cell{k / 11, k % 11};
        const O_Block* b = board->BlockAt(cell);
        ASSERT_NE(b, nullptr);
        const bool gaveOne = std::find(given.begin(), given.end(), k) != given.end();
        const BlockType want = gaveOne ? BlockType::Blue : colours[static_cast<std::size_t>(k % 4)];
        EXPECT_EQ(b->BlockType(), want) << "cell " << cell.x << "," << cell.y;
        EXPECT_EQ(b->Grid(), cell);
        blue += b->BlockType() == BlockType::Blue;
    }
    EXPECT_EQ(blue, O_Board_OnceGame::kForcedColorCount);
    EXPECT_EQ(board->BlockPosList().Size(), 121u);
}

TEST_F(OnceBoardTest, ForcingSkipsColoursThatHaveNoCellLeft) {
    // Red fills the board but for one Yellow and one Green cell; Blue is forced.
    // After Yellow and Green have given theirs only Red can give, so the draws
    // that follow choose among one colour instead of landing on an empty list.
    std::deque<int> script = {2};
    for (int k = 0; k < 121; ++k)
        script.push_back(k == 0 ? 2 : k == 1 ? 3 : 1);
    script.push_back(0);
    script.insert(script.end(), {1, 0, 1, 0}); // Yellow, then Green give their only cell
    for (int i = 0; i < 38; ++i)
        script.insert(script.end(), {0, 0}); // then Red, the only colour with cells
    ScriptedRandom& random = Script(script);

    board->InitBoardSize(true);
    board->InitBoard(0);

    EXPECT_FALSE(random.overrun);
    EXPECT_TRUE(random.script.empty());
    EXPECT_EQ(random.asked[123], (std::pair{0, 3}));
    EXPECT_EQ(random.asked[125], (std::pair{0, 2})); // Yellow is gone: Red and Green
    EXPECT_EQ(random.asked[127], (std::pair{0, 1})); // only Red is left
    int blue = 0;
    for (O_Block* b : board->Blocks())
        blue += b->BlockType() == BlockType::Blue;
    EXPECT_EQ(blue, 40);
}

TEST_F(OnceBoardTest, RevealGrowsRowsBottomUpAndThenOpensTheInput) {
    board->InitBoardSize(true);
    board->InitBoard(0);
    O_Block* bottom = board->BlockAt({3, 0});
    O_Block* top = board->BlockAt({3, 10});
    Frames(1);
    EXPECT_GT(PictureScale(bottom), 0.0f);
    EXPECT_EQ(PictureScale(top), 0.0f);
    Seconds(0.98); // row 10 starts growing 1.0 s after the reveal started
    EXPECT_EQ(PictureScale(top), 0.0f);
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.11);
    EXPECT_TRUE(board->IsPossibleTouch());
    EXPECT_FLOAT_EQ(PictureScale(top), bottom->FirstSpriteSize().x);
    // The reveal itself saves nothing; the flow saves a new board itself.
    EXPECT_TRUE(flow->saves.empty());
}

TEST_F(OnceBoardTest, BoardSizeTweensToTheScreenScaleUnlessImmediate) {
    engine::Application::service().SetScreenSize(1000, 2000); // 1:2
    auto* other = engine::GameObject::Create("Other")->AddComponent<O_Board_OnceGame>();
    const float s = other->NormalBoardSize();
    EXPECT_NEAR(s, 0.8973333f, 1e-5f);
    other->InitBoardSize(false);
    EXPECT_EQ(other->widthBlockCount, 11);
    EXPECT_EQ(other->heightBlockCount, 11);
    EXPECT_EQ(other->transform()->localScale().x, 1.0f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(other->transform()->localScale().x, s);
    other->transform()->SetLocalScale(Vector3::one());
    other->InitBoardSize(true);
    EXPECT_FLOAT_EQ(other->transform()->localScale().y, s);
}

TEST_F(OnceBoardTest, TutorialBoardIsTheFixedTable) {
    ui->tutorial = true;
    ScriptedRandom& random = Script({2}); // only the colour left out is drawn
    board->InitBoardSize(true);
    board->InitBoard(0);
    EXPECT_FALSE(random.overrun);
    EXPECT_EQ(random.asked.size(), 1u);

    const std::vector<std::string> rows = Text();
    EXPECT_EQ(rows[0], "RGBYRRRYGGR");  // row 10
    EXPECT_EQ(rows[9], "BBBBRBBBBBG");  // row 1
    EXPECT_EQ(rows[10], "YRBRYYYYGBR"); // row 0
    // The board's colours are those of the table, not the four drawn.
    const std::vector<BlockType> colours = {BlockType::Blue, BlockType::Red, BlockType::Yellow,
                                            BlockType::Green};
    EXPECT_EQ(board->ExistBlockTypes(), colours);

    // The overlay points at (5, 5), a blue cell of a blue group of three.
    ASSERT_EQ(board->GetBlockTrans(0), board->BlockAt({5, 5})->transform());
    EXPECT_EQ(board->GetBlockTrans(7), board->BlockAt({5, 5})->transform());

    // Its control does nothing until the board takes touches.
    board->TouchTutorialBlock(0);
    EXPECT_EQ(FocusedCount(), 0);
    Seconds(1.1);
    log.Clear();
    board->TouchTutorialBlock(0);
    EXPECT_EQ(FocusedCount(), 3);
    EXPECT_EQ(
        log.Only({"FocusBlock", "NextTutorial"}),
        (std::vector<std::string>{"FocusBlock:0:0:Blue", "FocusBlock:1:3:Blue", "NextTutorial:0"}));
    log.Clear();
    board->TouchTutorialBlock(1);
    EXPECT_EQ(recordedServices->progress,
              std::vector<TutorialProgress>{TutorialProgress::CreateRoom});
    EXPECT_EQ(log.Only({"NextTutorial", "TutorialProgress"}),
              (std::vector<std::string>{"TutorialProgress:1", "NextTutorial:1"}));
    EXPECT_FALSE(board->IsPossibleTouch()); // popping
    EXPECT_FALSE(board->IsFocusingBlock());
}

TEST_F(OnceBoardTest, ResumeShowsTheSavedBoardAtOnceAndSaves) {
    board->InitBoardSize(true);
    board->InitBoard(0, Cells({"G....", "RRG..", "GRG.R"}));
    EXPECT_TRUE(board->IsPossibleTouch());
    ASSERT_EQ(flow->saves.size(), 1u);
    EXPECT_EQ(board->Model().BlockCount(), 8u);
    // The colours in play are the ones found, in the pool's order.
    EXPECT_EQ(board->ExistBlockTypes(), (std::vector<BlockType>{BlockType::Red, BlockType::Green}));
    const O_Block* b = board->BlockAt({0, 2});
    EXPECT_FLOAT_EQ(PictureScale(b), b->FirstSpriteSize().x);
    EXPECT_EQ(b->transform()->position(), *board->BlockPosList().Find({0, 2}));
    EXPECT_EQ(board->BlockPosList().Size(), 121u);
}

TEST_F(OnceBoardTest, ResumeLeavesOutEntriesTheBoardCannotHold) {
    std::vector<std::pair<Cell, BlockType>> saved = {
        {{0, 0}, BlockType::Red},  {{1, 0}, BlockType::Red},   {{0, 0}, BlockType::Blue},
        {{11, 0}, BlockType::Red}, {{2, 0}, BlockType::Count}, {{3, -1}, BlockType::Green}};
    board->InitBoardSize(true);
    board->InitBoard(0, saved);
    EXPECT_EQ(board->Model().BlockCount(), 2u);
    EXPECT_EQ(board->BlockAt({0, 0})->BlockType(), BlockType::Red);
    // No block is left showing outside the cell map.
    EXPECT_EQ(board->blockPool_Color->countActive(), 2);
    EXPECT_TRUE(Debug::CaptureContains("is left out"));
    EXPECT_TRUE(board->IsPossibleTouch());
}

TEST_F(OnceBoardTest, ResumedBoardWithoutAGroupGoesStraightToTheSweep) {
    board->InitBoardSize(true);
    board->InitBoard(0, Cells({"RGB"}));
    EXPECT_FALSE(board->IsPossibleTouch());
    EXPECT_TRUE(board->IsEnding());
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls[0].what, "InactiveTutorial");
    EXPECT_TRUE(flow->saves.empty());
}

} // namespace
} // namespace oncetest
