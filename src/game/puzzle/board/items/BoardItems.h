#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/board/BlockType.h"
#include "game/core/board/Cell.h"
#include "game/core/board/ItemType.h"
#include "game/puzzle/board/ColorBoardRules.h"

class O_Block;
class O_Board;

// The board's side of the in-game items, on any board: arming, the colour
// change, the same-colour selection, the shuffle and the fullness test. The
// items report through the event bus: USE_ITEM with None once an item has
// acted, REDUCE_ITEM_COUNT with the item spent.
class BoardItems {
public:
    BoardItems() = delete;

    // The item events a colour board hears from its Start to its OnDestroy; `Board` has the
    // two OnEvent overloads. Without an event bus Listen logs `failure` and returns false.
    template <class Board> static bool Listen(Board& board, const char* failure) {
        using Events = VarnelLibrary::EventSystem::EventManager;
        Events* events = Events::Instance();
        ERR_RETURN_IF(!events, failure, false);
        events->AddListener<EVENT_TYPE::USE_ITEM>(&board, &Board::OnEvent);
        events->AddListener<EVENT_TYPE::USE_CHANGE_COLOR>(&board, &Board::OnEvent);
        return true;
    }
    template <class Board> static void Unlisten(Board& board) {
        using Events = VarnelLibrary::EventSystem::EventManager;
        if (Events* events = Events::Instance()) {
            events->RemoveListener<EVENT_TYPE::USE_ITEM>(&board, &Board::OnEvent);
            events->RemoveListener<EVENT_TYPE::USE_CHANGE_COLOR>(&board, &Board::OnEvent);
        }
    }

    // The board's listener: USE_ITEM arms the item, USE_CHANGE_COLOR recolours the chosen
    // block.
    static void OnEvent(O_Board& board, EVENT_TYPE eventType, ItemType itemType);
    static void OnEvent(O_Board& board, EVENT_TYPE eventType, BlockType color);

    // Arms an item (None disarms). Drops the focus unless Refill was armed.
    static void UseItem(O_Board& board, ItemType itemType);

    // Recolours the chosen block and spends ChangeColor; only while ChangeColor is
    // armed and a block was chosen.
    static void UseChangeColor(O_Board& board, BlockType targetColor);

    // Appends every cell whose block has the type of the block at `grid` to
    // linkedBlocks, columns from the left and rows bottom up; nothing for an empty
    // cell or a bottom or count block. The list is not emptied first.
    static void CheckSameColorBlocks(O_Board& board, Cell grid);

    // --- taps on the colour boards ---
    // The cells a tap on `block` selects with the armed item, in linkedBlocks: its
    // group (None), the block alone (Destroy1Block, ChangeColor) or every block of
    // its colour (DestroyAll1Color); nothing for the background items.
    static void SelectForTap(O_Board& board, const O_Block& block);
    // A tap on a focused block: selects as above and pops; an accepted item pop
    // spends the item. ChangeColor, which waits for the picker, does nothing here.
    static void PopForTap(O_Board& board, const O_Block& block);
    // Focuses a selection the colour boards accept, after the board's
    // UnfocusAllBlocks, and tells what the focus panel shows. Refused: false and
    // nothing changes.
    static bool FocusSelection(O_Board& board, const std::vector<Cell>& linked,
                               ColorBoardRules::FocusSummary& summary);
    // Where the colour picker opens for a block: its position on the main camera's screen.
    static engine::Vector3 PickerPosition(const O_Block& block);

    // True when every cell of the board holds a block.
    static bool IsFullBlock(const O_Board& board);

    // Moves the colour blocks to one another's cells at random; bottom, count and
    // one-hit blocks stay. Closes the input until the moves are done, then runs
    // the clear test.
    static void ShuffleBlocks(O_Board& board);
    static engine::Routine WaitCheckClear(O_Board* board, float waitTime);

    // Posts an event on the scene's bus, if there is one.
    template <EVENT_TYPE E> static void Post(engine::Object* sender, const EventParam_t<E>& param) {
        using VarnelLibrary::EventSystem::EventManager;
        EventManager* events = EventManager::Instance();
        ERR_RETURN_IF(!events, std::string("No event bus for ") + ToString(E));
        events->PostNotification<E>(sender, param);
    }
    // USE_ITEM with None, then REDUCE_ITEM_COUNT with the item: one use spent.
    static void ReportItemUsed(engine::Object* sender, ItemType itemType);
};
