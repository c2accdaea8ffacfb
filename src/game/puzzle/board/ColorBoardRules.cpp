/*
 * Decides, on the board model alone, whether a selection counts, what it sums up to and what a pop
 * of its size earns. The functions keep no state and change nothing on the board.
 */
#include "game/puzzle/board/ColorBoardRules.h"

namespace ColorBoardRules {

namespace {

bool IsCount(const BlockState* block) {
    return block && block->kind == BlockKind::Count;
}

} // namespace

bool AcceptsSelection(const BoardModel& board, const std::vector<Cell>& linked, ItemType armed) {
    if (linked.size() < 2 && armed != ItemType::Destroy1Block && armed != ItemType::ChangeColor)
        return false;
    // An armed item lets an empty selection past the size test, so this must come before front()
    // is read.
    if (linked.empty())
        return false;
    const BlockState* first = board.BlockAt(linked.front());
    // By kind: a recoloured block keeps the behaviour of its kind.
    if (!first || first->kind == BlockKind::Bottom || first->kind == BlockKind::Count)
        return false;
    // Only pairs are tested: in a longer selection, count blocks after the first cell are
    // accepted.
    if (linked.size() == 2 &&
        (IsCount(board.BlockAt(linked[0])) || IsCount(board.BlockAt(linked[1]))))
        return false;
    return true;
}

FocusSummary Summarise(const BoardModel& board, const std::vector<Cell>& linked) {
    FocusSummary out;
    for (const Cell& cell : linked) {
        const BlockState* block = board.BlockAt(cell);
        if (!block || IsCount(block))
            continue;
        ++out.count;
        out.color = block->blockType;
    }
    return out;
}

BigPop BigPopFor(int n) {
    // Tested from the largest down: 9 fails 11, passes 8 and earns Cool.
    if (n >= 11)
        return {BigPop::Counter::Awesome, MainGameShowType::Awesome, 0.92f};
    if (n >= 8)
        return {BigPop::Counter::Cool, MainGameShowType::Cool, 0.95f};
    if (n >= 6)
        return {BigPop::Counter::Good, MainGameShowType::Good, 0.97f};
    return {};
}

} // namespace ColorBoardRules
