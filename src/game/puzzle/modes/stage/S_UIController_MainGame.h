#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/L_Singletone.h"
#include "game/puzzle/board/stage/IStageGameUI.h"
#include "game/puzzle/modes/items/IItemScreen.h"
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"
#include "game/puzzle/modes/shared/PuzzleScreenKit.h"
#include "game/puzzle/modes/stage/IStageFlowScreen.h"
#include "game/puzzle/modes/stage/UI_StageBalloon.h"

// The stage mode's interface: the opening (the cover fading away, the panels sliding in,
// the stage display and score growing in), the stage and target with its gauge and key, the
// running and best score, the moves left, the focused group with its score, the stage banner,
// the result banners, the first-game hints, the item description and the colour picker, the
// back key and the fade back to the lobby. It keeps no game state: the flow hands it numbers.
class S_UIController_MainGame : public L_Singletone<S_UIController_MainGame>,
                                public IStageFlowScreen,
                                public IStageGameUI,
                                public IItemScreen {
public:
    // --- scene references ---
    engine::Ref<engine::Transform> focusingBlockCountPanelTrans;
    engine::Ref<engine::Image> focusingBlockIconImage;
    engine::Ref<engine::Text> focusingBlockCountText;
    engine::Ref<UI_PopResultShowPanel> showPanel;
    engine::Ref<engine::Transform> backgroundFrontTrans, backgroundFrontMoveTrans;
    engine::Ref<engine::Transform> backgroundBackTrans, backgroundBackMoveTrans;
    engine::Ref<engine::Transform> highScorePaneTrans, highScorePaneMoveTrans;
    engine::Ref<engine::Transform> stageBalloonTrans, balloonLine, scoreHeaderTextTrans;
    engine::Ref<engine::Transform> scoreGaugeTrans, scoreTextTrans, settingButtonTrans;
    engine::Ref<UI_StageBalloon> stageBalloon;
    // Components implementing IOnceItemButton, shown one by one in the opening.
    std::vector<engine::Ref<engine::Component>> itemButtons;
    engine::Ref<engine::GameObject> tutorialPanel;
    engine::Ref<engine::Transform> tutorialBublle1, tutorialBublle2;
    engine::Ref<engine::Text> totalScoreText, stageText, targetScoreText, remainPopCountText;
    engine::Ref<engine::Text> topScoreText;
    engine::Ref<engine::Image> topScoreBackImage;
    std::string overTopScoreBackSprite = "Panel";
    engine::Color overTopScoreTextColor{1.0f, 0.85f, 0.2f, 1.0f};
    engine::Ref<engine::RectTransform> targetScoreGaugeRectTrans;
    engine::Ref<engine::Transform> targetScoreKeyGaugeFront, targetScoreKeyTrans;
    engine::Ref<engine::GameObject> targetScoreParticle;
    engine::Ref<engine::Text> stageAlarmText, targetScoreAlarmText;
    // A component implementing IOnceColorPicker.
    engine::Ref<engine::Component> changeColorPanel;
    engine::Ref<engine::Transform> itemDescriptionPanelTrans;
    engine::Ref<engine::Text> itemDescriptionText;
    engine::Ref<engine::Image> fadeImage;

    // --- state ---
    bool isTutorial = false;
    float firstTargetScoreGaugeWidth = 0.0f;
    int nowShowTotalScore = 0;

    // --- the flow ---
    void UpdateRemainPopCountText(int remainPopCount) override;
    void ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount, int gainScore,
                                              BlockType blockType) override;
    void UpdateStage(int stage) override;
    void UpdateTargetScore(int targetScore) override;
    void UpdateTargetScoreGauge(float fillRate, bool isImmediate) override;
    void UpdateScore(int totalScore) override;
    void ControlActiveStageAlarmPanel(bool isActive, std::function<void()> callback,
                                      int targetStage, int targetScore) override;
    void ActiveMainGameShow(MainGameShowType showType) override;
    bool IsResultShowPlaying() const override { return IsShowPlaying(); }
    void PopStageBalloon(std::function<void()> burst) override;

    // --- the board ---
    bool IsTutorial() const override { return isTutorial; }
    void ClearTutorial() override { isTutorial = false; }
    void ControlActiveTutorialPanel2(bool isActive) override;
    bool IsShowPlaying() const override;
    void ControlActiveChangeColorPanel(bool isActive, engine::Vector3 screenPos,
                                       BlockType focusColor) override;

    // --- item buttons, buttons and the rest ---
    void ControlActiveItemDescriptionPanel(bool isActive, const std::string& content) override;
    void ControlActiveTutorialPanel1(bool isActive);
    void ClickCloseItemDescriptionPanel();
    // Fades the scene out and loads "Lobby"; only the first call acts.
    void ClickGoLobby();
    // Fades out into a new run of the mode.
    void ClickRetry();
    void OverTopScore();

    engine::Routine Opening();
    engine::Routine ActiveItemButtons();
    engine::Routine StageAlarmCor(std::function<void()> callback);
    bool IsOpened() const { return opened_; }
    // Whether the stage banner is showing or about to run its callback.
    bool IsStageAlarmPlaying() const { return stageAlarmPlaying_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void HideStageAlarm();
    void ShowBubble(const engine::Ref<engine::Transform>& bubble,
                    const engine::Ref<engine::Transform>& other, bool isActive);
    static int TopScore();

    engine::Coroutine stageAlarmCor;
    engine::Coroutine updateScoreCor;
    PuzzleScreenKit::SceneFadeOut fadeOut_;
    bool opened_ = false;
    bool stageAlarmPlaying_ = false;
};
