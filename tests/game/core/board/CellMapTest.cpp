/*
 * Checks CellMap's visiting order and its refusals. Values sit in slots that ForEach walks in slot
 * order, and a removed value's slot is reused, latest freed first, so the order depends on past
 * removals and not on cell positions.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/board/CellMap.h"

namespace {

std::string Walk(const CellMap<char>& m) {
    std::string s;
    m.ForEach([&](Cell, char v) { s += v; });
    return s;
}

TEST(CellMap, WalkReusesTheSlotFreedLast) {
    CellMap<char> m(4, 4);
    ASSERT_EQ(m.Add({0, 0}, 'a'), CellMapError::None);
    ASSERT_EQ(m.Add({1, 0}, 'b'), CellMapError::None);
    ASSERT_EQ(m.Add({2, 0}, 'c'), CellMapError::None);
    EXPECT_EQ(Walk(m), "abc");
    m.Remove({1, 0});
    // d takes b's freed middle slot, so it is visited between a and c.
    m.Add({3, 3}, 'd');
    EXPECT_EQ(Walk(m), "adc");
    m.Remove({0, 0});
    m.Remove({2, 0});
    m.Add({0, 1}, 'e'); // takes c's slot, freed last
    EXPECT_EQ(Walk(m), "de");
    // The slot left over is a's, the first, so f leads the walk.
    m.Add({0, 2}, 'f');
    m.Add({0, 3}, 'g'); // no free slot left: appended
    EXPECT_EQ(Walk(m), "fdeg");
    EXPECT_EQ(m.Size(), 4u);
    m.Clear();
    m.Add({1, 1}, 'h');
    EXPECT_EQ(Walk(m), "h");
}

TEST(CellMap, FailuresChangeNothing) {
    // On a board 3 wide and 2 high, (2, 1) is the last valid corner.
    CellMap<char> m(3, 2);
    m.Add({2, 1}, 'a');
    EXPECT_EQ(m.Add({2, 1}, 'b'), CellMapError::Occupied);
    EXPECT_EQ(*m.Find({2, 1}), 'a');
    for (Cell outside : {Cell{3, 0}, Cell{0, 2}, Cell{-1, 0}, Cell{0, -1}}) {
        EXPECT_EQ(m.Add(outside, 'x'), CellMapError::OutOfBoard);
        EXPECT_FALSE(m.Contains(outside));
        EXPECT_FALSE(m.Remove(outside));
    }
    EXPECT_FALSE(m.Remove({0, 0}));
    EXPECT_EQ(m.Find({0, 0}), nullptr);
    EXPECT_EQ(m.Size(), 1u);
    EXPECT_EQ(Walk(m), "a");
}

} // namespace
