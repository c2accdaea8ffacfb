#pragma once
#include <deque>
#include <vector>

#include "game/core/board/BlockType.h"
#include "game/core/board/Cell.h"

class O_Block;

// The four kinds of block. The kind fixes a block's behaviour (count hits, pop
// pitch); its BlockType may change (recolouring) while the kind stays.
enum class BlockKind {
    Color,
    Count,
    Bottom,
    OneHit,
};

// The rule state of one block: what the group search, the settle, the saved
// games and the count hits read. A block view carries one of these; headless
// code keeps them in a BlockStatePool.
struct BlockState {
    BlockKind kind = BlockKind::Color;
    BlockType blockType = BlockType::Red;
    BlockFocusType focusType = BlockFocusType::None;
    Cell grid;
    int remainCount = 0;     // hits still needed; count blocks only
    O_Block* view = nullptr; // the block view carrying this state; null on headless boards
};

// Resets a colour, bottom or one-hit block for a cell. A count block needs the
// overload with a count: this one leaves it untouched and returns false.
bool InitBlockState(BlockState& block, BlockType type, Cell grid);

// Resets a count block for a cell with the hits it needs. Any other kind is left
// untouched and false is returned.
bool InitBlockState(BlockState& block, BlockType type, Cell grid, int remainCount);

// One hit on a count block: lowers its count and tells whether the block now pops
// (count 0 or less). A count of 1, 0 or below pops at the first hit.
bool HitCountBlock(BlockState& block);

// The natural type of a kind when it is made: Bottom, Count, OneHit, or the given
// colour for a colour block.
BlockType KindType(BlockKind kind, BlockType colour);

// Owner of block states for headless boards (bots, tests, benchmarks): states
// keep their address while held, and released ones are reused.
class BlockStatePool {
public:
    BlockState& Acquire(BlockKind kind);
    void Release(BlockState& block);
    std::size_t InUse() const { return store_.size() - free_.size(); }

private:
    std::deque<BlockState> store_;
    std::vector<BlockState*> free_;
};
