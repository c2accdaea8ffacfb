#pragma once
#include <cmath>
#include <cstddef>
#include <functional>

// A board cell: x is the column from 0 at the left, y the row from 0 at the bottom.
struct Cell {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(const Cell&, const Cell&) = default;

    // Cells saved as float pairs hold whole numbers; truncation turns them back.
    static Cell FromFloats(float x, float y) {
        return Cell{static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
    }
};

struct CellHash {
    std::size_t operator()(const Cell& c) const noexcept {
        return std::hash<long long>{}((static_cast<long long>(c.x) << 32) ^
                                      static_cast<unsigned int>(c.y));
    }
};
