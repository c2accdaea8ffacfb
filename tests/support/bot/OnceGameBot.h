#pragma once
// A headless player for the one-off game, through the real input path (see PuzzleBot).
//
// It plays both kinds of one-off game and tells them apart from the scene: when the
// interface shows the tutorial overlay (it does while the tutorial progress reads
// CreateRoom), the game is the tutorial game. There it taps only while the overlay's cover is
// down, focuses and pops the block under the ring of the hint on screen while the hints point
// at a block (the first two pops), and then plays as on a dealt board: the largest group each
// turn, until the flow has opened "GameResult". In either game no tap goes out before the
// interface's opening has lifted its cover.
//
//     testsupport::InstallOnceGameManagers()->SetTutorialProgress(TutorialProgress::CreateRoom);
//     RegisterOnceGameScene();
//     engine::SceneManager::LoadScene(GameScenes::kOnceGame);
//     testsupport::OnceGameBot bot(driver);
//     const auto result = bot.PlayToEnd();   // result.finished, result.tutorial, result.pops
//
// The bot drives only the board: the result pop-up and what follows are the caller's.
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
        bool tutorial = false; // the scene showed the tutorial overlay: the tutorial game
        int moves = 0;         // groups popped
        int frames = 0;
        int score = 0;
        int coins = 0;
        int keys = 0;
        std::vector<Cell> pops; // the tapped cell of each pop, in order
        // Taps that changed nothing and were repeated (swallowed by a cover, refused by the
        // board), and taps queued onto an interface object lying over the board.
        int ignoredTaps = 0;
        int tapsOnInterface = 0;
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
