#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "game/puzzle/board/BoardModel.h"
#include "game/puzzle/board/QuestType.h"

// The quest board's rules on the headless model: where a mission's special
// block goes, the forcing of a colour mission's colour, which groups may be
// focused or popped, the pop count and the count each mission is checked on
// after a settled move. O_Board_QuestGame only animates what these decide.
namespace QuestBoardRules {

// A colour mission's colour holds at least this many cells on a new board.
inline constexpr int kForcedAimCount = 24;

// The special cell of a mission, drawn before the cells are made: the bottom
// block in the 3 x 3 cells at the top right, the count block in columns w-4 and
// w-3, rows h-4 and h-3 (column drawn first). None for other missions.
std::optional<Cell> DrawSpecialCell(QuestType questType, int width, int height);

// The mission's colour for the five colour missions.
std::optional<BlockType> AimColor(QuestType questType);

// Moves cells to `aim` until it holds kForcedAimCount of them. `walk` is the
// board's cells with their colours in creation order. Each move takes the
// longest other colour's list (of equally long lists the later in first-cell
// order), draws an index in it and hands that cell over. An aim colour with no
// cell starts from an empty list. Returns the moved cells in order; stops with
// an error line when no other colour has a cell left.
std::vector<Cell> ForceAimColor(const std::vector<std::pair<Cell, BlockType>>& walk, BlockType aim);

// Whether a selection may be focused (needs two colour blocks) or popped.
// Refused: fewer than 2 cells, a first cell that is empty or holds a bottom,
// count or one-hit block, and a pair holding a count or one-hit block.
bool AcceptsFocus(const BoardModel& board, const std::vector<Cell>& linked);
bool AcceptsPop(const BoardModel& board, const std::vector<Cell>& linked);

// Cells less count and one-hit blocks.
int PopCount(const BoardModel& board, const std::vector<Cell>& linked);
// The type of the last cell that is neither a count nor a one-hit block.
BlockType FocusColor(const BoardModel& board, const std::vector<Cell>& linked);

// The camera pulse of a pop: 6-7 0.97, 8-10 0.95, 11 and more 0.92, else 0.
float PopSizeRate(int popCount);

// The report after a settled move.
struct MoveReport {
    enum class Kind { None, AfterUpdateBoard, RemainBlockTypeCount } kind = Kind::None;
    int count = 0;
};
MoveReport ReportAfterMove(const BoardModel& board, QuestType questType);

} // namespace QuestBoardRules
