/*
 * Holds the quest board's decisions apart from its blocks and coroutines: where a special block
 * goes, which cells take the mission colour, which groups may be focused or popped, and what a
 * settled move reports. The functions keep no state between calls and only read the board model or
 * the walk they are given; the caller applies the results. The layout draws use engine::Random, so
 * they differ from call to call.
 */
#include "game/puzzle/board/quest/QuestBoardRules.h"

#include <array>

#include "engine/Debug.h"
#include "engine/Random.h"

namespace QuestBoardRules {

namespace {

const BlockState* At(const BoardModel& board, Cell c) {
    return board.BlockAt(c);
}

// Count and one-hit blocks can belong to a group but add nothing to its size or colour. An empty
// cell gives false.
bool IsJoining(const BlockState* s) {
    return s && (s->kind == BlockKind::Count || s->kind == BlockKind::OneHit);
}

// The checks FocusBlocks and PopBlocks share.
bool AcceptsSelection(const BoardModel& board, const std::vector<Cell>& linked) {
    // Also guards linked.front() below against an empty list.
    if (linked.size() < 2)
        return false;
    const BlockState* first = At(board, linked.front());
    if (!first || first->kind != BlockKind::Color)
        return false;
    // The first cell is known to be a colour block, so in a pair the second decides: colour and
    // count is refused, while two colours and a count make three cells and pass.
    if (linked.size() == 2) {
        for (const Cell& c : linked) {
            const BlockState* s = At(board, c);
            if (s && s->kind == BlockKind::Count)
                return false;
        }
        for (const Cell& c : linked) {
            const BlockState* s = At(board, c);
            if (s && s->kind == BlockKind::OneHit)
                return false;
        }
    }
    return true;
}

} // namespace

// Upper bounds are exclusive. On an 11 x 11 board the bottom block lands at 8 to 10 on both axes
// and the count block at 7 or 8. A side shorter than 4 could give a negative coordinate, which
// matches no cell in InitBoard.
std::optional<Cell> DrawSpecialCell(QuestType questType, int width, int height) {
    if (questType == QuestType::ShouldBottomBlock) {
        const int x = engine::Random::Range(width - 3, width);
        const int y = engine::Random::Range(height - 3, height);
        return Cell{x, y};
    }
    if (questType == QuestType::PopCountBlock) {
        const int x = engine::Random::Range(width - 4, width - 2);
        const int y = engine::Random::Range(height - 4, height - 2);
        return Cell{x, y};
    }
    return std::nullopt;
}

std::optional<BlockType> AimColor(QuestType questType) {
    const int v = static_cast<int>(questType);
    // Relies on the colour missions being numbered without a gap from red to purple; another
    // mission placed between them would be taken for a colour.
    if (v < static_cast<int>(QuestType::PopRedOverXCount) ||
        v > static_cast<int>(QuestType::PopPurpleOverXCount))
        return std::nullopt;
    // The colour missions share their numbers with the colours.
    return static_cast<BlockType>(v);
}

// Moves random cells, one at a time, from the largest other colour until the aim colour has
// kForcedAimCount cells, and returns the moved ones. If that count is 24 and the fill gave 20,
// four cells move. A colour that already has enough yields an empty list.
std::vector<Cell> ForceAimColor(const std::vector<std::pair<Cell, BlockType>>& walk,
                                BlockType aim) {
    // Colours in the order of their first cell, each with its cells in walk order.
    std::vector<std::pair<BlockType, std::vector<Cell>>> lists;
    auto listOf = [&lists](BlockType t) -> std::vector<Cell>& {
        for (auto& [type, cells] : lists)
            if (type == t)
                return cells;
        lists.emplace_back(t, std::vector<Cell>{});
        return lists.back().second;
    };
    for (const auto& [cell, type] : walk)
        listOf(type).push_back(cell);
    listOf(aim); // an aim colour the fill left out starts empty

    std::vector<Cell> moved;
    while (true) {
        // The aim colour was entered before the loop, so listOf adds nothing here and the pointers
        // into lists stay valid.
        std::vector<Cell>* aimCells = &listOf(aim);
        if (static_cast<int>(aimCells->size()) >= kForcedAimCount)
            break;
        std::vector<Cell>* source = nullptr;
        for (auto& [type, cells] : lists) {
            if (type == aim)
                continue;
            // On a tie the later list wins. With others at 35 and 33, the first gives two cells,
            // and at 33 each the second gives the next.
            if (!source || cells.size() >= source->size())
                source = &cells;
        }
        if (!source || source->empty()) {
            Debug::LogError("The mission colour cannot reach its cells: no other colour has a "
                            "cell left");
            break;
        }
        const auto pick =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(source->size())));
        const Cell cell = (*source)[pick];
        source->erase(source->begin() + static_cast<std::ptrdiff_t>(pick));
        aimCells->push_back(cell);
        // The aim list is never a source, so a cell is moved at most once.
        moved.push_back(cell);
    }
    return moved;
}

bool AcceptsFocus(const BoardModel& board, const std::vector<Cell>& linked) {
    if (!AcceptsSelection(board, linked))
        return false;
    // Joining blocks do not help here: one colour block with a count and a one-hit block passes
    // the shared checks as three cells but is refused with a count of 1.
    int colours = 0;
    for (const Cell& c : linked) {
        const BlockState* s = At(board, c);
        if (s && IsColorType(s->blockType) && s->kind == BlockKind::Color)
            ++colours;
    }
    return colours >= 2;
}

bool AcceptsPop(const BoardModel& board, const std::vector<Cell>& linked) {
    return AcceptsSelection(board, linked);
}

// Five colour blocks and a one-hit block give 5. A cell without a block is counted too, since
// IsJoining is false for it.
int PopCount(const BoardModel& board, const std::vector<Cell>& linked) {
    int n = 0;
    for (const Cell& c : linked)
        if (!IsJoining(At(board, c)))
            ++n;
    return n;
}

// The last block that is not a joining one sets the colour; Red is returned when there is none.
BlockType FocusColor(const BoardModel& board, const std::vector<Cell>& linked) {
    BlockType color = BlockType::Red;
    for (const Cell& c : linked) {
        const BlockState* s = At(board, c);
        if (s && !IsJoining(s))
            color = s->blockType;
    }
    return color;
}

float PopSizeRate(int popCount) {
    // Tested from the largest size down, so the first match wins: 9 gives 0.95, 6 gives 0.97 and 5
    // gives 0.
    if (popCount >= 11)
        return 0.92f;
    if (popCount >= 8)
        return 0.95f;
    if (popCount >= 6)
        return 0.97f;
    return 0.0f;
}

MoveReport ReportAfterMove(const BoardModel& board, QuestType questType) {
    auto countKind = [&board](BlockKind kind) {
        int n = 0;
        board.Cells().ForEach([&](Cell, BlockState* const& s) { n += s && s->kind == kind; });
        return n;
    };
    using Kind = MoveReport::Kind;
    switch (questType) {
    case QuestType::ShouldBottomBlock: {
        int n = 0;
        // Looks at row y = 0 alone, so the count stays 0 while the bottom block sits higher up.
        for (int x = 0; x < board.Width(); ++x) {
            const BlockState* s = board.BlockAt(Cell{x, 0});
            n += s && s->kind == BlockKind::Bottom;
        }
        return {Kind::AfterUpdateBoard, n};
    }
    case QuestType::PopCountBlock:
        return {Kind::AfterUpdateBoard, countKind(BlockKind::Count)};
    case QuestType::RemainBlockXCount:
        return {Kind::AfterUpdateBoard, static_cast<int>(board.BlockCount())};
    case QuestType::RemainBlockTypeCount: {
        // Counts distinct types, not blocks: two red and one blue give 2. Each blockType is used
        // as an index and must be below kBlockTypeCount.
        std::array<bool, kBlockTypeCount> seen{};
        int n = 0;
        board.Cells().ForEach([&](Cell, BlockState* const& s) {
            if (!s)
                return;
            auto& flag = seen[static_cast<std::size_t>(s->blockType)];
            n += !flag;
            flag = true;
        });
        return {Kind::RemainBlockTypeCount, n};
    }
    case QuestType::PopOneHitBlocks:
        return {Kind::AfterUpdateBoard, countKind(BlockKind::OneHit)};
    // The colour missions end here; their progress reaches the flow through CheckQuestPopBlock
    // after each pop.
    default:
        return {};
    }
}

} // namespace QuestBoardRules
