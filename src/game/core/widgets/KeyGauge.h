#pragma once
// The key gauge shown wherever keys meet the quest price: the text "keys/price" and the
// gauge's share of its full width, min(keys / price, 1) in single precision.
#include <algorithm>
#include <string>

#include "game/core/VarList.h"

namespace key_gauge {

inline std::string Text(int keys, int price = VarList::useKeyCount) {
    return std::to_string(keys) + "/" + std::to_string(price);
}

inline float Ratio(float keys, int price = VarList::useKeyCount) {
    if (price <= 0)
        return 1.0f;
    return std::min(keys / static_cast<float>(price), 1.0f);
}

} // namespace key_gauge
