#pragma once
#include <vector>

#include "game/core/board/ItemType.h"
#include "game/puzzle/board/BoardModel.h"
#include "game/puzzle/board/once/MainGameShowType.h"

// The rules the one-off and stage boards share on the headless model: which
// selections may be focused or popped, what the focus panel shows, and what a
// big pop earns by its size.
namespace ColorBoardRules {

// Refused: fewer than 2 cells unless Destroy1Block or ChangeColor is armed, an
// empty selection, a first cell that is empty or holds a bottom or count block,
// and a pair holding a count block.
bool AcceptsSelection(const BoardModel& board, const std::vector<Cell>& linked, ItemType armed);

// The focus panel's numbers: the cells less count blocks, and the type of the
// last cell that is not a count block (Blue when there is none).
struct FocusSummary {
    int count = 0;
    BlockType color = BlockType::Blue;
};
FocusSummary Summarise(const BoardModel& board, const std::vector<Cell>& linked);

// What a pop of n blocks earns: 6-7 Good, 8-10 Cool, 11 and more Awesome, each
// with its banner and camera pulse; None (no pulse) for 5 or fewer.
struct BigPop {
    enum class Counter { None, Good, Cool, Awesome } counter = Counter::None;
    MainGameShowType banner = MainGameShowType::Good;
    float cameraSizeRate = 0.0f; // 0: no pulse
};
BigPop BigPopFor(int n);

// Adds one to the flow's counter of a big pop (nothing for None).
template <class Flow> void RaiseCounter(Flow& flow, BigPop::Counter counter) {
    switch (counter) {
    case BigPop::Counter::Good:
        flow.SetPopGoodCount(flow.PopGoodCount() + 1);
        break;
    case BigPop::Counter::Cool:
        flow.SetPopCoolCount(flow.PopCoolCount() + 1);
        break;
    case BigPop::Counter::Awesome:
        flow.SetPopAwesomeCount(flow.PopAwesomeCount() + 1);
        break;
    case BigPop::Counter::None:
        break;
    }
}

} // namespace ColorBoardRules
