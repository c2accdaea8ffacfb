#pragma once
#include <any>

#include "engine/Engine.h"
#include "game/core/EVENT_TYPE.h"
#include "game/puzzle/board/BlockType.h"
#include "game/puzzle/board/Cell.h"
#include "game/puzzle/board/ItemType.h"

class O_Board;

// The board's side of the in-game items, on any board: arming, the colour
// change, the same-colour selection, the shuffle and the fullness test. The
// items report through the event bus: USE_ITEM with None once an item has
// acted, REDUCE_ITEM_COUNT with the item spent.
class BoardItems {
public:
    BoardItems() = delete;

    // The board's listener: USE_CHANGE_COLOR with a BlockType and USE_ITEM with an
    // ItemType. A parameter of another type is logged and ignored: it comes from
    // the poster, whose post must not fail because of it.
    static void OnEvent(O_Board& board, EVENT_TYPE eventType, const std::any& param);

    // Arms an item (None disarms). Drops the focus unless Refill was armed.
    static void UseItem(O_Board& board, ItemType itemType);

    // Recolours the chosen block and spends ChangeColor; only while ChangeColor is
    // armed and a block was chosen.
    static void UseChangeColor(O_Board& board, BlockType targetColor);

    // Appends every cell whose block has the type of the block at `grid` to
    // linkedBlocks, columns from the left and rows bottom up; nothing for an empty
    // cell or a bottom or count block. The list is not emptied first.
    static void CheckSameColorBlocks(O_Board& board, Cell grid);

    // True when every cell of the board holds a block.
    static bool IsFullBlock(const O_Board& board);

    // Moves the colour blocks to one another's cells at random; bottom, count and
    // one-hit blocks stay. Closes the input until the moves are done, then runs
    // the clear test.
    static void ShuffleBlocks(O_Board& board);
    static engine::Routine WaitCheckClear(O_Board* board, float waitTime);

    // Posts an event on the scene's bus, if there is one.
    static void Post(EVENT_TYPE eventType, engine::Object* sender, std::any param);
    // USE_ITEM with None, then REDUCE_ITEM_COUNT with the item: one use spent.
    static void ReportItemUsed(engine::Object* sender, ItemType itemType);
};
