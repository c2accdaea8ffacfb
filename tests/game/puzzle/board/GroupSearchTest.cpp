/*
 * Checks the flood search that gathers a group of linked blocks, and the clear test that tells
 * whether such a group is left on the board. Boards are written as text with the top row first
 * while y counts up from the bottom, so the last string is row 0. Small tables fix membership and
 * order, then random boards compare the model with slow reference searches written out here. Order
 * is part of the result, because cell lists are compared as text. The list handed to a search is
 * input as well as output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TextBoard.h"

namespace {

// comesDir sits last with a default, so a row that leaves it out starts with all four sides open.
struct GroupCase {
    const char* name;
    std::vector<std::string> board;
    Cell tap;
    bool clearCheck;
    std::vector<Cell> expected;
    DirType comesDir = DirType::Center;
};

// The wanted type is read from the tapped block. An empty cell has no type, so Red fills the
// argument; by the rules of the recursive search below, a cell without a block gives an empty list
// whatever type is asked for.
std::vector<Cell> Search(const TextBoard& t, Cell tap, bool clearCheck, DirType comesDir) {
    std::vector<Cell> linked;
    const BlockState* b = t.board.BlockAt(tap);
    t.board.CheckLinkedBlocks(tap, b ? b->blockType : BlockType::Red, comesDir, linked, clearCheck);
    return linked;
}

// Each neighbour is followed to its end before the next side is tried. In the row where a count
// joins, (0,0) steps up to (0,1), right to (1,1), then up to the count at (1,2), which is listed
// without going further. The bottom block at (2,1) is touched next and left out.
TEST(GroupSearch, OrderAndMembershipTable) {
    const std::vector<GroupCase> cases = {
        {"lone block is a group of one", {"BRB", "RBR", "BRB"}, {1, 1}, false, {{1, 1}}},
        {"corner contact does not link", {"R.", ".R"}, {0, 1}, false, {{0, 1}}},
        {"plus shape: top, right, bottom, left",
         {".R.", "RRR", ".R."},
         {1, 1},
         false,
         {{1, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}}},
        // The search runs up the first column before it turns right.
        {"depth first, not breadth first",
         {"RR", "RB", "RR"},
         {0, 0},
         false,
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 0}}},
        {"count joins where first touched, bottom never joins",
         {".C.", "RRX", "R.."},
         {0, 0},
         false,
         {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {"a count touched twice is listed once",
         {"RR", "RC", "RR"},
         {0, 0},
         false,
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}}},
        {"joined one-hit does not spread the group", {"HR", "RB"}, {0, 0}, false, {{0, 0}, {0, 1}}},
        {"count neighbours of a count join and spread, one-hit joins only",
         {"CCR", "HC.", "B.."},
         {0, 2},
         false,
         {{0, 2}, {1, 2}, {1, 1}, {0, 1}}},
        {"one-hit tap spreads over one-hits only",
         {"HHC", "RH."},
         {0, 1},
         false,
         {{0, 1}, {1, 1}, {2, 1}, {1, 0}}},
        {"bottom block tap finds nothing", {"XX", "RR"}, {0, 1}, false, {}},
        {"clear check leaves count and one-hit out",
         {"CR", "RR", "HR"},
         {1, 0},
         true,
         {{1, 0}, {1, 1}, {1, 2}, {0, 1}}},
        {"clear check from a count finds nothing", {"CC"}, {0, 0}, true, {}},
        {"coming from the top skips the step down",
         {"R", "R", "R"},
         {0, 1},
         false,
         {{0, 1}, {0, 2}},
         DirType::Top},
    };
    for (const GroupCase& c : cases) {
        TextBoard t(c.board);
        // Comparing the lists as text makes a failure print both orders in full.
        EXPECT_EQ(CellsText(Search(t, c.tap, c.clearCheck, c.comesDir)), CellsText(c.expected))
            << c.name;
    }
}

// Cells already in the list count as visited, so a caller that wants a fresh group has to pass an
// empty list.
TEST(GroupSearch, CellsAlreadyListedAreNotAddedAgain) {
    TextBoard t({"RRR"});
    std::vector<Cell> linked = {{1, 0}};
    t.board.CheckLinkedBlocks({0, 0}, BlockType::Red, DirType::Center, linked, false);
    // The search stops at the listed middle cell, so the far end stays out.
    EXPECT_EQ(CellsText(linked), "(1,0)(0,0)");
}

// The same rules as a plain recursive search, used as the oracle for the order.
void RecursiveSearch(const BoardModel& board, Cell grid, BlockType type, DirType comesDir,
                     std::vector<Cell>& linked, bool clear) {
    // A bottom type starts no group at all. In a clear check the joining types start none either.
    if (type == BlockType::Bottom || (clear && IsJoiningType(type)))
        return;
    const BlockState* b = board.BlockAt(grid);
    // There is no edge test before the steps below, so this relies on BlockAt giving null outside
    // the board as well as for an empty cell.
    if (!b || (clear && IsJoiningType(b->blockType)))
        return;
    const bool listed = std::find(linked.begin(), linked.end(), grid) != linked.end();
    if (b->blockType == type && !listed) {
        linked.push_back(grid);
        // comesDir names the step that led here, and the opposite step would only lead back to a
        // listed cell: after a step up, passed on as Top, the step down is skipped. The order top,
        // right, bottom, left decides the order of the list.
        if (comesDir != DirType::Bottom)
            RecursiveSearch(board, {grid.x, grid.y + 1}, type, DirType::Top, linked, clear);
        if (comesDir != DirType::Left)
            RecursiveSearch(board, {grid.x + 1, grid.y}, type, DirType::Right, linked, clear);
        if (comesDir != DirType::Top)
            RecursiveSearch(board, {grid.x, grid.y - 1}, type, DirType::Bottom, linked, clear);
        if (comesDir != DirType::Right)
            RecursiveSearch(board, {grid.x - 1, grid.y}, type, DirType::Left, linked, clear);
    } else if (IsJoiningType(b->blockType) && !listed) {
        // Reached when a joining block differs from the wanted type: it is listed but not searched
        // from. If the wanted type is itself a joining one, equal blocks take the branch above and
        // spread, so a count tap spreads over counts while a one-hit beside them ends the path.
        linked.push_back(grid);
    }
}

TEST(GroupSearch, MatchesRecursiveOrderOnRandomBoards) {
    std::mt19937 rng(20240611);
    // Repeated letters set the odds: R is 4 of the 13 characters, an empty cell 1 of 13. The - 1
    // below keeps the string's closing null out of the draw.
    const char letters[] = "RRRRBBBYYCHX.";
    for (int round = 0; round < 300; ++round) {
        const int w = 2 + static_cast<int>(rng() % 9);
        const int h = 2 + static_cast<int>(rng() % 9);
        TextBoard t(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                t.Put({x, y}, letters[rng() % (sizeof(letters) - 1)]);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                const BlockState* b = t.board.BlockAt({x, y});
                // Empty cells are tried as starting points too, with Red as the filler type.
                const BlockType type = b ? b->blockType : BlockType::Red;
                for (bool clear : {false, true}) {
                    std::vector<Cell> got, want;
                    t.board.CheckLinkedBlocks({x, y}, type, DirType::Center, got, clear);
                    RecursiveSearch(t.board, {x, y}, type, DirType::Center, want, clear);
                    ASSERT_EQ(CellsText(got), CellsText(want))
                        << "round " << round << " cell " << x << "," << y << " clear " << clear;
                }
            }
        }
    }
}

TEST(GroupSearch, HandlesBoardsFarLargerThanTheGame) {
    // A single-colour 400 x 400 board: a recursive search would go 160000 deep.
    TextBoard t(400, 400);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 400; ++y)
            t.Put({x, y}, 'G');
    std::vector<Cell> linked;
    t.board.CheckLinkedBlocks({200, 200}, BlockType::Green, DirType::Center, linked, false);
    EXPECT_EQ(linked.size(), 160000u);
    // Up is tried first, so the list climbs from (200,200) to (200,399) at index 199. There the
    // next step up leaves the board, and the step right gives (201,399) at index 200.
    EXPECT_EQ(CellsText({linked[0], linked[1], linked[200]}), "(200,200)(200,201)(201,399)");
}

struct ClearCase {
    const char* name;
    std::vector<std::string> board;
    bool clear;
    std::vector<Cell> groupLeft; // when not clear
};

// In the first board with a group left, column 0 is scanned before column 1. The green pair
// starting at (0,2) is therefore found before the red pair at (1,0), although the red one lies
// lower.
TEST(ClearTest, Table) {
    const std::vector<ClearCase> cases = {
        {"only count, one-hit and bottom blocks", {"CCH", "HXX", "CC1"}, true, {}},
        {"no two of one colour touch by a side", {"RBR", "BRB", "RBR"}, true, {}},
        {"colour pair split by a count block", {"RCR", "BHB"}, true, {}},
        {"empty board", {"...", "..."}, true, {}},
        // Columns are scanned from the left, bottom up; the group found first is left.
        {"first group in scan order is left", {"GG.", "RBB", "BRR"}, false, {{0, 2}, {1, 2}}},
        {"group found from its lowest, leftmost cell",
         {"BYB", "YYR", "RBR"},
         false,
         {{0, 1}, {1, 1}, {1, 2}}},
    };
    for (const ClearCase& c : cases) {
        TextBoard t(c.board);
        // The leftover cell shows that a reported group replaces the old contents instead of being
        // added to them.
        std::vector<Cell> linked = {{9, 9}};
        EXPECT_EQ(t.board.CheckClear(linked), c.clear) << c.name;
        if (!c.clear) {
            EXPECT_EQ(CellsText(linked), CellsText(c.groupLeft)) << c.name;
        }
    }
}

// The clear test as a search from every block in scan order, stopping at the first
// group of two or more: what CheckClear answered before it had a fast path.
bool ClearBySearchingEveryBlock(const BoardModel& board, std::vector<Cell>& linked) {
    for (int x = 0; x < board.Width(); ++x)
        for (int y = 0; y < board.Height(); ++y) {
            const BlockState* b = board.BlockAt(Cell{x, y});
            if (!b)
                continue;
            // Clearing here, once per block found, leaves the caller's list alone on an empty
            // board. After a clear answer the list still holds the last search: one cell for a
            // colour block, none for a count, one-hit or bottom block.
            linked.clear();
            board.CheckLinkedBlocks(Cell{x, y}, b->blockType, DirType::Center, linked, true);
            if (linked.size() > 1)
                return false;
        }
    return true;
}

TEST(ClearTest, SameAnswerAndGroupAsSearchingEveryBlockOnRandomBoards) {
    std::mt19937 rng(7041);
    // Mixes from crowded one-colour boards (big groups) to sparse many-colour ones (no group
    // at all), with the blocks that neither start nor join a group.
    const char* mixes[] = {"RRRRRRRB", "RBYGP", "RBYGPCHX", "RBYGP.....", "CHX.R", "..........R"};
    // The rounds cycle through the six mixes, on boards from 1 to 12 cells a side, so single rows
    // and columns occur as well.
    for (int round = 0; round < 2000; ++round) {
        const std::string letters = mixes[round % 6];
        const int w = 1 + static_cast<int>(rng() % 12);
        const int h = 1 + static_cast<int>(rng() % 12);
        TextBoard t(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                t.Put({x, y}, letters[rng() % letters.size()]);
        // Both start from leftovers of an earlier call; an empty board must leave them.
        std::vector<Cell> got = {{7, 7}, {8, 8}}, want = got;
        const bool clear = t.board.CheckClear(got);
        ASSERT_EQ(clear, ClearBySearchingEveryBlock(t.board, want)) << "round " << round;
        // The lists are compared even when the board is clear, so CheckClear must also leave the
        // same remainder as the full search does.
        ASSERT_EQ(CellsText(got), CellsText(want)) << "round " << round;
        // The scratch of one call must not leak into the next.
        std::vector<Cell> again;
        ASSERT_EQ(t.board.CheckClear(again), clear) << "round " << round;
    }
}

} // namespace
