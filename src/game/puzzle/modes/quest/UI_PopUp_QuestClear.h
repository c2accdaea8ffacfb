#pragma once
#include <any>
#include <functional>

#include "engine/Engine.h"
#include "game/core/UI_PopUp.h"

// "QuestClear": the end of a quest whose mission was done. It counts the clear for
// today's daily achievement when today's set holds it, then reveals a gift, and its
// reward button hands over to "GainReward" (which grants and shows the reward) and
// closes itself. The reveal starts on the save's answer, success or failure, so the
// reward button always comes.
class UI_PopUp_QuestClear : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "QuestClear";

    engine::Ref<engine::Transform> giftImageTrans, giftBackgroundBack, giftBackgroundFront,
        topHeaderTrans, contentTextTrans, rewardButtonTrans;

    void OpenPopUp(const std::any& sendData = {}) override;
    // Opens "GainReward" and closes this pop-up; once per opening.
    void ClickReward();

    engine::Routine EnableShow();

    // Whether the reveal has started in this opening.
    bool IsRevealed() const { return revealed_; }

    // Builds the pop-up (button "RewardButton") below `parent`, which must lie under the
    // scene's S_PopUpController and a canvas.
    static UI_PopUp_QuestClear* Create(engine::Transform* parent);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void StartReveal();
    void CollapseAll();

    bool revealed_ = false;
    bool clicked_ = false;
    // Tells a late save answer of an earlier opening from this one's.
    int opening_ = 0;
};
