#include "support/bot/StageGameBot.h"

#include "game/core/S_PopUpController.h"
#include "game/puzzle/board/stage/O_Board_MainGame.h"
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"
#include "game/puzzle/modes/stage/S_UIController_MainGame.h"

namespace testsupport {

bool StageGameBot::Ended() {
    S_PopUpController* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen("GameResult");
}

namespace {

// A resumed board opens at once, under the opening's cover that still takes the taps: the
// board takes a touch once the cover has gone too.
PuzzleBot::Face StageFace() {
    PuzzleBot::Face face =
        FlowBoardFace<S_FlowController_MainGame, O_Board_MainGame>(&StageGameBot::Ended);
    face.takesTouch = [open = face.takesTouch](const O_Board& board) {
        const S_UIController_MainGame* ui = S_UIController_MainGame::Instance();
        const bool covered = ui && ui->fadeImage && ui->fadeImage->gameObject()->activeSelf();
        return open(board) && !covered;
    };
    return face;
}

} // namespace

StageGameBot::StageGameBot(engine::Driver& driver, Options options)
    : core_(driver, StageFace(), std::move(options)) {}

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
