#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/L_Singletone.h"
#include "game/puzzle/board/once/IOnceGameUI.h"
#include "game/puzzle/modes/items/IItemScreen.h"
#include "game/puzzle/modes/once/IOnceFlowScreen.h"
#include "game/puzzle/modes/once/OnceSceneParts.h"
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"
#include "game/puzzle/modes/shared/PuzzleScreenKit.h"

// The one-off game's interface: the opening of the scene, the totals the flow hands
// over (score and coins count up over 0.5 s, keys at once), the focused-group panel,
// the banners, the item description, the colour picker, the back key, and the fade
// out of the scene back to the lobby or into a new game. It keeps no game state.
class S_UIController_OnceGame : public L_Singletone<S_UIController_OnceGame>,
                                public IItemScreen,
                                public IOnceGameUI,
                                public IOnceFlowScreen {
public:
    static constexpr float kCountUpSeconds = 0.5f;

    // --- scene references ---
    engine::Ref<engine::Transform> focusingBlockCountPanelTrans;
    engine::Ref<engine::Image> focusingBlockIconImage;
    engine::Ref<engine::Text> focusingBlockCountText;
    engine::Ref<UI_PopResultShowPanel> showPanel;
    engine::Ref<engine::Transform> backgroundFrontTrans, backgroundFrontMoveTrans;
    engine::Ref<engine::Transform> backgroundBackTrans, backgroundBackMoveTrans;
    engine::Ref<engine::Transform> coinPanelTrans, coinPanelMoveTrans;
    engine::Ref<engine::Transform> keyPanelTrans, keyPanelMoveTrans;
    engine::Ref<engine::Transform> highScoreBonusPanelTrans, highScoreBonusPanelMoveTrans;
    engine::Ref<engine::Transform> scoreHeaderTextTrans, scoreTextTrans;
    engine::Ref<engine::Transform> highScoreHeaderTextTrans, highScoreTextTrans;
    engine::Ref<engine::Transform> settingButtonTrans;
    // Components implementing IOnceItemButton, IOnceColorPicker, IOnceTutorialOverlay.
    std::vector<engine::Ref<engine::Component>> itemButtons;
    engine::Ref<engine::Component> changeColorPanel;
    engine::Ref<engine::Component> tutorialCanvas;
    engine::Ref<engine::GameObject> notTouchCover;
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::Text> topScoreBonusText, gainCoinText, gainKeyText, totalScoreText;
    engine::Ref<engine::Text> topScoreText, topScoreHeaderText;
    engine::Color overTopScoreTextColor{1.0f, 0.85f, 0.2f, 1.0f};
    engine::Ref<engine::Transform> itemDescriptionPanelTrans;
    engine::Ref<engine::Text> itemDescriptionText;

    // --- state ---
    bool isTutorial = false;
    int nowShowTotalScore = 0;
    int nowShowCoin = 0;

    // --- the flow ---
    void UpdateScore(int totalScore) override;
    void UpdateCoin(int totalCoin) override;
    void UpdateKey(int totalKey) override;
    void ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount, int gainScore,
                                              BlockType blockType) override;
    bool IsTutorial() const override { return isTutorial; }

    // --- the board ---
    void NextTutorial(bool isFocusingBlock) override;
    void InactiveTutorial() override;
    void ActiveMainGameShow(MainGameShowType showType) override;
    bool IsShowPlaying() const override;
    void ControlActiveChangeColorPanel(bool isActive, engine::Vector3 screenPos,
                                       BlockType focusColor) override;

    // --- item buttons, pop-ups, controls ---
    void ControlActiveItemDescriptionPanel(bool isActive, const std::string& content) override;
    void ClickCloseItemDescriptionPanel();
    void ClickGoLobby();
    void ClickRetry();
    void PlayButtonClickSound();
    void PlayPerfectShow();
    void OverTopScore();
    void ActivePurchaseFailPopUp();
    void LastLoginChangeSuccessCallback();

    engine::Routine Opening();
    engine::Routine ActiveItemButtons();
    engine::Routine UpdateCoinCor(int totalCoin);
    engine::Routine UpdateScoreCor(int totalScore);

    // Whether the opening has ended (the input cover is gone).
    bool IsOpened() const { return opened_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void GrowTo1(const engine::Ref<engine::Transform>& what, float seconds);
    static int TopScore();
    static bool IsTutorialProgress();

    engine::Coroutine updateCoinCor;
    engine::Coroutine updateScoreCor;
    PuzzleScreenKit::LastLoginWatch loginWatch_;
    PuzzleScreenKit::SceneFadeOut fadeOut_;
    bool opened_ = false;
    engine::SubscriptionId purchaseFailSubscription_ = 0;
};
