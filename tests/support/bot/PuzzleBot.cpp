/*
 * Plays a puzzle board through queued taps, one frame at a time. PlayMoves loops over WaitForTouch
 * and PlayMove until the face reports the end, the wanted number of moves is made or something
 * fails. PlayMove picks a cell, taps it once to focus and again to pop, and reads the board after
 * each frame to see what the tap did. Frames in this loop go through Step, which enforces the
 * frame limit, and a non-empty failure_ marks a stuck run.
 */
#include "support/bot/PuzzleBot.h"

#include <ctime>
#include <unordered_set>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiActions.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/O_Board.h"

namespace testsupport {

PuzzleBot::PuzzleBot(engine::Driver& driver, Face face, Options options)
    : driver_(driver), face_(std::move(face)), options_(std::move(options)) {}

std::vector<Cell> PuzzleBot::LargestGroup(const O_Board& board) {
    std::vector<Cell> best;
    std::unordered_set<Cell, CellHash> seen;
    std::vector<Cell> group;
    // Each group is collected once, since its cells go into seen and are skipped as later starting
    // points. Only colour blocks start a group.
    board.BlockList().ForEach([&](Cell cell, BlockState* const& state) {
        if (!state || seen.count(cell) || state->kind != BlockKind::Color)
            return;
        group.clear();
        board.CheckLinkedBlocks(cell, state->blockType, DirType::Center, group, false);
        seen.insert(group.begin(), group.end());
        // Count and one-hit blocks ride along with a group but do not make one.
        int colours = 0;
        for (const Cell& c : group) {
            const BlockState* s = board.Model().BlockAt(c);
            colours += s && s->kind == BlockKind::Color;
        }
        // Colour blocks decide whether a group counts, but its full size ranks it: two colours
        // with two riders (4) beat three colours alone (3), while one colour with three riders is
        // rejected. The strict comparison keeps the first of equals.
        if (colours >= 2 && group.size() > best.size())
            best = group;
    });
    return best;
}

bool PuzzleBot::Step() {
    if (frames_ >= options_.maxFrames) {
        failure_ = "gave up after " + std::to_string(frames_) + " frames";
        return false;
    }
    if (!options_.onFrame) {
        driver_.Step(options_.frameSeconds);
    } else {
        timespec before{}, after{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        driver_.Step(options_.frameSeconds);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        // The nanosecond part may be negative and still add up: from 1.9 s to 2.1 s gives 1 - 0.8
        // = 0.2 s.
        options_.onFrame(tapQueued_,
                         static_cast<double>(after.tv_sec - before.tv_sec) +
                             static_cast<double>(after.tv_nsec - before.tv_nsec) * 1e-9);
    }
    // Cleared after the report, so the flag covers only the frame that followed the tap.
    tapQueued_ = false;
    ++frames_;
    return true;
}

// True can also mean the game has ended, so callers check ended() again before they tap.
bool PuzzleBot::WaitForTouch() {
    for (;;) {
        if (face_.ended())
            return true;
        if (O_Board* board = face_.board(); board && face_.takesTouch(*board))
            return true;
        if (!Step())
            return false;
    }
}

bool PuzzleBot::TapCell(O_Board& board, Cell cell) {
    O_Block* block = board.BlockAt(cell);
    engine::Camera* camera = engine::Camera::main();
    if (!block || !camera) {
        failure_ = "no block at (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
                   ") to tap, or no camera";
        return false;
    }
    // Worked out anew for each tap, so a repeated tap follows the block's current position.
    const engine::Vector3 screen = camera->WorldToScreenPoint(block->transform()->position());
    if (engine::ui::HitAt({screen.x, screen.y}))
        ++tapsOnInterface_;
    engine::Input::Tap({screen.x, screen.y});
    tapQueued_ = true;
    return true;
}

// True means play can go on, not that a move was made; only reaching the end raises moves_. False
// comes with failure_ set.
bool PuzzleBot::PlayMove(O_Board& board) {
    std::optional<Cell> target = face_.guide ? face_.guide(board) : std::nullopt;
    if (!target) {
        const std::vector<Cell> group = LargestGroup(board);
        if (group.empty()) {
            // The board sees it too and starts its end; let it.
            return Step();
        }
        target = group.front();
    }
    const Cell cell = *target;
    // The first tap focuses the group; a tap that lands elsewhere (a banner passing over
    // the board) is repeated.
    for (int tries = 0;; ++tries) {
        // Checked before the tap, so a limit of 20 lets twenty taps out and fails on the next
        // turn.
        if (tries == options_.maxIgnoredTaps) {
            failure_ = "the focusing tap was ignored " + std::to_string(tries) + " times";
            return false;
        }
        if (!TapCell(board, cell) || !Step())
            return false;
        const O_Block* block = board.BlockAt(cell);
        if (block && block->FocusType() == BlockFocusType::Focus)
            break;
        ++ignoredTaps_;
        if (!WaitForTouch())
            return false;
        if (face_.ended())
            return true;
    }
    for (int tries = 0;; ++tries) {
        if (tries == options_.maxIgnoredTaps) {
            failure_ = "the popping tap was ignored " + std::to_string(tries) + " times";
            return false;
        }
        // The focus may have raised something over the board (a guide being prepared).
        if (!WaitForTouch())
            return false;
        if (face_.ended())
            return true;
        if (!TapCell(board, cell) || !Step())
            return false;
        const O_Block* block = board.BlockAt(cell);
        // The board was taking touches just before this tap, so a board now closed, or a cell now
        // empty, is read as the pop.
        if (!board.IsPossibleTouch() || block == nullptr)
            break;
        ++ignoredTaps_;
        if (block->FocusType() != BlockFocusType::Focus) {
            // The tap missed and another block took the focus; start the move again.
            return true;
        }
    }
    ++moves_;
    pops_.push_back(cell);
    return true;
}

bool PuzzleBot::PlayToEnd() {
    // The move count starts at 0 and only grows, so it never equals -1 and the loop has no move
    // limit.
    PlayMoves(-1);
    return face_.ended() && failure_.empty();
}

bool PuzzleBot::PlayMoves(int count) {
    // Resetting the frame count gives every call the full maxFrames budget.
    moves_ = 0;
    frames_ = 0;
    ignoredTaps_ = 0;
    tapsOnInterface_ = 0;
    pops_.clear();
    failure_.clear();
    while (!face_.ended() && moves_ != count) {
        if (!WaitForTouch())
            break;
        if (face_.ended())
            break;
        O_Board* board = face_.board();
        if (!board) {
            failure_ = "the scene has no board";
            break;
        }
        if (!PlayMove(*board))
            break;
    }
    return failure_.empty();
}

} // namespace testsupport
