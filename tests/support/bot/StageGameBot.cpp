#include "support/bot/StageGameBot.h"

#include "game/core/S_PopUpController.h"
#include "game/puzzle/board/stage/O_Board_MainGame.h"
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"

namespace testsupport {

namespace {

O_Board* Board() {
    S_FlowController_MainGame* flow = S_FlowController_MainGame::Instance();
    return flow ? flow->board.get() : nullptr;
}

bool TakesTouch(const O_Board& board) {
    const auto* stage = dynamic_cast<const O_Board_MainGame*>(&board);
    return board.IsPossibleTouch() && !(stage && stage->IsEnding());
}

} // namespace

bool StageGameBot::Ended() {
    S_PopUpController* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen("GameResult");
}

StageGameBot::StageGameBot(engine::Driver& driver, Options options)
    : core_(driver, PuzzleBot::Face{&Board, &TakesTouch, &StageGameBot::Ended},
            std::move(options)) {}

StageGameBot::Result StageGameBot::PlayToEnd() {
    Result result;
    core_.PlayToEnd();
    result.moves = core_.Moves();
    result.frames = core_.Frames();
    result.failure = core_.Failure();
    result.finished = Ended() && result.failure.empty();
    return result;
}

int StageGameBot::PlayMoves(int moves) {
    core_.PlayMoves(moves);
    return core_.Moves();
}

} // namespace testsupport
