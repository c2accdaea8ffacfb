/*
 * Checks how the board closes up after a pop: blocks fall within their columns first, then emptied
 * columns are closed by sliding the rest left. Tables fix the moves of each phase, their order,
 * durations and waits, and further tests cover refused moves, which leave the board as it was. A
 * random run ties the parts together by popping legal groups until the board is clear, checking
 * after each pop that no gap is left. The phases called alone need the popped blocks removed
 * first, while Settle takes them out itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TextBoard.h"
#include "game/puzzle/board/PopTimeline.h"

namespace {

struct Move {
    Cell from;
    Cell to;
    float duration;
};

// Compares moves in order, so the sequence in which blocks are moved is part of the contract. A
// wrong number of moves ends this helper, not the calling test, which goes on with its other
// checks.
void ExpectMoves(const MoveStep& step, const std::vector<Move>& want, const char* name) {
    ASSERT_EQ(step.moves.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const BlockMove& m = step.moves[i];
        EXPECT_EQ(CellsText({m.from, m.to}), CellsText({want[i].from, want[i].to}))
            << name << " move " << i;
        // Exact: durations are single-precision products, not rounded decimals.
        EXPECT_EQ(m.duration, want[i].duration) << name << " move " << i;
        // Read after the whole step has finished. It holds because each listed block moves once
        // per step, straight to its final cell.
        EXPECT_EQ(m.block->grid, m.to) << name << " move " << i;
    }
}

// Durations as the game computes them: cells moved times 0.15 s in single precision.
constexpr float Cells(int n) {
    return static_cast<float>(n) * 0.15f;
}

struct FallCase {
    const char* name;
    std::vector<std::string> board;
    std::vector<Cell> popped;
    std::vector<Move> moves;
    float wait;
    std::vector<std::string> after;
};

// A block falls by the number of popped cells below it, but the wait follows the longest unbroken
// run. With rows 0, 2, 3 and 4 popped, row 1 falls one cell and rows 5 and 6 fall four, while the
// wait is that of three cells.
TEST(Fall, Table) {
    const std::vector<FallCase> cases = {
        {"one run of three in a full column",
         {"R", "B", "Y", "G", "R", "B", "Y", "G", "R", "B", "Y"},
         {{0, 2}, {0, 3}, {0, 4}},
         {{{0, 5}, {0, 2}, Cells(3)},
          {{0, 6}, {0, 3}, Cells(3)},
          {{0, 7}, {0, 4}, Cells(3)},
          {{0, 8}, {0, 5}, Cells(3)},
          {{0, 9}, {0, 6}, Cells(3)},
          {{0, 10}, {0, 7}, Cells(3)}},
         Cells(3),
         {".", ".", ".", "R", "B", "Y", "G", "R", "B", "B", "Y"}},
        // The wait is that of the longest run, shorter than the two-row fall above it.
        {"two runs of one",
         {"P", "G", "Y", "B", "R", "B"},
         {{0, 3}, {0, 1}},
         {{{0, 2}, {0, 1}, Cells(1)}, {{0, 4}, {0, 2}, Cells(2)}, {{0, 5}, {0, 3}, Cells(2)}},
         Cells(1),
         {".", ".", "P", "G", "B", "B"}},
        {"runs of one and three",
         {"P", "G", "Y", "B", "R", "B", "Y"},
         {{0, 0}, {0, 2}, {0, 3}, {0, 4}},
         {{{0, 1}, {0, 0}, Cells(1)}, {{0, 5}, {0, 1}, Cells(4)}, {{0, 6}, {0, 2}, Cells(4)}},
         Cells(3),
         {".", ".", ".", ".", "P", "G", "B"}},
        {"only top blocks popped: nothing falls, no wait",
         {"RB", "GY", "BR"},
         {{0, 2}, {1, 2}},
         {},
         0.0f,
         {"..", "GY", "BR"}},
        // Columns are handled in the order they first occur in the pop.
        {"columns in pop order, wait of the longest run",
         {"RB", "YG", "GY", "BR"},
         {{1, 0}, {0, 0}, {0, 1}},
         {{{1, 1}, {1, 0}, Cells(1)},
          {{1, 2}, {1, 1}, Cells(1)},
          {{1, 3}, {1, 2}, Cells(1)},
          {{0, 2}, {0, 0}, Cells(2)},
          {{0, 3}, {0, 1}, Cells(2)}},
         Cells(2),
         {"..", ".B", "RG", "YY"}},
    };
    for (const FallCase& c : cases) {
        TextBoard t(c.board);
        // Heights are counted before the blocks are taken out. Counted afterwards, they would be
        // too low to reach the blocks at the top: a column of 11 with three popped would count as
        // 8, although its top block is still in row 10.
        const std::vector<int> counts = t.board.CountColumns();
        for (const Cell& p : c.popped)
            t.board.Remove(p);
        const MoveStep step = t.board.UpdateVertical(c.popped, counts);
        EXPECT_TRUE(step.ok()) << c.name;
        ExpectMoves(step, c.moves, c.name);
        EXPECT_EQ(step.wait, c.wait) << c.name;
        EXPECT_EQ(t.Text(), c.after) << c.name;
    }
}

struct CloseCase {
    const char* name;
    std::vector<std::string> board;
    std::vector<Cell> popped;
    std::vector<Move> moves;
    std::vector<std::string> after;
};

// A block slides left by the number of closed columns to its left. With columns 0 and 2 emptied,
// column 1 moves one cell and columns 3 and 4 move two. No fall is run here, so a block left
// hanging keeps its row.
TEST(ColumnClose, Table) {
    const std::vector<CloseCase> cases = {
        {"columns 0 and 2 emptied",
         {"RBYGP", "BYGPR"},
         {{0, 0}, {0, 1}, {2, 0}, {2, 1}},
         // Rows outer, columns inner.
         {{{1, 0}, {0, 0}, Cells(1)},
          {{3, 0}, {1, 0}, Cells(2)},
          {{4, 0}, {2, 0}, Cells(2)},
          {{1, 1}, {0, 1}, Cells(1)},
          {{3, 1}, {1, 1}, Cells(2)},
          {{4, 1}, {2, 1}, Cells(2)}},
         {"BGP..", "YPR.."}},
        {"a column still holding a block stays",
         {"RYB", "RYB"},
         {{0, 0}, {0, 1}, {1, 0}},
         {{{2, 0}, {1, 0}, Cells(1)}, {{1, 1}, {0, 1}, Cells(1)}, {{2, 1}, {1, 1}, Cells(1)}},
         {"YB.", ".B."}},
        // Only columns the pop emptied close; an already empty one stays a gap.
        {"only columns of the pop close",
         {"R.BG", "R.BG"},
         {{0, 0}, {0, 1}},
         {{{2, 0}, {1, 0}, Cells(1)},
          {{3, 0}, {2, 0}, Cells(1)},
          {{2, 1}, {1, 1}, Cells(1)},
          {{3, 1}, {2, 1}, Cells(1)}},
         {".BG.", ".BG."}},
    };
    for (const CloseCase& c : cases) {
        TextBoard t(c.board);
        for (const Cell& p : c.popped)
            t.board.Remove(p);
        // Called after the removal, because a column closes only if the pop left it with no block.
        // In the second table row, column 1 still holds its upper yellow and therefore slides
        // instead of closing.
        const MoveStep step = t.board.UpdateHorizon(c.popped);
        EXPECT_TRUE(step.ok()) << c.name;
        ExpectMoves(step, c.moves, c.name);
        EXPECT_EQ(step.wait, 0.15f) << c.name; // however far blocks slide
        EXPECT_EQ(t.Text(), c.after) << c.name;
    }
}

TEST(Settle, FallsThenClosesWithTheFallWait) {
    TextBoard t({"RB.", "RBG", "YBG"});
    // Pop the blue column and the top red: blue empties, red falls one row.
    const SettleResult r = t.board.Settle({{1, 0}, {1, 1}, {1, 2}, {0, 1}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.fall.wait, Cells(1));
    EXPECT_EQ(r.close.moves.size(), 2u);
    EXPECT_EQ(t.Text(), (std::vector<std::string>{"...", "RG.", "YG."}));
}

TEST(CellMapFailures, LeaveTheBoardUnchanged) {
    TextBoard t({"RB", "Y."});
    BlockState* red = t.board.BlockAt({0, 1});
    EXPECT_EQ(t.board.MoveBlock({0, 1}, {1, 1}), CellMapError::Occupied);
    // Here the source is empty and the target is taken as well. The answer is Empty, so the source
    // is judged first.
    EXPECT_EQ(t.board.MoveBlock({1, 0}, {0, 0}), CellMapError::Empty);
    EXPECT_EQ(t.board.MoveBlock({0, 1}, {2, 1}), CellMapError::OutOfBoard);
    EXPECT_EQ(t.board.MoveBlock({-1, 0}, {1, 0}), CellMapError::OutOfBoard);
    BlockState& extra = t.pool.Acquire(BlockKind::Color);
    // A position that matches no cell of this board shows below that a refused Place does not
    // write to the block.
    extra.grid = {5, 5};
    EXPECT_EQ(t.board.Place({0, 0}, extra), CellMapError::Occupied);
    EXPECT_EQ(extra.grid, (Cell{5, 5}));
    EXPECT_EQ(red->grid, (Cell{0, 1}));
    EXPECT_EQ(t.Text(), (std::vector<std::string>{"RB", "Y."}));
    EXPECT_EQ(t.board.BlockCount(), 3u);

    EXPECT_EQ(t.board.MoveBlock({0, 1}, {1, 0}), CellMapError::None);
    // The pointer taken before the move still refers to the red block, so a move changes the
    // block's cell and does not replace the block.
    EXPECT_EQ(red->grid, (Cell{1, 0}));
    EXPECT_EQ(t.Text(), (std::vector<std::string>{".B", "YR"}));
}

TEST(CellMapFailures, EndTheFallWhereTheyHappen) {
    // The caller forgot to take the popped block out: the block above cannot land.
    TextBoard t({"G", "B", "R"});
    const MoveStep step = t.board.UpdateVertical({{0, 0}}, t.board.CountColumns());
    EXPECT_EQ(step.error, CellMapError::Occupied);
    EXPECT_EQ(step.errorCell, (Cell{0, 0}));
    EXPECT_TRUE(step.moves.empty());
    EXPECT_EQ(step.wait, 0.0f);
    EXPECT_EQ(t.Text(), (std::vector<std::string>{"G", "B", "R"}));
}

// A refused size leaves a board of width 0 that can still be asked: it counts as clear. The same
// object then accepts a valid size.
TEST(Board, RejectsSizesBelowOne) {
    BoardModel board;
    EXPECT_FALSE(board.Reset(0, 11));
    EXPECT_EQ(board.Width(), 0);
    std::vector<Cell> linked;
    EXPECT_TRUE(board.CheckClear(linked));
    EXPECT_TRUE(board.Reset(3, 2));
    EXPECT_EQ(board.Width(), 3);
}

// Whether the rules of a tap on the main board accept a selection for popping.
bool Poppable(const BoardModel& board, const std::vector<Cell>& group) {
    if (group.size() < 2)
        return false;
    const BlockType first = board.BlockAt(group[0])->blockType;
    if (first == BlockType::Bottom || first == BlockType::Count)
        return false;
    if (group.size() == 2)
        for (const Cell& c : group)
            if (board.BlockAt(c)->blockType == BlockType::Count)
                return false;
    return true;
}

void ExpectSettled(const BoardModel& board, const std::string& where) {
    // Starting at -1 makes column 0 the only valid first column, since x - 1 is then -1. If
    // columns 0 and 2 held blocks with column 1 empty, the check at column 2 would compare 0 with
    // 1 and fail.
    int lastOccupied = -1;
    for (int x = 0; x < board.Width(); ++x) {
        int height = 0;
        // Counts the unbroken run of blocks from the bottom. Anything found above that run is a
        // block floating over a gap.
        while (height < board.Height() && board.BlockAt({x, height}))
            ++height;
        for (int y = height; y < board.Height(); ++y)
            ASSERT_EQ(board.BlockAt({x, y}), nullptr) << where << ": gap in column " << x;
        if (height > 0) {
            ASSERT_EQ(lastOccupied, x - 1) << where << ": column " << x << " not leftmost";
            lastOccupied = x;
        }
    }
    board.Cells().ForEach([&](Cell c, BlockState* const& b) {
        // A failure here leaves only the lambda, so the remaining cells are still visited.
        ASSERT_EQ(b->grid, c) << where << ": block grid differs from its key";
    });
}

TEST(Settle, RandomLegalPopsKeepTheBoardCompact) {
    // There is no letter for an empty cell, so each board starts full and passes the first settled
    // check.
    const char kinds[] = "RRRRRBBBBBYYYYGGGGPPCH3X";
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        const int w = 3 + static_cast<int>(rng() % 10);
        const int h = 3 + static_cast<int>(rng() % 10);
        TextBoard t(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                t.Put({x, y}, kinds[rng() % (sizeof(kinds) - 1)]);
        ExpectSettled(t.board, "start");

        std::vector<Cell> linked;
        int pops = 0;
        while (!t.board.CheckClear(linked)) {
            // Tap random blocks until one gives a group the main board would pop;
            // the group the clear test found is always one.
            std::vector<Cell> group;
            // The group starts out empty and so not poppable, which makes the first try run. After
            // 20 failed tries the group from the clear test is used, so a board with few legal
            // taps cannot stall the loop.
            for (int tries = 0; tries < 20 && !Poppable(t.board, group); ++tries) {
                std::vector<Cell> cells;
                t.board.Cells().ForEach([&](Cell c, BlockState* const&) { cells.push_back(c); });
                // The remainder by the size needs at least one cell. That holds, because the clear
                // test has just found a group on this board.
                const Cell tap = cells[rng() % cells.size()];
                group.clear();
                t.board.CheckLinkedBlocks(tap, t.board.BlockAt(tap)->blockType, DirType::Center,
                                          group, false);
            }
            if (!Poppable(t.board, group))
                group = linked;

            // The plan is made before the count blocks are hit, because it works from the counts
            // they still have. Made afterwards, it would see them one hit further on.
            const PopTimeline plan = PlanPop(t.board, group, PopGapRule::Shrinking);
            ASSERT_TRUE(plan.ok());
            std::vector<Cell> popped;
            for (const Cell& c : group) {
                BlockState* b = t.board.BlockAt(c);
                // A count block joins the popped list only when this hit finishes it. Otherwise it
                // stays on the board and falls with the others.
                if (b->kind != BlockKind::Count || HitCountBlock(*b))
                    popped.push_back(c);
            }
            ASSERT_EQ(CellsText(plan.popped), CellsText(popped));
            // The pointers are collected before Settle, which takes these blocks off the board;
            // afterwards their cells may be empty or hold other blocks. They go back to the pool
            // only once Settle has finished with them.
            std::vector<BlockState*> gone;
            for (const Cell& c : popped)
                gone.push_back(t.board.BlockAt(c));

            const std::size_t before = t.board.BlockCount();
            const SettleResult r = t.board.Settle(popped);
            ASSERT_TRUE(r.ok());
            ASSERT_EQ(t.board.BlockCount(), before - popped.size());
            for (BlockState* b : gone)
                t.pool.Release(*b);
            ExpectSettled(t.board, "seed " + std::to_string(seed) + " pop " + std::to_string(pops));
            // A failed assertion in ExpectSettled ends only that helper. Without this test the
            // loop would go on popping a board already known to be broken.
            if (HasFatalFailure())
                return;
            ++pops;
        }
        // Clear: no two colour blocks of one colour touch by a side.
        t.board.Cells().ForEach([&](Cell c, BlockState* const& b) {
            if (!IsColorType(b->blockType))
                return;
            // Looking right and up is enough, since each touching pair is met once from its left
            // or lower block. At the edge this relies on BlockAt giving null outside the board.
            for (Cell n : {Cell{c.x + 1, c.y}, Cell{c.x, c.y + 1}}) {
                const BlockState* o = t.board.BlockAt(n);
                EXPECT_FALSE(o && o->blockType == b->blockType) << "seed " << seed;
            }
        });
    }
}

} // namespace
