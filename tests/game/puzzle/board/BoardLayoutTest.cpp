/*
 * Checks the arithmetic that places cells between two corner markers and scales the board to the
 * screen's shape.
 */
#include <gtest/gtest.h>

#include "game/puzzle/board/BoardLayout.h"

namespace {

TEST(BoardLayout, CellCentresFromTheCornerMarkers) {
    // The edge is 5.5 / 11 = 0.5, and cell (3, 7) is centred at -2.75 + 3.5 * 0.5 = -1.0 and -3 +
    // 7.5 * 0.5 = 0.75.
    const BoardLayout layout({-2.75f, -3.0f, 5.0f}, {2.75f, -3.0f, 5.0f}, 11);
    EXPECT_FLOAT_EQ(layout.CellEdge(), 0.5f);
    struct Case {
        Cell cell;
        float x, y;
    };
    for (const Case c : {Case{{0, 0}, -2.5f, -2.75f}, Case{{10, 0}, 2.5f, -2.75f},
                         Case{{3, 7}, -1.0f, 0.75f}, Case{{10, 10}, 2.5f, 2.25f}}) {
        const BoardPoint p = layout.CellCentre(c.cell);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_EQ(p.z, 0.0f); // on the board's plane, not the marker's depth
    }
    const BoardPoint q = BoardLayout::CellCentreByObjectSize(
        {-2.75f, -3.0f, 0.0f}, {2.75f, -3.0f, 0.0f}, 1.0f / 11.0f, {3, 7});
    EXPECT_FLOAT_EQ(q.x, -1.0f);
    EXPECT_FLOAT_EQ(q.y, 0.75f);
    // A board without columns has edge 0, not a division by zero.
    EXPECT_EQ(BoardLayout({0, 0, 0}, {1, 0, 0}, 0).CellEdge(), 0.0f);
}

TEST(BoardLayout, NormalBoardSizeByAspect) {
    struct Case {
        float w, h, size;
    };
    // Sizes run straight from 0.78 at 3:7 to 1 at 9:16, so 1:2 gives 0.78 + 0.22 * 8/15 = 0.8973.
    // A height of 0 gives 1.
    for (const Case c : {Case{1080, 1920, 1.0f}, Case{1200, 1920, 1.0f}, Case{4, 10, 0.78f},
                         Case{3, 7, 0.78f}, Case{1, 2, 0.8973333f}, Case{1, 0, 1.0f}}) {
        EXPECT_NEAR(NormalBoardSize(c.w, c.h), c.size, 1e-5f) << c.w << ":" << c.h;
    }
}

} // namespace
