#include "support/bot/OnceGameBot.h"

#include <ctime>
#include <unordered_set>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/M_EventManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"

namespace testsupport {

namespace {

S_FlowController_OnceGame* Flow() {
    return S_FlowController_OnceGame::Instance();
}

O_Board_OnceGame* Board() {
    S_FlowController_OnceGame* flow = Flow();
    return flow ? flow->board.get() : nullptr;
}

bool ResultOpened() {
    S_FlowController_OnceGame* flow = Flow();
    return flow && flow->IsResultOpened();
}

bool TakesTouch(const O_Board_OnceGame& board) {
    return board.IsPossibleTouch() && !board.IsEnding() && board.NowItemState() == ItemType::None;
}

} // namespace

M_DataManager* InstallOnceGameManagers(std::shared_ptr<C_DBUser> user) {
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    engine::DontDestroyOnLoad(managers);
    auto* data = managers->AddComponent<M_DataManager>();
    data->dbUser = user ? std::move(user) : std::make_shared<C_DBUser>();
    managers->AddComponent<M_EventManager>();
    return data;
}

OnceGameBot::OnceGameBot(engine::Driver& driver, Options options)
    : driver_(driver), options_(options) {}

std::vector<Cell> OnceGameBot::LargestGroup(const O_Board& board) {
    std::vector<Cell> best;
    std::unordered_set<Cell, CellHash> seen;
    std::vector<Cell> group;
    board.BlockList().ForEach([&](Cell cell, BlockState* const& state) {
        if (!state || seen.count(cell) || state->kind != BlockKind::Color)
            return;
        group.clear();
        board.CheckLinkedBlocks(cell, state->blockType, DirType::Center, group, false);
        seen.insert(group.begin(), group.end());
        if (group.size() >= 2 && group.size() > best.size())
            best = group;
    });
    return best;
}

bool OnceGameBot::Step() {
    if (result_.frames >= options_.maxFrames) {
        result_.failure = "gave up after " + std::to_string(result_.frames) + " frames";
        return false;
    }
    if (!options_.onFrame) {
        driver_.Step(options_.frameSeconds);
    } else {
        timespec before{}, after{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        driver_.Step(options_.frameSeconds);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        options_.onFrame(tapQueued_,
                         static_cast<double>(after.tv_sec - before.tv_sec) +
                             static_cast<double>(after.tv_nsec - before.tv_nsec) * 1e-9);
    }
    tapQueued_ = false;
    ++result_.frames;
    return true;
}

bool OnceGameBot::WaitForTouch() {
    for (;;) {
        if (ResultOpened())
            return true;
        if (O_Board_OnceGame* board = Board(); board && TakesTouch(*board))
            return true;
        if (!Step())
            return false;
    }
}

bool OnceGameBot::TapCell(O_Board_OnceGame& board, Cell cell) {
    O_Block* block = board.BlockAt(cell);
    engine::Camera* camera = engine::Camera::main();
    if (!block || !camera)
        return false;
    const engine::Vector3 screen = camera->WorldToScreenPoint(block->transform()->position());
    engine::Input::Tap({screen.x, screen.y});
    tapQueued_ = true;
    return true;
}

bool OnceGameBot::PlayMove(O_Board_OnceGame& board) {
    const std::vector<Cell> group = LargestGroup(board);
    if (group.empty()) {
        // The board sees it too and starts its end; let it.
        return Step();
    }
    const Cell target = group.front();
    // The first tap focuses the group; a tap that lands elsewhere (a banner passing over
    // the board) is repeated.
    for (int tries = 0;; ++tries) {
        if (tries == options_.maxIgnoredTaps) {
            result_.failure = "the focusing tap was ignored " + std::to_string(tries) + " times";
            return false;
        }
        if (!TapCell(board, target)) {
            result_.failure = "the chosen block has no picture or there is no camera";
            return false;
        }
        if (!Step())
            return false;
        const O_Block* block = board.BlockAt(target);
        if (block && block->FocusType() == BlockFocusType::Focus)
            break;
        if (!WaitForTouch())
            return false;
    }
    for (int tries = 0;; ++tries) {
        if (tries == options_.maxIgnoredTaps) {
            result_.failure = "the popping tap was ignored " + std::to_string(tries) + " times";
            return false;
        }
        TapCell(board, target);
        if (!Step())
            return false;
        if (!board.IsPossibleTouch() || board.BlockAt(target) == nullptr)
            break;
        const O_Block* block = board.BlockAt(target);
        if (block->FocusType() != BlockFocusType::Focus) {
            // The tap missed and another block took the focus; start the move again.
            return true;
        }
    }
    ++result_.moves;
    return true;
}

OnceGameBot::Result OnceGameBot::PlayToEnd() {
    result_ = Result{};
    while (!ResultOpened()) {
        if (!WaitForTouch())
            break;
        if (ResultOpened())
            break;
        O_Board_OnceGame* board = Board();
        if (!board) {
            result_.failure = "the scene has no one-off board";
            break;
        }
        if (!PlayMove(*board))
            break;
    }
    if (S_FlowController_OnceGame* flow = Flow()) {
        result_.score = flow->NowTotalScore();
        result_.coins = flow->NowTotalCoin();
        result_.keys = flow->NowTotalKey();
    }
    result_.finished = ResultOpened() && result_.failure.empty();
    return result_;
}

} // namespace testsupport
