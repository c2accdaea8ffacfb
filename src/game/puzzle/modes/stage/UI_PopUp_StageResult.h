#pragma once
#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/UI_PopUp.h"

class S_FlowController_MainGame;

// The stage run's end ("GameResult"): the total score, the stage reached, the stages
// cleared and the Good, Cool and Awesome pops. Its two buttons end the run: each removes
// the device's saved run first, then leaves for the lobby or a new run. It ignores close
// requests, so the back key cannot leave the player on a finished board.
class UI_PopUp_StageResult : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "GameResult";

    // --- scene references ---
    engine::Ref<S_FlowController_MainGame> flow;
    engine::Ref<engine::Text> totalScoreText, stageText, clearStageText;
    engine::Ref<engine::Text> goodCountText, coolCountText, awesomeCountText;
    // The ways out, through the interface's fade (set by the scene builder).
    std::function<void()> goLobby;
    std::function<void()> retry;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    void ClickLobbyButton();
    void ClickRetryButton();

    // Builds the pop-up ("LobbyButton", "RetryButton") below the scene's pop-up layer.
    static UI_PopUp_StageResult* Create(engine::Transform* popUpsParent);

private:
    // Removes the saved run and leaves once; later clicks do nothing.
    void Leave(const std::function<void()>& way);
    bool leaving_ = false;
};
