/*
 * Computes where board cells sit in the world and how far a board shrinks on narrow screens.
 */
#include "game/puzzle/board/BoardLayout.h"

#include <algorithm>

BoardLayout::BoardLayout(BoardPoint leftBottom, BoardPoint rightBottom, int widthBlockCount)
    : left_(leftBottom) {
    if (widthBlockCount > 0)
        edge_ = (rightBottom.x - leftBottom.x) / static_cast<float>(widthBlockCount);
}

BoardPoint BoardLayout::CellCentre(Cell cell) const {
    const float half = edge_ / 2.0f;
    const float x = left_.x + edge_ * static_cast<float>(cell.x) + half;
    const float y = left_.y + edge_ * static_cast<float>(cell.y) + half;
    return BoardPoint{x, y, 0.0f};
}

BoardPoint BoardLayout::CellCentreByObjectSize(BoardPoint leftBottom, BoardPoint rightBottom,
                                               float objectSize, Cell cell) {
    const float c = (rightBottom.x - leftBottom.x) * objectSize;
    // The half pitch is added to the corner first; regrouping the sum could change the last bits
    // of the result.
    const float x = c * static_cast<float>(cell.x) + (c * 0.5f + leftBottom.x);
    const float y = c * static_cast<float>(cell.y) + (c * 0.5f + leftBottom.y);
    return BoardPoint{x, y, 0.0f};
}

float NormalBoardSize(float screenWidth, float screenHeight) {
    // Written as a negated test so that a NaN height also gives 1.
    if (!(screenHeight > 0.0f))
        return 1.0f;
    const float r = screenWidth / screenHeight;
    if (r >= 0.5625f)
        return 1.0f;
    // A ratio of 0.5 gives t of about 0.533 and a scale of about 0.897.
    const float t = std::clamp((r - 0.42857143f) / 0.13392857f, 0.0f, 1.0f);
    return 0.78f + (1.0f - 0.78f) * t;
}
