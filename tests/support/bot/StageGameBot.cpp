#include "support/bot/StageGameBot.h"

#include "game/core/S_PopUpController.h"
#include "game/puzzle/board/stage/O_Board_MainGame.h"
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"

namespace testsupport {

bool StageGameBot::Ended() {
    S_PopUpController* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen("GameResult");
}

StageGameBot::StageGameBot(engine::Driver& driver, Options options)
    : core_(driver,
            FlowBoardFace<S_FlowController_MainGame, O_Board_MainGame>(&StageGameBot::Ended),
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
