#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/L_Singletone.h"
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"
#include "game/puzzle/modes/quest/IQuestFlowScreen.h"
#include "game/puzzle/modes/shared/PuzzleScreenKit.h"

// The quest game's interface: the opening of the scene (the quest-play count, the
// duplicate-login watch, the music, the cover fading away, the panels sliding in),
// the mission panel and banner, the focused-group panel and the result banners the
// flow hands over, the back key, and the fade back to the lobby. It keeps no game
// state.
class S_UIController_QuestGame : public L_Singletone<S_UIController_QuestGame>,
                                 public IQuestFlowScreen {
public:
    // --- scene references ---
    engine::Ref<engine::Transform> focusingBlockCountPanelTrans;
    engine::Ref<engine::Image> focusingBlockIconImage;
    engine::Ref<engine::Text> focusingBlockCountText;
    engine::Ref<engine::Transform> backgroundFrontTrans, backgroundFrontMoveTrans;
    engine::Ref<engine::Transform> backgroundBackTrans, backgroundBackMoveTrans;
    engine::Ref<engine::Transform> questAimPaneTrans, questAimPaneMoveTrans;
    engine::Ref<engine::Transform> settingButtonTrans;
    engine::Ref<engine::Transform> questAlarmPanelTrans;
    engine::Ref<engine::Text> questAlarmText;
    engine::Ref<engine::Transform> questAlarmRewardImage;
    engine::Ref<engine::Transform> questPanelTrans;
    engine::Ref<engine::Text> questText;
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<UI_PopResultShowPanel> showPanel;

    // The pop-ups during which the back key does nothing.
    static constexpr const char* kBlockingPopUps[] = {"DuplicateLogin", "GameOver", "QuestClear",
                                                      "GainReward", "OpenGiftShow"};

    // --- the flow ---
    void ControlActiveQuestPanel(bool isActive, const std::string& content) override;
    void ControlActiveQuestAlarmPanel(bool isActive, const std::string& content) override;
    void PunchRotateQuestAlarmRewardImage() override;
    void ControlActiveStageAlarmPanel(bool isActive, std::function<void()> callback,
                                      int targetStage, int targetScore) override;
    void ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount,
                                              BlockType blockType) override;
    void ActiveMainGameShow(MainGameShowType showType) override;

    // --- pop-ups and buttons ---
    // Fades the scene out and loads "Lobby"; only the first call acts.
    void ClickGoLobby();
    void PlayButtonClickSound();
    void LastLoginChangeSuccessCallback();

    engine::Routine Opening();
    bool IsOpened() const { return opened_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    PuzzleScreenKit::LastLoginWatch loginWatch_;
    PuzzleScreenKit::SceneFadeOut fadeOut_;
    bool opened_ = false;
};
