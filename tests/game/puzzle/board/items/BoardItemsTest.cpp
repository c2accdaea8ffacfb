#include "../once/OnceBoardFixture.h"

#include <map>

#include "game/puzzle/board/O_PopBlockParticle.h"
#include "game/puzzle/board/items/BoardItems.h"
#include "support/EventChecks.h"

namespace oncetest {
namespace {

// Reds: the group (1,1) (2,1) (2,2), the pair (3,0) (4,0) and (0,0) alone.
const std::vector<std::string> kItemBoard = {
    "Y.R........",
    "GRRB.......",
    "RBGRR.G....",
};

std::vector<std::string> ItemEvents(const CallLog& log) {
    return log.Only({"USE_ITEM", "REDUCE"});
}

std::map<BlockType, int> ColourCounts(const O_Board& board) {
    std::map<BlockType, int> counts;
    for (O_Block* b : board.Blocks())
        ++counts[b->BlockType()];
    return counts;
}

// Pop effects spawn at their blocks in the order the blocks pop.
std::vector<Cell> PoppedCells(const O_Board_OnceGame& board) {
    std::vector<Cell> cells;
    for (engine::GameObject* e : board.popBlockParticlePool->members()) {
        const engine::Vector3 p = e->transform()->position();
        cells.push_back(Cell{static_cast<int>(std::lround((p.x + 2.5f) / 0.5f)),
                             static_cast<int>(std::lround((p.y + 2.5f) / 0.5f))});
    }
    return cells;
}

TEST_F(OnceBoardTest, Destroy1BlockPopsOneBlockAndIsSpentOnce) {
    Load(kItemBoard);
    Tap({1, 1}); // the red group of three
    ASSERT_EQ(FocusedCount(), 3);
    log.Clear();
    Post<EVENT_TYPE::USE_ITEM>(ItemType::Destroy1Block);
    EXPECT_EQ(FocusedCount(), 0); // arming drops the focus
    EXPECT_EQ(log.Only({"FocusBlock"}), std::vector<std::string>{"FocusBlock:0:0:Blue"});

    Tap({2, 1});
    EXPECT_EQ(FocusedCount(), 1);
    EXPECT_EQ(log.Only({"FocusBlock:1"}), std::vector<std::string>{"FocusBlock:1:1:Red"});
    log.Clear();
    Tap({2, 1});
    EXPECT_EQ(ItemEvents(log), (std::vector<std::string>{"USE_ITEM:None", "REDUCE:Destroy1Block"}));
    EXPECT_EQ(board->NowItemState(), ItemType::None);
    Seconds(1.0);
    // It scores like a group of one, and the block above falls one cell.
    EXPECT_EQ(log.Only({"AfterPopBlock"}), std::vector<std::string>{"AfterPopBlock:1:Red"});
    EXPECT_EQ(Text(2), (std::vector<std::string>{"Y..........", "GRRB.......", "RBGRR.G...."}));
    EXPECT_EQ(ItemEvents(log).size(), 2u);
    EXPECT_TRUE(board->IsPossibleTouch());
}

TEST_F(OnceBoardTest, DestroyAll1ColorPopsTheColourColumnByColumn) {
    Load(kItemBoard);
    Post<EVENT_TYPE::USE_ITEM>(ItemType::DestroyAll1Color);
    Tap({2, 2});
    EXPECT_EQ(FocusedCount(), 6);
    EXPECT_EQ(log.Only({"FocusBlock:1"}), std::vector<std::string>{"FocusBlock:1:6:Red"});
    log.Clear();
    Tap({0, 0});
    EXPECT_EQ(ItemEvents(log),
              (std::vector<std::string>{"USE_ITEM:None", "REDUCE:DestroyAll1Color"}));
    Seconds(1.5);
    EXPECT_EQ(PoppedCells(*board),
              (std::vector<Cell>{{0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 0}, {4, 0}}));
    EXPECT_EQ(log.Only({"AfterPopBlock"}), std::vector<std::string>{"AfterPopBlock:6:Red"});
}

TEST_F(OnceBoardTest, DestroyAll1ColorOnALoneColourSpendsNothing) {
    Load(kItemBoard);
    Post<EVENT_TYPE::USE_ITEM>(ItemType::DestroyAll1Color);
    log.Clear();
    Tap({0, 2}); // the only yellow block
    Tap({0, 2});
    EXPECT_EQ(FocusedCount(), 0);
    EXPECT_TRUE(ItemEvents(log).empty());
    EXPECT_EQ(board->NowItemState(), ItemType::DestroyAll1Color);
    EXPECT_TRUE(board->IsPossibleTouch());
}

TEST_F(OnceBoardTest, ChangeColorRecoloursTheChosenBlockWithoutPopping) {
    Load(kItemBoard);
    Post<EVENT_TYPE::USE_ITEM>(ItemType::ChangeColor);
    log.Clear();
    Tap({1, 0}); // blue, between red (0,0) and green (2,0)
    EXPECT_EQ(FocusedCount(), 1);
    EXPECT_EQ(log.Only({"Picker"}), std::vector<std::string>{"Picker:1:Blue"});
    const engine::Vector3 want = camera->WorldToScreenPoint(board->CellCentre({1, 0}));
    EXPECT_NEAR(ui->pickerPos.x, want.x, 1e-3f);
    EXPECT_NEAR(ui->pickerPos.y, want.y, 1e-3f);
    Tap({1, 0}); // the picker stays; nothing else happens
    EXPECT_EQ(log.Only({"Picker"}).size(), 1u);
    EXPECT_TRUE(ItemEvents(log).empty());

    Post<EVENT_TYPE::USE_CHANGE_COLOR>(BlockType::Green);
    EXPECT_EQ(board->BlockAt({1, 0})->BlockType(), BlockType::Green);
    EXPECT_EQ(ItemEvents(log), (std::vector<std::string>{"USE_ITEM:None", "REDUCE:ChangeColor"}));
    EXPECT_EQ(FocusedCount(), 0);
    EXPECT_TRUE(board->IsPossibleTouch());
    // It joined the green block beside it, which the next taps can pop.
    Seconds(1.0);
    EXPECT_EQ(Text(0)[0], "RGGRR.G....");
    Tap({1, 0});
    EXPECT_EQ(FocusedCount(), 2);

    // A colour chosen with nothing armed changes nothing and spends nothing.
    log.Clear();
    Post<EVENT_TYPE::USE_CHANGE_COLOR>(BlockType::Yellow);
    EXPECT_EQ(Text(0)[0], "RGGRR.G....");
    EXPECT_TRUE(ItemEvents(log).empty());
}

TEST_F(OnceBoardTest, ChangeColorThatBreaksTheLastPairEndsTheBoardWithInputClosed) {
    Load({"RBG", "GRR"}); // one pair: (1,0) (2,0)
    Post<EVENT_TYPE::USE_ITEM>(ItemType::ChangeColor);
    Tap({1, 0});
    log.Clear();
    Post<EVENT_TYPE::USE_CHANGE_COLOR>(BlockType::Yellow);
    EXPECT_TRUE(board->IsEnding());
    EXPECT_FALSE(board->IsPossibleTouch());
    EXPECT_EQ(
        log.Only({"USE_ITEM", "REDUCE", "InactiveTutorial"}),
        (std::vector<std::string>{"USE_ITEM:None", "REDUCE:ChangeColor", "InactiveTutorial"}));
    // Taps during the sweep reach nothing.
    Post<EVENT_TYPE::USE_ITEM>(ItemType::Destroy1Block);
    Tap({0, 0});
    Tap({0, 0});
    EXPECT_EQ(FocusedCount(), 0);
    Seconds(6.0);
    EXPECT_EQ(log.Only({"GainScoreRemainBlock"}).size(), 6u);
    EXPECT_EQ(log.Only({"EndUIShow"}).size(), 1u);
}

// The board once logged and ignored these at run time; now they do not build.
TEST(BoardItemEvents, WronglyTypedItemEventsDoNotBuild) {
    using namespace event_checks;
    static_assert(!Posts<EVENT_TYPE::USE_ITEM, int>);
    static_assert(!Posts<EVENT_TYPE::USE_CHANGE_COLOR, std::string>);
    static_assert(!Posts<EVENT_TYPE::USE_CHANGE_COLOR, ItemType>);
    using OnColor = void (O_Board_OnceGame::*)(EVENT_TYPE, engine::Object*, const BlockType&);
    static_assert(Hears<EVENT_TYPE::USE_CHANGE_COLOR, O_Board_OnceGame, OnColor>);
    static_assert(!Hears<EVENT_TYPE::USE_ITEM, O_Board_OnceGame, OnColor>);
}

TEST_F(OnceBoardTest, RefillFillsTheHolesAndRevealsFromTheLowestOne) {
    Load(kItemBoard);
    Post<EVENT_TYPE::USE_ITEM>(ItemType::Refill);
    log.Clear();
    Tap({1, 1}); // a block tap reaches the background while Refill is armed
    EXPECT_EQ(ItemEvents(log), (std::vector<std::string>{"USE_ITEM:None", "REDUCE:Refill"}));
    EXPECT_EQ(FocusedCount(), 0);
    EXPECT_TRUE(board->IsFullBlock());
    for (O_Block* b : board->Blocks())
        EXPECT_TRUE(b->BlockType() == BlockType::Red || b->BlockType() == BlockType::Yellow ||
                    b->BlockType() == BlockType::Green || b->BlockType() == BlockType::Blue);
    // Row 0 had holes, so all eleven rows are revealed: the input opens after 1.1 s.
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(1.09);
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.02);
    EXPECT_TRUE(board->IsPossibleTouch());
    EXPECT_TRUE(flow->saves.empty()); // the flow saves when the count drops

    // A full board: Refill does nothing and spends nothing.
    Post<EVENT_TYPE::USE_ITEM>(ItemType::Refill);
    log.Clear();
    Tap({5, 5});
    EXPECT_TRUE(ItemEvents(log).empty());
    EXPECT_TRUE(board->IsPossibleTouch());
}

TEST_F(OnceBoardTest, RefillOfTheTopRowsRevealsOnlyThoseRows) {
    std::vector<std::string> rows(8, std::string(11, 'R'));
    rows[0] = "RGRGRGRGRGR";
    Load(rows);
    const std::vector<BlockType> colours = board->ExistBlockTypes();
    Post<EVENT_TYPE::USE_ITEM>(ItemType::Refill);
    boardBack->CheckTouchBoardBack();
    EXPECT_EQ(board->Model().BlockCount(), 121u);
    EXPECT_EQ(board->ExistBlockTypes(), colours);
    Seconds(0.29);
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.02);
    EXPECT_TRUE(board->IsPossibleTouch());
}

TEST_F(OnceBoardTest, ShuffleKeepsTheColoursAndTheCellsAndIsSpentOnce) {
    Load(kItemBoard);
    const auto before = ColourCounts(*board);
    std::vector<Cell> cellsBefore;
    board->BlockList().ForEach([&](Cell c, BlockState* const&) { cellsBefore.push_back(c); });
    Post<EVENT_TYPE::USE_ITEM>(ItemType::BlockShuffle);
    log.Clear();
    Tap({9, 9}); // an empty spot of the background
    EXPECT_EQ(ItemEvents(log),
              (std::vector<std::string>{"USE_ITEM:None", "USE_ITEM:None", "REDUCE:BlockShuffle"}));
    EXPECT_FALSE(board->IsPossibleTouch());
    EXPECT_EQ(ColourCounts(*board), before);
    std::vector<Cell> cellsAfter;
    board->BlockList().ForEach([&](Cell c, BlockState* const& b) {
        cellsAfter.push_back(c);
        EXPECT_EQ(b->grid, c);
        EXPECT_EQ(b->view->Grid(), c);
    });
    // The same cells, walked in the same order.
    EXPECT_EQ(cellsAfter, cellsBefore);
    Seconds(0.6);
    for (O_Block* b : board->Blocks()) {
        const engine::Vector3 want = *board->BlockPosList().Find(b->Grid());
        EXPECT_NEAR(b->transform()->position().x, want.x, 1e-4f);
        EXPECT_NEAR(b->transform()->position().y, want.y, 1e-4f);
    }
    // The test after the moves: still a group, or the end of the board.
    EXPECT_TRUE(board->IsPossibleTouch() != board->IsEnding());
}

TEST_F(OnceBoardTest, ShuffleOpensTheInputAfterTheMoves) {
    Load({"RRRR", "RRRR"}); // every layout keeps a group
    Post<EVENT_TYPE::USE_ITEM>(ItemType::BlockShuffle);
    boardBack->CheckTouchBoardBack();
    Seconds(0.49);
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(0.02);
    EXPECT_TRUE(board->IsPossibleTouch());
    EXPECT_FALSE(board->IsEnding());
}

} // namespace
} // namespace oncetest
