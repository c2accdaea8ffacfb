#pragma once
#include <cmath>
#include <limits>

// A number from a backend or web answer (a ranking row, a weather id) as an int: cut
// toward zero, stopped at the ends of the int range, and 0 when it is not finite.
inline int CutToInt(double value) {
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
