#pragma once

// The result banners of the puzzle interfaces.
enum class MainGameShowType : int {
    Good = 0,
    Cool = 1,
    Awesome = 2,
    Perfect = 3,
    Clear = 4,
};
