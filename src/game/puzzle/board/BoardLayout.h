#pragma once
#include "game/core/board/Cell.h"

// A world position in the board's own terms (single precision, as the scene uses).
struct BoardPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend constexpr bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

// Where the cells of a board lie in the world, from the world positions of its
// bottom-left and bottom-right corner markers. Cells are square and rows go up
// from the bottom marker. Arithmetic is single precision, step by step.
class BoardLayout {
public:
    BoardLayout() = default;
    // A width below 1 gives an edge of 0 (every centre on the corner) instead of
    // a division by zero.
    BoardLayout(BoardPoint leftBottom, BoardPoint rightBottom, int widthBlockCount);

    float CellEdge() const { return edge_; }
    BoardPoint LeftBottom() const { return left_; }

    // Centre of a cell: (left.x + c*x + c/2, left.y + c*y + c/2, 0).
    BoardPoint CellCentre(Cell cell) const;

    // The same centre in the form some boards use, with the pitch taken as
    // (right.x - left.x) * objectSize: (c*x + (c*0.5 + left.x), c*y + (c*0.5 + left.y), 0).
    // It may differ from CellCentre in the last bits.
    static BoardPoint CellCentreByObjectSize(BoardPoint leftBottom, BoardPoint rightBottom,
                                             float objectSize, Cell cell);

private:
    BoardPoint left_;
    float edge_ = 0.0f;
};

// Uniform scale of a board for the screen's aspect: 1 for 9:16 and wider,
// shrinking linearly to 0.78 at 3:7 and narrower.
float NormalBoardSize(float screenWidth, float screenHeight);
