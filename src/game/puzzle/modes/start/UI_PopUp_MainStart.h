#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/UI_PopUp.h"
#include "game/puzzle/modes/once/OnceGameRules.h"

class UI_ControlScaleOnClick;

// "MainStart": the lobby's gate to a one-off game. It previews what owned furniture adds to
// the next game and the start bonus from the best score, and its start button pays one
// heart, plays the start animation and loads "OnceGame".
class UI_PopUp_MainStart : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "MainStart";
    static constexpr const char* kGameSceneName = "OnceGame";

    // Linked by the lobby's scene builder.
    SceneLink<IAssetBar> assetPanel;
    SceneLink<ILobbyScreen> lobby;
    engine::Ref<UI_ControlScaleOnClick> startButtonControlScaleOnClick;

    engine::Ref<engine::Text> blueBlockBonusText, greenBlockBonusText, yellowBlockBonusText,
        redBlockBonusText, purpleBlockBonusText;
    engine::Ref<engine::Text> allBlockBonusText;
    engine::Ref<engine::Text> remainBlockBonusText;
    engine::Ref<engine::Text> destroy1BlockItemCountText, changeColorItemCountText,
        shuffleItemCountText, destroyAll1ColorItemCountText, refillItemCountText;
    engine::Ref<engine::Text> highScoreBonusValueText, highScoreValueText;

    engine::Ref<engine::Transform> heartObjectFirstPos, heartObjectMovePos;
    engine::Ref<engine::Transform> rewardPanelTopLineTrans, rewardPanelTopImageTrans,
        rewardPanelBackImageTrans, rewardPanelCoinImageTrans, rewardPanelCoinBackEffectTrans,
        rewardPanelCoinBackEffect2Trans, rewardPanelKeyImageTrans, rewardPanelKeyBackEffectTrans,
        rewardPanelKeyBackEffect2Trans;
    engine::Ref<engine::Transform> highScoreHeaderTextTrans, highScoreBonusHeaderTextTrans,
        highScoreBonusDescriptionTextTrans, highScoreValueTextTrans, highScoreBonusValueTextTrans,
        highStageLineTrans, highScoreLineTrans, startContentTextTrans;
    engine::Ref<engine::Transform> topHeaderTrans, closeButtonTrans, startButtonTrans,
        startButtonFrameTrans;
    engine::Ref<engine::Transform> heartObjectTrans;
    engine::Ref<engine::RectTransform> changeSceneImage;

    bool isStarted = false;

    std::vector<engine::Ref<engine::Graphic>> startContentGraphics, skillContentGraphics;
    engine::Ref<engine::Transform> startContent, skillContent;
    engine::Ref<engine::Transform> contentLeftPos, contentRightPos, contentCenterPos;
    engine::Ref<engine::GameObject> skillButton, backButton;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    void ClickMainGameStart();
    void ControlActiveSkillPanel(bool isActive);

    engine::Routine EnableShow();
    engine::Routine RotateBackEffect();
    engine::Routine MainStartShow();

    // True while a heart payment is in flight (between the press and the save's answer).
    bool IsPaying() const { return paying_; }

    // The skills of the signed-in player's furniture and permanent extras, the same sums the
    // one-off game applies when it starts.
    static OnceGameSkills PlayerSkills();

    // Builds the pop-up (buttons "StartButton", "CloseButton", "SkillButton", "BackButton")
    // below `parent`, which must lie under the scene's S_PopUpController and a canvas. The
    // lobby's asset bar, when there is one, is picked up at the first opening.
    static UI_PopUp_MainStart* Create(engine::Transform* parent);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void FillTexts();
    void CollapseAll();
    void EndPayment();

    bool paying_ = false;
    LoadingCoverHooks coverHooks_; // for the heart payment only
};
