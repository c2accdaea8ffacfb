/*
 * Turns rows of letters into a filled board model and back, so a layout can be written and
 * compared as strings. Load sizes the board and hands each character to Put, which acquires a
 * block from the pool, initialises it and only then places it. Text walks the cells from the top
 * row down and maps each one through Letter.
 */
#pragma once
#include <string>
#include <vector>

#include "game/puzzle/board/BoardModel.h"

// A headless board drawn as text, top row first. Letters: R B Y G P colours,
// X bottom, H one-hit, C count (8 hits), digits 1-9 count with that many hits,
// '.' empty.
struct TextBoard {
    // Declared before the board so that it is destroyed after it: the blocks placed on the board
    // are acquired here.
    BlockStatePool pool;
    BoardModel board;

    explicit TextBoard(const std::vector<std::string>& rowsTopFirst) { Load(rowsTopFirst); }
    TextBoard(int width, int height) { board.Reset(width, height); }

    void Load(const std::vector<std::string>& rowsTopFirst) {
        const int height = static_cast<int>(rowsTopFirst.size());
        // The first row sets the width, so every other row must be at least as long; characters
        // beyond that width are ignored. No rows give a 0 by 0 board.
        const int width = height ? static_cast<int>(rowsTopFirst[0].size()) : 0;
        board.Reset(width, height);
        // Text runs downwards while y runs upwards: with three rows, r = 0 lands on y = 2 and r =
        // 2 on y = 0.
        for (int r = 0; r < height; ++r)
            for (int x = 0; x < width; ++x)
                Put(Cell{x, height - 1 - r},
                    rowsTopFirst[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]);
    }

    // Places one block described by its letter; '.' places nothing.
    void Put(Cell c, char ch) {
        BlockKind kind = BlockKind::Color;
        BlockType type = BlockType::Red;
        int remain = 0;
        switch (ch) {
        case '.':
            return;
        case 'R':
            type = BlockType::Red;
            break;
        case 'B':
            type = BlockType::Blue;
            break;
        case 'Y':
            type = BlockType::Yellow;
            break;
        case 'G':
            type = BlockType::Green;
            break;
        case 'P':
            type = BlockType::Purple;
            break;
        case 'X':
            kind = BlockKind::Bottom;
            type = BlockType::Bottom;
            break;
        case 'H':
            kind = BlockKind::OneHit;
            type = BlockType::OneHit;
            break;
        case 'C':
            kind = BlockKind::Count;
            type = BlockType::Count;
            remain = 8;
            break;
        // Expects a digit: '3' - '0' gives 3 hits. Any other unlisted character also ends up here
        // as a count block.
        default:
            kind = BlockKind::Count;
            type = BlockType::Count;
            remain = ch - '0';
            break;
        }
        BlockState& b = pool.Acquire(kind);
        if (kind == BlockKind::Count)
            InitBlockState(b, type, c, remain);
        else
            InitBlockState(b, type, c);
        board.Place(c, b);
    }

    // The board as text again, top row first.
    std::vector<std::string> Text() const {
        std::vector<std::string> rows;
        for (int y = board.Height() - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < board.Width(); ++x)
                row += Letter(board.BlockAt(Cell{x, y}));
            rows.push_back(row);
        }
        return rows;
    }

    static char Letter(const BlockState* b) {
        if (!b)
            return '.';
        switch (b->blockType) {
        case BlockType::Red:
            return 'R';
        case BlockType::Blue:
            return 'B';
        case BlockType::Yellow:
            return 'Y';
        case BlockType::Green:
            return 'G';
        case BlockType::Purple:
            return 'P';
        case BlockType::Bottom:
            return 'X';
        case BlockType::OneHit:
            return 'H';
        // The hits are not written back, so a block put in as '3' reads as 'C'.
        case BlockType::Count:
            return 'C';
        }
        return '?';
    }
};

// Keeps the order of the list, so comparing strings also checks order: (1,2) then (0,3) gives
// "(1,2)(0,3)", and an empty list gives "".
inline std::string CellsText(const std::vector<Cell>& cells) {
    std::string s;
    for (const Cell& c : cells)
        s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return s;
}
