/*
 * Stages the quest scene and carries out what the flow asks to be shown, mostly through
 * PuzzleScreenKit and tweens. Start launches Opening, which counts the play and starts the login
 * watch before the timed entrance. The panel methods do not wait for opened_, so the flow can call
 * them while the entrance is still running. Texts, the reward image and the result panel are
 * tested before use, so an unset one drops only its own part of the display.
 */
#include "game/puzzle/modes/quest/S_UIController_QuestGame.h"

#include "engine/input/Input.h"
#include "game/core/S_PopUpController.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/M_DataManager.h"

namespace {

constexpr float kPunchSeconds = 0.5f;

} // namespace

void S_UIController_QuestGame::Start() {
    StartCoroutine(Opening());
}

engine::Routine S_UIController_QuestGame::Opening() {
    // Counted as the scene opens, so a game left halfway counts too.
    SingularEventData::SetMissionPlayCount(SingularEventData::MissionPlayCount() + 1);
    {
        engine::Ref<S_UIController_QuestGame> self = this;
        // The watch holds a reference and not a bare this, and the callback tests it, so a late
        // login change finds either a live controller or nothing.
        loginWatch_.Start([self] {
            if (auto* ui = self.get())
                ui->LastLoginChangeSuccessCallback();
        });
    }
    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeBGM(BGM::InGame, true);
    PuzzleScreenKit::FadeAwayCover(fadeImage);
    // Each wait is shorter than the movement before it, so the pieces overlap: they start at about
    // 0.2, 0.4, 0.6 and 0.8 s.
    co_await engine::WaitForSeconds{0.2f};
    PuzzleScreenKit::MoveTo(backgroundFrontTrans, backgroundFrontMoveTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    PuzzleScreenKit::MoveTo(backgroundBackTrans, backgroundBackMoveTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    PuzzleScreenKit::MoveTo(questAimPaneTrans, questAimPaneMoveTrans, 0.3f);
    co_await engine::WaitForSeconds{0.2f};
    if (settingButtonTrans)
        engine::Tween::Scale(settingButtonTrans.get(), 1.0f, 0.4f).SetEase(engine::Ease::OutBack);
    // Set as the settings button starts to grow, not when its 0.4 s growth ends.
    opened_ = true;
}

// ---- the back key and the clean-up ----------------------------------------------------

void S_UIController_QuestGame::Update() {
    PuzzleScreenKit::HandleBackKey(kBlockingPopUps);
}

void S_UIController_QuestGame::OnDestroy() {
    if (Instance() && Instance() != this)
        return;
    loginWatch_.Stop();
}

void S_UIController_QuestGame::LastLoginChangeSuccessCallback() {
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("DuplicateLogin");
}

// ---- panels ---------------------------------------------------------------------------

void S_UIController_QuestGame::ControlActiveQuestPanel(bool isActive, const std::string& content) {
    if (!isActive || content.empty()) {
        PuzzleScreenKit::ShowPanelY(questPanelTrans.get(), false);
        return;
    }
    // The text is set before the panel appears, so the previous mission text does not show; the
    // punch follows once the panel is up.
    if (questText)
        questText->text = content;
    PuzzleScreenKit::ShowPanelY(questPanelTrans.get(), true);
    if (questText)
        PuzzleScreenKit::PunchText(questText->transform());
}

void S_UIController_QuestGame::ControlActiveQuestAlarmPanel(bool isActive,
                                                            const std::string& content) {
    if (!isActive || content.empty()) {
        PuzzleScreenKit::ShowPanelY(questAlarmPanelTrans.get(), false);
        return;
    }
    if (questAlarmText)
        questAlarmText->text = content;
    PuzzleScreenKit::ShowPanelY(questAlarmPanelTrans.get(), true);
}

void S_UIController_QuestGame::PunchRotateQuestAlarmRewardImage() {
    engine::Transform* image = questAlarmRewardImage.get();
    if (!image)
        return;
    // Ends a punch still under way, so that two rotations do not work on the same image.
    engine::Tween::Kill(image);
    engine::Tween::PunchRotation(image, engine::Vector3{0, 0, -25}, kPunchSeconds, 8, 1.0f);
}

void S_UIController_QuestGame::ControlActiveStageAlarmPanel(bool, std::function<void()> callback,
                                                            int, int) {
    // The flow passes the board's layout as this callback; if it were not run, the board would not
    // be laid out.
    if (callback)
        callback();
}

void S_UIController_QuestGame::ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount,
                                                                    BlockType blockType) {
    PuzzleScreenKit::ShowFocusPanel(focusingBlockCountPanelTrans.get(),
                                    focusingBlockIconImage.get(), focusingBlockCountText.get(),
                                    isActive, blockCount, -1, blockType);
}

void S_UIController_QuestGame::ActiveMainGameShow(MainGameShowType showType) {
    // The panel times and hides its own banners; with none set the banner is skipped, while the
    // flow's clear sequence runs on.
    if (showPanel)
        showPanel->ActiveMainGameShow(showType);
}

// ---- leaving --------------------------------------------------------------------------

void S_UIController_QuestGame::ClickGoLobby() {
    fadeOut_.Start(fadeImage, "Lobby");
}

void S_UIController_QuestGame::PlayButtonClickSound() {
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick, 1.0f, false);
}
