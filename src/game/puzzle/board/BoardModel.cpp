/*
 * Keeps the blocks of a puzzle board in a cell map and works out groups, the clear test and the
 * moves after a pop. Settle drives a pop: it counts the columns, removes the popped cells, lets
 * blocks fall and then closes emptied columns. Each move goes through MoveBlock, which keeps a
 * block's grid in step with its key. The searches are const but write to shared scratch buffers,
 * so two of them must not run at once on the same model.
 */
#include "game/puzzle/board/BoardModel.h"

#include <algorithm>

const char* CellMapErrorText(CellMapError error) {
    switch (error) {
    case CellMapError::None:
        return "no error";
    case CellMapError::Occupied:
        return "the cell already holds a block";
    case CellMapError::Empty:
        return "the cell holds no block";
    case CellMapError::OutOfBoard:
        return "the cell lies outside the board";
    }
    return "unknown cell map error";
}

bool BoardModel::Reset(int width, int height) {
    const bool valid = width > 0 && height > 0;
    if (valid)
        cells_.Reset(width, height);
    else
        cells_.Reset(0, 0);
    // The stamps are indexed by Flat, so they must be resized together with the map.
    visited_.assign(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()), 0);
    visitMark_ = 0;
    return valid;
}

CellMapError BoardModel::Place(Cell c, BlockState& block) {
    const CellMapError e = cells_.Add(c, &block);
    // A refused block keeps its old grid, which may still be its key elsewhere in the map.
    if (e == CellMapError::None)
        block.grid = c;
    return e;
}

CellMapError BoardModel::MoveBlock(Cell from, Cell to) {
    BlockState* const* found = cells_.Find(from);
    if (!found)
        return cells_.InBounds(from) ? CellMapError::Empty : CellMapError::OutOfBoard;
    // Copied out before the map changes, since found points at the map's own entry.
    BlockState* block = *found;
    // The target is entered before the source is removed, so a refused move needs no undoing.
    // Moving a block onto its own cell is reported as Occupied.
    const CellMapError e = cells_.Add(to, block);
    if (e != CellMapError::None)
        return e;
    block->grid = to;
    cells_.Remove(from);
    return CellMapError::None;
}

void BoardModel::BeginVisit() const {
    // Incrementing first makes the first mark after a Reset 1, so the zeros written there never
    // read as listed.
    if (++visitMark_ == 0) {
        // The stamps wrapped: old stamps could read as listed, so start over.
        std::fill(visited_.begin(), visited_.end(), 0);
        visitMark_ = 1;
    }
}

namespace {

constexpr DirType kSearchOrder[4] = {DirType::Top, DirType::Right, DirType::Bottom, DirType::Left};

// A step never goes back the way it came.
constexpr bool Skips(DirType step, DirType comesDir) {
    // comesDir is the direction of the step that reached the cell: one entered by going Top does
    // not try Bottom. Center matches no case, so a search started with it tries all four sides.
    switch (step) {
    case DirType::Top:
        return comesDir == DirType::Bottom;
    case DirType::Right:
        return comesDir == DirType::Left;
    case DirType::Bottom:
        return comesDir == DirType::Top;
    case DirType::Left:
        return comesDir == DirType::Right;
    case DirType::Center:
        break;
    }
    return false;
}

constexpr Cell Step(Cell c, DirType d) {
    switch (d) {
    case DirType::Top:
        return Cell{c.x, c.y + 1};
    case DirType::Right:
        return Cell{c.x + 1, c.y};
    case DirType::Bottom:
        return Cell{c.x, c.y - 1};
    case DirType::Left:
        return Cell{c.x - 1, c.y};
    case DirType::Center:
        break;
    }
    return c;
}

} // namespace

// Uses an explicit stack in place of recursion, each frame remembering which direction to try
// next. If the starting cell is already in linked, nothing is added.
void BoardModel::CheckLinkedBlocks(Cell grid, BlockType blockType, DirType comesDir,
                                   std::vector<Cell>& linked, bool isClearCheck) const {
    if (blockType == BlockType::Bottom)
        return;
    if (isClearCheck && IsJoiningType(blockType))
        return;

    BeginVisit();
    // Stamps the caller's cells so they are not listed twice. Flat does no range check, hence the
    // bounds test.
    for (const Cell& c : linked)
        if (cells_.InBounds(c))
            MarkListed(c);

    // Visits one cell as the recursive search would on entering it; true when the
    // search spreads from it.
    auto visit = [&](Cell c) {
        // This must come before Listed: a step over the edge yields null here, whereas Listed
        // would index outside the stamps.
        const BlockState* b = BlockAt(c);
        if (!b)
            return false;
        if (isClearCheck && IsJoiningType(b->blockType))
            return false;
        if (Listed(c))
            return false;
        // Tested before the joining types, so a search for a count or one-hit type spreads through
        // blocks of that same type.
        if (b->blockType == blockType) {
            linked.push_back(c);
            MarkListed(c);
            return true;
        }
        if (IsJoiningType(b->blockType)) {
            linked.push_back(c);
            MarkListed(c);
        }
        return false;
    };

    stack_.clear();
    if (visit(grid))
        stack_.push_back(Frame{grid, comesDir, 0});
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.next >= 4) {
            stack_.pop_back();
            continue;
        }
        // The index advances before the step is taken, so the frame resumes with the following
        // direction when the search returns to it.
        const DirType dir = kSearchOrder[top.next++];
        if (Skips(dir, top.comesDir))
            continue;
        const Cell next = Step(top.cell, dir);
        if (visit(next))
            stack_.push_back(Frame{next, dir, 0}); // `top` is not used after this
    }
}

bool BoardModel::CheckClear(std::vector<Cell>& linked) const {
    const int w = Width(), h = Height();
    // The border lets edge cells read all four neighbours without bounds tests. On a 3 x 2 board
    // the stride is 5 and the copy has 20 entries; cell (2, 1) lands at 2 * 5 + 3 = 13.
    const int stride = w + 2;
    const std::size_t cells = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h + 2);
    clearTypes_.assign(cells, kNoGroup);
    // Bottom, count and one-hit blocks neither start nor join a clear-check group.
    cells_.ForEach([&](Cell c, BlockState* const& b) {
        // Types share an int8 with the two negative marks, so their values must be non-negative
        // and fit in that type.
        if (b && b->blockType != BlockType::Bottom && !IsJoiningType(b->blockType))
            clearTypes_[static_cast<std::size_t>((c.y + 1) * stride + c.x + 1)] =
                static_cast<std::int8_t>(b->blockType);
    });
    std::int8_t* t = clearTypes_.data();

    // A block's group has more than itself exactly when a side neighbour shares its
    // type, so the scan's first such block is where the search would stop.
    int start = -1;
    // The inner break leaves only the column, so the outer condition is what ends the scan.
    for (int x = 0; x < w && start < 0; ++x)
        for (int y = 0; y < h; ++y) {
            const int i = (y + 1) * stride + x + 1;
            const std::int8_t type = t[i];
            if (type != kNoGroup && (t[i + stride] == type || t[i + 1] == type ||
                                     t[i - stride] == type || t[i - 1] == type)) {
                start = i;
                break;
            }
        }

    if (start < 0) {
        // Every block's search found itself alone or nothing; the last one's stays.
        for (int x = w - 1; x >= 0; --x)
            for (int y = h - 1; y >= 0; --y)
                if (BlockAt(Cell{x, y})) {
                    // Scanning backwards meets the last block of the forward order first. If that
                    // block is of a kind left out of the copy, linked ends up empty.
                    linked.clear();
                    if (t[(y + 1) * stride + x + 1] != kNoGroup)
                        linked.push_back(Cell{x, y});
                    return true;
                }
        return true;
    }

    // The search of CheckLinkedBlocks on the flat copy: depth first, Top, Right,
    // Bottom, Left, each cell listed when first entered. A listed cell is overwritten
    // in the copy, so one compare tells both "same type" and "not listed yet".
    const std::int8_t type = t[start];
    // The entries of steps, dx and dy must stay in the same order, because one index moves both
    // the flat position and the cell.
    const int steps[4] = {stride, 1, -stride, -1};
    constexpr int dx[4] = {0, 1, 0, -1};
    constexpr int dy[4] = {1, 0, -1, 0};
    linked.clear();
    clearStack_.clear();
    // The cell being searched stays in locals; the stack holds only the cells to come
    // back to, with the direction to go on from.
    int at = start;
    // Undoes the flat index: with a stride of 5, 13 gives x = 13 % 5 - 1 = 2 and y = 13 / 5 - 1 =
    // 1.
    Cell cell{start % stride - 1, start / stride - 1};
    int d = 0;
    linked.push_back(cell);
    t[at] = kListed;
    for (;;) {
        // The border holds kNoGroup, which never equals a group's type, so the walk cannot leave
        // the board. The cell it came from is already overwritten, so no check against going back
        // is needed.
        while (d < 4 && t[at + steps[d]] != type)
            ++d;
        if (d == 4) {
            if (clearStack_.empty())
                break;
            const FlatFrame back = clearStack_.back();
            clearStack_.pop_back();
            at = back.index;
            cell = back.cell;
            d = back.next;
            continue;
        }
        // The saved direction can be 4. Such a frame has nothing left to try and is popped
        // straight through to the one before it.
        clearStack_.push_back(FlatFrame{at, cell, d + 1});
        at += steps[d];
        cell = Cell{cell.x + dx[d], cell.y + dy[d]};
        t[at] = kListed;
        linked.push_back(cell);
        d = 0;
    }
    return false;
}

std::vector<int> BoardModel::CountColumns() const {
    std::vector<int> counts(static_cast<std::size_t>(Width()), 0);
    cells_.ForEach([&](Cell c, BlockState* const&) { ++counts[static_cast<std::size_t>(c.x)]; });
    return counts;
}

// Each block drops by the number of distinct popped rows beneath it. The popped cells must already
// be out of the map, or a falling block meets an occupied cell and the step ends with that error.
// With rows 1, 2 and 4 popped from a column of 6, row 3 drops 2 cells and row 5 drops 3, while the
// wait comes from the run of 2, giving 0.30 seconds.
MoveStep BoardModel::UpdateVertical(const std::vector<Cell>& popped,
                                    const std::vector<int>& columnCounts) {
    MoveStep step;

    // Popped rows by column, columns in the order they first occur.
    std::vector<int> slotOfColumn(static_cast<std::size_t>(Width()), -1);
    std::vector<int> columns;
    std::vector<std::vector<int>> rows;
    for (const Cell& c : popped) {
        if (!cells_.InBounds(c))
            continue;
        int& slot = slotOfColumn[static_cast<std::size_t>(c.x)];
        if (slot < 0) {
            slot = static_cast<int>(columns.size());
            columns.push_back(c.x);
            rows.emplace_back();
        }
        rows[static_cast<std::size_t>(slot)].push_back(c.y);
    }

    // A column waits for its longest run of popped rows; its topmost run counts
    // only when blocks stood above it, since nothing falls into it otherwise.
    int maxWait = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::vector<int>& r = rows[i];
        std::sort(r.begin(), r.end());
        // A repeated row would be counted twice in the drop and would split a run in two. Sorting
        // comes first because unique removes only adjacent repeats.
        r.erase(std::unique(r.begin(), r.end()), r.end());
        const auto col = static_cast<std::size_t>(columns[i]);
        const int count = col < columnCounts.size() ? columnCounts[col] : 0;
        std::size_t runStart = 0;
        // Runs one past the end so that the last run is closed by the same code as the others.
        for (std::size_t k = 1; k <= r.size(); ++k) {
            if (k < r.size() && r[k] == r[k - 1] + 1)
                continue;
            const bool topmost = k == r.size();
            const int runLength = static_cast<int>(k - runStart);
            // The count stands for the old height, which assumes a column filled from the bottom
            // without gaps. In a column of 5 with rows 3 and 4 popped, the run ends at row 4,
            // which is not below 5 - 1, so it adds no wait.
            if (!topmost || r[k - 1] < count - 1)
                maxWait = std::max(maxWait, runLength);
            runStart = k;
        }
    }

    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int col = columns[i];
        const std::vector<int>& r = rows[i];
        std::size_t below = 0;
        // Going bottom up means a block's landing cell has been vacated by the time it moves.
        for (int k = 0; k < Height(); ++k) {
            // below only grows as k rises, so one pass over the sorted rows serves the whole
            // column.
            while (below < r.size() && r[below] < k)
                ++below;
            if (below == 0 || !BlockAt(Cell{col, k}))
                continue;
            const int drop = static_cast<int>(below);
            const Cell from{col, k};
            const Cell to{col, k - drop};
            BlockState* block = BlockAt(from);
            const CellMapError e = MoveBlock(from, to);
            if (e != CellMapError::None) {
                step.error = e;
                step.errorCell = to;
                return step;
            }
            step.moves.push_back(
                BlockMove{block, from, to, static_cast<float>(drop) * kCellMoveTime});
        }
    }
    step.wait = kCellMoveTime * static_cast<float>(maxWait);
    return step;
}

// Only columns named in popped are tested, so one that was empty before the pop is not closed. If
// columns 1 and 3 of 5 are emptied, shift becomes 0, 0, 1, 1, 2: column 2 moves to 1 and column 4
// to 2. The wait is set even when no column closes.
MoveStep BoardModel::UpdateHorizon(const std::vector<Cell>& popped) {
    MoveStep step;
    const auto width = static_cast<std::size_t>(Width());

    std::vector<std::uint8_t> tested(width, 0);
    std::vector<std::uint8_t> empty(width, 0);
    for (const Cell& c : popped) {
        // Skips columns outside the board, which would index past the arrays, and those already
        // tested.
        if (c.x < 0 || c.x >= Width() || tested[static_cast<std::size_t>(c.x)])
            continue;
        tested[static_cast<std::size_t>(c.x)] = 1;
        bool any = false;
        for (int y = 0; y < Height() && !any; ++y)
            any = BlockAt(Cell{c.x, y}) != nullptr;
        if (!any)
            empty[static_cast<std::size_t>(c.x)] = 1;
    }

    // shift[x]: emptied columns left of x.
    std::vector<int> shift(width, 0);
    int emptiedSoFar = 0;
    for (std::size_t x = 0; x < width; ++x) {
        shift[x] = emptiedSoFar;
        emptiedSoFar += empty[x];
    }

    if (emptiedSoFar > 0) {
        for (int y = 0; y < Height(); ++y) {
            // Left to right matters: in the case above, column 4 can enter column 2 only after
            // that one has moved to 1.
            for (int x = 0; x < Width(); ++x) {
                const int j = shift[static_cast<std::size_t>(x)];
                if (j == 0)
                    continue;
                const Cell from{x, y};
                BlockState* block = BlockAt(from);
                if (!block)
                    continue;
                const Cell to{x - j, y};
                const CellMapError e = MoveBlock(from, to);
                if (e != CellMapError::None) {
                    step.error = e;
                    step.errorCell = to;
                    return step;
                }
                step.moves.push_back(
                    BlockMove{block, from, to, static_cast<float>(j) * kCellMoveTime});
            }
        }
    }
    // The close always waits one cell's time, however far blocks slide.
    step.wait = kCellMoveTime;
    return step;
}

SettleResult BoardModel::Settle(const std::vector<Cell>& popped) {
    SettleResult result;
    // Has to precede the removal, since UpdateVertical needs the old heights to tell whether
    // blocks stood above a run.
    const std::vector<int> counts = CountColumns();
    // The result is ignored, so a repeated or already empty cell does no harm here.
    for (const Cell& c : popped)
        cells_.Remove(c);
    result.fall = UpdateVertical(popped, counts);
    if (!result.fall.ok())
        return result;
    // Runs after the fall and reuses the popped cells only for their columns. When the fall fails,
    // close keeps its defaults and the failure shows through fall.
    result.close = UpdateHorizon(popped);
    return result;
}
