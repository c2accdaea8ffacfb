#pragma once

// The in-game item armed on a board; None when no item is armed.
enum class ItemType : int {
    None = -1,
    Destroy1Block = 0,
    ChangeColor = 1,
    BlockShuffle = 2,
    DestroyAll1Color = 3,
    Refill = 4,
};
