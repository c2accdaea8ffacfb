#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/board/BlockState.h"
#include "game/core/board/CellMap.h"

// Direction of the step that reached a cell in the group search.
enum class DirType : int {
    Center = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
    Left = 4,
};

// Per-column seconds of one cell of travel when blocks fall or columns close.
inline constexpr float kCellMoveTime = 0.15f;

// One block moved by the settle: the cell map already holds it under `to`; only
// its picture still has to travel, over `duration` seconds with an out-bounce.
struct BlockMove {
    BlockState* block = nullptr;
    Cell from;
    Cell to;
    float duration = 0.0f;
};

// The outcome of a fall or a column close: the moves in the order they were made
// and the wait that ends the step. A cell-map failure ends the step where it
// happened: `moves` then holds the moves made before it, `wait` is 0.
struct MoveStep {
    std::vector<BlockMove> moves;
    float wait = 0.0f;
    CellMapError error = CellMapError::None;
    Cell errorCell; // the cell the failing operation named
    bool ok() const { return error == CellMapError::None; }
};

struct SettleResult {
    MoveStep fall;
    MoveStep close;
    bool ok() const { return fall.ok() && close.ok(); }
};

// The rules of a puzzle board on integer cells, without any view: the cell map,
// the group search, the clear test, gravity and column closing. Blocks are owned
// elsewhere (block views or a BlockStatePool); the map holds their states, and
// every move keeps each state's grid equal to its key.
class BoardModel {
public:
    using Map = CellMap<BlockState*>;

    // Empties the board and sets its size. Sizes below 1 leave a 0 x 0 board and
    // return false.
    bool Reset(int width, int height);
    // Empties the board, keeping its size.
    void Clear() { cells_.Clear(); }

    int Width() const { return cells_.Width(); }
    int Height() const { return cells_.Height(); }
    const Map& Cells() const { return cells_; }
    std::size_t BlockCount() const { return cells_.Size(); }

    BlockState* BlockAt(Cell c) const {
        BlockState* const* b = cells_.Find(c);
        return b ? *b : nullptr;
    }

    // Enters a block under a cell and sets its grid to that cell.
    CellMapError Place(Cell c, BlockState& block);
    // Removes a cell's entry; false when it held none.
    bool Remove(Cell c) { return cells_.Remove(c); }
    // Moves the block of `from` to `to` and sets its grid. Nothing changes on a
    // failure: `from` empty, `to` occupied or either outside the board.
    CellMapError MoveBlock(Cell from, Cell to);

    // Depth-first group search from `grid` for `blockType`, appending to `linked`.
    // The order is that of a recursive search trying Top, Right, Bottom, Left
    // (never back the way it came); count and one-hit blocks touching the group
    // join where first touched and are not spread from; bottom blocks never join.
    // With isClearCheck, count, one-hit and bottom blocks neither start nor join.
    // Cells already in `linked` count as listed.
    void CheckLinkedBlocks(Cell grid, BlockType blockType, DirType comesDir,
                           std::vector<Cell>& linked, bool isClearCheck) const;

    // True when no two colour blocks of one colour touch by a side. On false,
    // `linked` holds the first group found (columns from the left, rows bottom up),
    // in the order the clear-check search lists it. On true it holds what the last
    // block's own search left (that block alone, or nothing), as a search started
    // from every block in scan order would; an empty board leaves it untouched.
    // One pass over a flat copy of the board finds the group's first cell, so a
    // board with no group costs no search at all.
    bool CheckClear(std::vector<Cell>& linked) const;

    // Blocks per column (index = column), counted before a pop's cells leave.
    std::vector<int> CountColumns() const;

    // Gravity after a pop whose cells have already left the map. `columnCounts`
    // are the counts taken before they left.
    MoveStep UpdateVertical(const std::vector<Cell>& popped, const std::vector<int>& columnCounts);

    // Closes the columns that the pop emptied, after the fall.
    MoveStep UpdateHorizon(const std::vector<Cell>& popped);

    // The whole settle of a pop: count the columns, remove the popped cells that
    // still hold blocks, fall, then close. A failed fall skips the close.
    SettleResult Settle(const std::vector<Cell>& popped);

private:
    std::size_t Flat(Cell c) const {
        return static_cast<std::size_t>(c.y) * static_cast<std::size_t>(Width()) +
               static_cast<std::size_t>(c.x);
    }
    void BeginVisit() const;
    bool Listed(Cell c) const { return visited_[Flat(c)] == visitMark_; }
    void MarkListed(Cell c) const { visited_[Flat(c)] = visitMark_; }

    Map cells_;

    // Scratch of the group search: a cell is listed when its stamp equals the
    // current mark, so a search starts without clearing the array.
    struct Frame {
        Cell cell;
        DirType comesDir;
        int next; // index of the next direction to try
    };
    mutable std::vector<std::uint32_t> visited_;
    mutable std::uint32_t visitMark_ = 0;
    mutable std::vector<Frame> stack_;

    // Scratch of the clear test: the board's types with a one-cell border (kNoGroup
    // for cells that neither start nor join a clear-check group), and a stack of
    // (flat index, cell, next direction) frames.
    static constexpr std::int8_t kNoGroup = -1;
    static constexpr std::int8_t kListed = -2; // a cell the search has listed
    struct FlatFrame {
        int index;
        Cell cell;
        int next;
    };
    mutable std::vector<std::int8_t> clearTypes_;
    mutable std::vector<FlatFrame> clearStack_;
};
