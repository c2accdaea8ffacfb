/*
 * Carries out the in-game items on a board passed in by the caller and keeps no state of its own.
 * The armed item lives in the board's nowItemState and the chosen cells in its linkedBlocks: a tap
 * fills the list, and the pop or colour change then works on it. Spending an item posts USE_ITEM
 * with None, which comes back to a listening board through OnEvent and disarms it in UseItem. The
 * colour change and the shuffle pop nothing, so they run the clear test themselves.
 */
#include "game/puzzle/board/items/BoardItems.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "game/core/CustomUtil.h"
#include "game/core/EventManager.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/O_Board.h"

using VarnelLibrary::EventSystem::EventManager;

void BoardItems::OnEvent(O_Board& board, EVENT_TYPE eventType, ItemType itemType) {
    if (eventType == EVENT_TYPE::USE_ITEM)
        UseItem(board, itemType);
}

void BoardItems::OnEvent(O_Board& board, EVENT_TYPE eventType, BlockType color) {
    if (eventType == EVENT_TYPE::USE_CHANGE_COLOR)
        UseChangeColor(board, color);
}

void BoardItems::UseItem(O_Board& board, ItemType itemType) {
    // With Refill armed no block can have been focused: block taps are skipped then.
    if (board.nowItemState != ItemType::Refill)
        board.UnfocusAllBlocks();
    board.nowItemState = itemType;
}

void BoardItems::UseChangeColor(O_Board& board, BlockType targetColor) {
    if (board.linkedBlocks.empty())
        return;
    // The list is also the clear test's scratch; without the item armed it holds
    // no chosen block, and recolouring from it would spend an item never used.
    if (board.nowItemState != ItemType::ChangeColor) {
        Debug::LogWarning("A colour was chosen while ChangeColor is not armed; ignored");
        return;
    }
    // The tap that opened the picker left exactly one cell in the list, so the front is the chosen
    // block.
    O_Block* block = board.BlockAt(board.linkedBlocks.front());
    if (!block) {
        Debug::LogError("The block chosen for ChangeColor is gone; nothing changes");
        return;
    }
    block->ChangeColor(targetColor);
    ReportItemUsed(&board, ItemType::ChangeColor);
    board.UnfocusAllBlocks();
    // A new colour can join or split groups, so the board may have ended although nothing was
    // popped.
    if (board.CheckClear())
        board.ClearPopBlock();
    else
        board.isPossibleTouch = true;
}

void BoardItems::CheckSameColorBlocks(O_Board& board, Cell grid) {
    const O_Block* tapped = board.BlockAt(grid);
    if (!tapped)
        return;
    const BlockType type = tapped->BlockType();
    if (type == BlockType::Bottom || type == BlockType::Count)
        return;
    for (int x = 0; x < board.widthBlockCount; ++x)
        for (int y = 0; y < board.heightBlockCount; ++y)
            if (const O_Block* b = board.BlockAt(Cell{x, y}); b && b->BlockType() == type)
                board.linkedBlocks.push_back(Cell{x, y});
}

bool BoardItems::IsFullBlock(const O_Board& board) {
    // Multiplied in long long so that large board sizes cannot overflow int.
    const long long cells = static_cast<long long>(board.widthBlockCount) * board.heightBlockCount;
    return static_cast<long long>(board.Model().BlockCount()) >= cells;
}

void BoardItems::ShuffleBlocks(O_Board& board) {
    board.isPossibleTouch = false;

    // Cells and views are collected before anything is removed, because the list is emptied below
    // and refilled from these copies.
    const auto entries = board.BlockList().Entries();
    std::vector<Cell> cells;
    std::vector<O_Block*> movable;
    // Each fixed block is kept with its place in the walk, which is also its index in cells.
    std::vector<std::pair<std::size_t, O_Block*>> fixed;
    cells.reserve(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        cells.push_back(entries[k].cell);
        O_Block* block = entries[k].value ? entries[k].value->view : nullptr;
        if (!block)
            continue;
        if (IsColorType(block->BlockType()))
            movable.push_back(block);
        else
            fixed.emplace_back(k, block);
    }

    CustomUtil::Shuffle(movable);

    // Emptied from the last walked entry back, so the cells entered below walk in
    // the order they are entered, as a freshly cleared map would.
    for (std::size_t k = entries.size(); k-- > 0;)
        board.RemoveBlock(entries[k].cell);

    std::vector<O_Block*> blocks = std::move(movable);
    // Inserting in ascending k puts each fixed block back at its old index, as later insertions
    // never shift earlier ones. With a walk of red, bottom, blue, the shuffled pair blue, red
    // takes the bottom block at index 1 and becomes blue, bottom, red.
    for (const auto& [k, block] : fixed)
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(std::min(k, blocks.size())),
                      block);

    // A board without blocks still waits a move's time before its clear test.
    float wait = 0.5f;
    for (std::size_t i = 0; i < blocks.size() && i < cells.size(); ++i) {
        O_Block* block = blocks[i];
        const Cell cell = cells[i];
        board.AddBlock(cell, *block);
        const engine::Vector3* centre = board.BlockPosList().Find(cell);
        // Each pass overwrites wait, so the last block moved sets the time of the clear test.
        wait = block->ChangePos(centre ? *centre : board.CellCentre(cell));
        block->SetGrid(cell);
    }

    // Only the disarming is posted here; the background tap that started the shuffle reports the
    // spent use.
    Post<EVENT_TYPE::USE_ITEM>(&board, ItemType::None);
    board.StartCoroutine(WaitCheckClear(&board, wait));
}

engine::Routine BoardItems::WaitCheckClear(O_Board* board, float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    if (board->CheckClear())
        board->ClearPopBlock();
    else
        board->isPossibleTouch = true;
}

void BoardItems::ReportItemUsed(engine::Object* sender, ItemType itemType) {
    Post<EVENT_TYPE::USE_ITEM>(sender, ItemType::None);
    Post<EVENT_TYPE::REDUCE_ITEM_COUNT>(sender, itemType);
}

void BoardItems::SelectForTap(O_Board& board, const O_Block& block) {
    const Cell cell = block.Grid();
    // Emptied first because CheckSameColorBlocks appends, and so that an item without a selection
    // leaves an empty list.
    board.linkedBlocks.clear();
    switch (board.nowItemState) {
    case ItemType::None:
        board.CheckLinkedBlocks(cell, block.BlockType(), DirType::Center, board.linkedBlocks,
                                false);
        break;
    case ItemType::Destroy1Block:
    case ItemType::ChangeColor:
        board.linkedBlocks.assign(1, cell);
        break;
    case ItemType::DestroyAll1Color:
        CheckSameColorBlocks(board, cell);
        break;
    default:
        break;
    }
}

void BoardItems::PopForTap(O_Board& board, const O_Block& block) {
    const ItemType armed = board.nowItemState;
    if (armed != ItemType::None && armed != ItemType::Destroy1Block &&
        armed != ItemType::DestroyAll1Color)
        return;
    // Selected afresh, since the list may have served as scratch for the clear test after the
    // focusing tap.
    SelectForTap(board, block);
    // The item is spent only if the board accepts the pop, so a refused tap costs nothing.
    if (board.PopBlocks(board.linkedBlocks, armed != ItemType::Destroy1Block) &&
        armed != ItemType::None)
        ReportItemUsed(&board, armed);
}

bool BoardItems::FocusSelection(O_Board& board, const std::vector<Cell>& linked,
                                ColorBoardRules::FocusSummary& summary) {
    // Tested before the old focus is dropped, so a refused tap leaves the earlier selection lit.
    if (!ColorBoardRules::AcceptsSelection(board.Model(), linked, board.nowItemState))
        return false;
    board.UnfocusAllBlocks();
    for (const Cell& cell : linked)
        if (O_Block* block = board.BlockAt(cell))
            block->FocusBlock(true);
    summary = ColorBoardRules::Summarise(board.Model(), linked);
    return true;
}

engine::Vector3 BoardItems::PickerPosition(const O_Block& block) {
    // Without a main camera the world position is returned unconverted.
    engine::Vector3 screen = block.transform()->position();
    if (engine::Camera* cam = engine::Camera::main())
        screen = cam->WorldToScreenPoint(screen);
    return screen;
}
