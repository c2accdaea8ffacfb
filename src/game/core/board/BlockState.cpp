/*
 * Prepares block states for a cell, counts down their hits and recycles them for headless boards.
 * Acquire fixes the kind, which then decides which InitBlockState overload accepts the block.
 */
#include "game/core/board/BlockState.h"

bool InitBlockState(BlockState& block, BlockType type, Cell grid) {
    if (block.kind == BlockKind::Count)
        return false;
    block.focusType = BlockFocusType::None;
    block.blockType = type;
    block.grid = grid;
    return true;
}

bool InitBlockState(BlockState& block, BlockType type, Cell grid, int remainCount) {
    if (block.kind != BlockKind::Count)
        return false;
    block.focusType = BlockFocusType::None;
    block.blockType = type;
    block.remainCount = remainCount;
    block.grid = grid;
    return true;
}

bool HitCountBlock(BlockState& block) {
    block.remainCount -= 1;
    return block.remainCount <= 0;
}

BlockType KindType(BlockKind kind, BlockType colour) {
    switch (kind) {
    case BlockKind::Count:
        return BlockType::Count;
    case BlockKind::Bottom:
        return BlockType::Bottom;
    case BlockKind::OneHit:
        return BlockType::OneHit;
    case BlockKind::Color:
        break;
    }
    return colour;
}

BlockState& BlockStatePool::Acquire(BlockKind kind) {
    BlockState* block;
    if (!free_.empty()) {
        block = free_.back();
        free_.pop_back();
    } else {
        // A deque keeps its elements in place while growing at the end, so references handed out
        // earlier stay valid.
        block = &store_.emplace_back();
    }
    *block = BlockState{};
    block->kind = kind;
    block->blockType = KindType(kind, BlockType::Red);
    return *block;
}

void BlockStatePool::Release(BlockState& block) {
    // Release a block once only: listed twice, its address would be handed out by two later
    // Acquire calls.
    free_.push_back(&block);
}
