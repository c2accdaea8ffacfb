/*
 * Copies the run's counters from the flow into the texts as the pop-up opens, then lets both
 * buttons end the run through one shared exit that works once.
 */
#include "game/puzzle/modes/stage/UI_PopUp_StageResult.h"

#include <string>

#include "game/core/Guard.h"
#include "game/player/saves/C_OnGoingGame.h"
#include "game/puzzle/modes/stage/S_FlowController_MainGame.h"

namespace {

void SetNumber(const engine::Ref<engine::Text>& text, int value) {
    if (text)
        text->text = std::to_string(value);
}

} // namespace

void UI_PopUp_StageResult::OpenPopUp(const std::any& sendData) {
    const S_FlowController_MainGame* run = flow.get();
    if (!run)
        Debug::LogError("UI_PopUp_StageResult: no stage flow set; the result shows nothing");
    // Without a flow the numbers fall back to 0. They are written before the base class opens the
    // pop-up.
    SetNumber(totalScoreText, run ? run->NowTotalScore() : 0);
    SetNumber(stageText, run ? run->NowStage() : 0);
    SetNumber(clearStageText, run ? run->ClearStage() : 0);
    SetNumber(goodCountText, run ? run->PopGoodCount() : 0);
    SetNumber(coolCountText, run ? run->PopCoolCount() : 0);
    SetNumber(awesomeCountText, run ? run->PopAwesomeCount() : 0);
    UI_PopUp::OpenPopUp(sendData);
}

void UI_PopUp_StageResult::ClosePopUp() {
    // The run is over: only the buttons leave this pop-up.
}

void UI_PopUp_StageResult::Leave(const std::function<void()>& way) {
    if (leaving_)
        return;
    // Set before the save is touched, so a second click, on either button, cannot remove the save
    // or call a way out again.
    leaving_ = true;
    // The save goes before the way out is checked, so it is removed even when no callback was set.
    C_OnGoingGame().RemoveOnGoingGame();
    ERR_RETURN_IF(!way, "no way out of the result set");
    way();
}

void UI_PopUp_StageResult::ClickLobbyButton() {
    Leave(goLobby);
}

void UI_PopUp_StageResult::ClickRetryButton() {
    Leave(retry);
}
