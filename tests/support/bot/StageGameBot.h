#pragma once
// A headless player for the stage mode (see PuzzleBot): it plays the loaded "MainGame" scene,
// stage after stage, until "GameResult" is open.
#include <string>

#include "support/bot/PuzzleBot.h"

namespace testsupport {

class StageGameBot {
public:
    using Options = PuzzleBot::Options;

    struct Result {
        bool finished = false; // "GameResult" is open
        int moves = 0;
        int frames = 0;
        std::string failure;
    };

    explicit StageGameBot(engine::Driver& driver) : StageGameBot(driver, Options{}) {}
    StageGameBot(engine::Driver& driver, Options options);

    Result PlayToEnd();
    bool WaitForTouch() { return core_.WaitForTouch(); }
    // Plays `moves` pops (fewer when the run ends first); returns the pops played.
    int PlayMoves(int moves);

    // Whether "GameResult" is open in the scene.
    static bool Ended();

private:
    PuzzleBot core_;
};

} // namespace testsupport
