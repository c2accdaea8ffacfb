/*
 * Plays the quest game by giving PuzzleBot a face built from the quest flow and board, with Ended
 * as its stop condition. The face names no guide, so each move takes the largest group.
 */
#include "support/bot/QuestGameBot.h"

#include "game/core/S_PopUpController.h"
#include "game/puzzle/board/quest/O_Board_QuestGame.h"
#include "game/puzzle/modes/quest/S_FlowController_QuestGame.h"
#include "game/puzzle/modes/quest/UI_PopUp_GameOver.h"

namespace testsupport {

namespace {

bool IsOpen(const char* id) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen(id);
}

} // namespace

bool QuestGameBot::Ended() {
    if (IsOpen("QuestClear") || IsOpen("GameOver"))
        return true;
    // "GameOver" shows itself only once its coins are saved; the game has ended before.
    S_PopUpController* popUps = S_PopUpController::Instance();
    // The pop-up is looked up directly because IsNowOpen does not cover the saving phase; a
    // missing pop-up passes through the cast as null.
    auto* over = popUps ? dynamic_cast<UI_PopUp_GameOver*>(popUps->Find("GameOver")) : nullptr;
    return over && over->IsSaving();
}

QuestGameBot::QuestGameBot(engine::Driver& driver, Options options)
    : core_(driver,
            FlowBoardFace<S_FlowController_QuestGame, O_Board_QuestGame>(&QuestGameBot::Ended),
            std::move(options)) {}

QuestGameBot::Result QuestGameBot::PlayToEnd() {
    Result result;
    core_.PlayToEnd();
    result.moves = core_.Moves();
    result.frames = core_.Frames();
    result.failure = core_.Failure();
    // A game that ends in "GameOver" is finished but not cleared, while any recorded failure makes
    // finished false.
    result.finished = Ended() && result.failure.empty();
    result.cleared = IsOpen("QuestClear");
    return result;
}

} // namespace testsupport
