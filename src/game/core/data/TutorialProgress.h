#pragma once

// How far the player has come through the first-run tutorial; stored as its number.
enum class TutorialProgress : int {
    MainGamePlay = 0,
    CreateRoom = 1, // while set, every one-off game runs as the tutorial game
    Complete = 2,
};
