#pragma once
// A headless player for the one-off game, through the real input path (see PuzzleBot).
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/board/Cell.h"
#include "support/bot/PuzzleBot.h"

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

// The one-off face of the puzzle bot: it plays the loaded "OnceGame" scene until the flow
// has opened "GameResult".
class OnceGameBot {
public:
    using Options = PuzzleBot::Options;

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
    bool WaitForTouch() { return core_.WaitForTouch(); }

    static std::vector<Cell> LargestGroup(const O_Board& board) {
        return PuzzleBot::LargestGroup(board);
    }

private:
    PuzzleBot core_;
};

} // namespace testsupport
