#pragma once

// The section the store scrolls to when it opens: nothing, the currency packs or the VIP
// package. Passed boxed as the store's opening data.
enum class StoreFocusType : int {
    None = 0,
    Asset = 1,
    Vip = 2,
};
