#pragma once
// The mode-neutral part of the headless puzzle players: it finds the largest group on the
// scene's board (or the cell the game points at, when the face names one) and taps one of its
// blocks twice (focus, then pop) through the input queue at the block's screen position, the
// way a finger would, until the mode's face says the game has ended. Each tap waits until the
// face says the board takes a touch. The faces (OnceGameBot, QuestGameBot) say where the
// board is, when it takes a touch, where the game guides the player and when it is over.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/board/Cell.h"

class O_Board;

namespace testsupport {

class PuzzleBot {
public:
    struct Options {
        double frameSeconds = 1.0 / 60;
        // Gives up after this many frames (a game takes a few thousand at 60 fps).
        int maxFrames = 200000;
        // Taps on a block that change nothing before the bot reports it stuck.
        int maxIgnoredTaps = 20;
        // Told after each frame: whether a tap was queued for it and the main thread's CPU
        // seconds it took (benchmarks split tap frames from idle ones this way).
        std::function<void(bool tapFrame, double cpuSeconds)> onFrame = {};
    };

    // What a mode tells the core.
    struct Face {
        std::function<O_Board*()> board;
        std::function<bool(const O_Board&)> takesTouch;
        std::function<bool()> ended;
        // The cell the game points the player at now, if any: the bot focuses and pops it in
        // place of the largest group. None: no guide.
        std::function<std::optional<Cell>(const O_Board&)> guide = {};
    };

    PuzzleBot(engine::Driver& driver, Face face, Options options);

    // Plays until the face says the game ended; false (with Failure()) when stuck. The
    // counts start anew.
    bool PlayToEnd();
    // Plays until `count` moves are made or the game ended; false (with Failure()) when stuck.
    bool PlayMoves(int count);
    // Steps until the board takes a touch (or the game ended); false on timeout.
    bool WaitForTouch();

    int Moves() const { return moves_; }
    int Frames() const { return frames_; }
    const std::string& Failure() const { return failure_; }
    // The tapped cell of each pop, in order.
    const std::vector<Cell>& Pops() const { return pops_; }
    // Taps that did not do what the bot meant (a focusing tap that focused nothing, a popping
    // tap that popped nothing); the bot repeats them.
    int IgnoredTaps() const { return ignoredTaps_; }
    // Taps whose point had an interface object on top when they were queued (the board
    // ignores those).
    int TapsOnInterface() const { return tapsOnInterface_; }

    // The largest group holding two or more same-coloured blocks (with the count and
    // one-hit blocks that join it); the first found among equals. Empty when none is left.
    static std::vector<Cell> LargestGroup(const O_Board& board);

private:
    bool Step();
    bool TapCell(O_Board& board, Cell cell);
    bool PlayMove(O_Board& board);

    engine::Driver& driver_;
    Face face_;
    Options options_;
    int moves_ = 0;
    int frames_ = 0;
    int ignoredTaps_ = 0;
    int tapsOnInterface_ = 0;
    std::vector<Cell> pops_;
    std::string failure_;
    bool tapQueued_ = false;
};

// The face of a mode whose flow holds the board (`Flow::Instance()->board`) and whose board
// says when it is ending (`IsEnding()`): a touch is taken while the board is open and not
// ending; `ended` says when the game is over.
template <class Flow, class Board> PuzzleBot::Face FlowBoardFace(std::function<bool()> ended) {
    return PuzzleBot::Face{[] {
                               Flow* flow = Flow::Instance();
                               return flow ? static_cast<O_Board*>(flow->board.get()) : nullptr;
                           },
                           [](const O_Board& board) {
                               const auto* own = dynamic_cast<const Board*>(&board);
                               return board.IsPossibleTouch() && !(own && own->IsEnding());
                           },
                           std::move(ended)};
}

} // namespace testsupport
