#pragma once
// A headless player for the one-off game. It plays the loaded "OnceGame" scene through the
// real input path: each turn it finds the largest group on the board and taps one of its
// blocks twice (focus, then pop) at the block's screen position, the way a finger would.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/board/Cell.h"

#include <functional>
#include <memory>

class C_DBUser;
class M_DataManager;
class O_Board;
class O_Board_OnceGame;
class S_FlowController_OnceGame;

namespace testsupport {

// The managers a one-off game needs that outlive scene loads: the data manager holding
// `user` (a new player when null) and the event bus. Set the tutorial progress on the
// returned manager, then register and load "OnceGame".
M_DataManager* InstallOnceGameManagers(std::shared_ptr<C_DBUser> user = nullptr);

class OnceGameBot {
public:
    struct Options {
        double frameSeconds = 1.0 / 60;
        // Gives up after this many frames (a game takes a few thousand at 60 fps).
        int maxFrames = 200000;
        // Taps on a block that change nothing before the bot reports it stuck.
        int maxIgnoredTaps = 20;
        // Told after each frame: whether a tap was queued for it and the main thread's CPU
        // seconds it took (benchmarks split tap frames from idle ones this way).
        std::function<void(bool tapFrame, double cpuSeconds)> onFrame;
    };

    struct Result {
        bool finished = false; // the flow opened the result pop-up
        int moves = 0;         // groups popped
        int frames = 0;
        int score = 0;
        int coins = 0;
        int keys = 0;
        std::string failure; // why the bot stopped early
    };

    explicit OnceGameBot(engine::Driver& driver) : OnceGameBot(driver, Options{}) {}
    OnceGameBot(engine::Driver& driver, Options options);

    // Plays the scene's game until the flow has opened "GameResult", or fails.
    Result PlayToEnd();

    // Steps until the board takes a touch (or the flow reached the result); false on timeout.
    bool WaitForTouch();

    // The largest group of two or more same-coloured blocks; the first found among equals.
    // Empty when no group is left.
    static std::vector<Cell> LargestGroup(const O_Board& board);

private:
    bool Step();
    // Taps the block at `cell` through the input queue; false when the block is gone.
    bool TapCell(O_Board_OnceGame& board, Cell cell);
    // One focus-and-pop turn on the largest group; false (with failure_) when stuck.
    bool PlayMove(O_Board_OnceGame& board);

    engine::Driver& driver_;
    Options options_;
    Result result_;
    bool tapQueued_ = false;
};

} // namespace testsupport
