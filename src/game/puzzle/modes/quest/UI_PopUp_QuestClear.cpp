/*
 * Takes the pop-up from opening to the hand-over to its reward. OpenPopUp either saves the clear
 * first and reveals on the answer, or reveals at once when there is nothing to count. The parts
 * wait in a collapsed state until EnableShow grows them in turn, and going inactive collapses them
 * again for the next opening.
 */
#include "game/puzzle/modes/quest/UI_PopUp_QuestClear.h"

#include <algorithm>

#include "game/core/S_PopUpController.h"
#include "game/player/M_DataManager.h"
#include "game/player/C_DBUser.h"
#include "game/core/widgets/GiftMotion.h"
#include "game/core/widgets/PopUpMotion.h"

using popup_motion::Axis;
using popup_motion::Collapse;
using popup_motion::Grow;

void UI_PopUp_QuestClear::Awake() {
    UI_PopUp::Awake();
    CollapseAll();
}

void UI_PopUp_QuestClear::OnDisable() {
    CollapseAll();
}

void UI_PopUp_QuestClear::CollapseAll() {
    Collapse(topHeaderTrans.get(), Axis::Width);
    Collapse(contentTextTrans.get(), Axis::Height);
    for (auto* t : {giftImageTrans.get(), giftBackgroundBack.get(), giftBackgroundFront.get(),
                    rewardButtonTrans.get()})
        Collapse(t, Axis::Uniform);
}

void UI_PopUp_QuestClear::OpenPopUp(const std::any& sendData) {
    UI_PopUp::OpenPopUp(sendData);
    revealed_ = false;
    clicked_ = false;
    // The lambda below copies this number. If an answer from opening 1 arrives during opening 2,
    // it compares 1 with 2 and does nothing.
    const int opening = ++opening_;

    C_DBUser* user = M_DataManager::CurrentUser();
    M_DataManager* data = M_DataManager::Instance();
    const C_AchievementData* record =
        data ? data->achievementList.Find(AchievementKind::ClearQuest) : nullptr;
    const bool today = user && user->dailyAchievementData && record &&
                       std::ranges::count(user->dailyAchievementData->dailyAchievementList,
                                          AchievementKind::ClearQuest) > 0;
    // Past this check both user and record are known to be non-null, which the update call below
    // relies on.
    if (!today) {
        StartReveal();
        return;
    }
    engine::Ref<UI_PopUp_QuestClear> self = this;
    auto reveal = [self, opening] {
        UI_PopUp_QuestClear* p = self.get();
        if (p && p->opening_ == opening && p->isNowOpen)
            p->StartReveal();
    };
    // A failed count still reveals: without the reward button the player would be stuck
    // on the ended board, since the back key does nothing here.
    user->UpdateAchievement(AchievementKind::ClearQuest, record->NowProcessIndex(),
                            record->NowProcessValue() + 1, reveal, true, [reveal] {
                                Debug::LogWarning("The quest clear was not counted; the reward "
                                                  "follows all the same");
                                reveal();
                            });
}

void UI_PopUp_QuestClear::StartReveal() {
    // Guards against a second answer in the same opening, which would run the grow and glow
    // routines twice over each other.
    if (revealed_)
        return;
    revealed_ = true;
    StartCoroutine(EnableShow());
    StartCoroutine(gift_motion::TurnGlow(giftBackgroundFront));
    StartCoroutine(gift_motion::SwingGift(giftImageTrans, 15.0f, -20.0f, false));
}

engine::Routine UI_PopUp_QuestClear::EnableShow() {
    // The waits add up: header at 0.1 s, gift at 0.2, back glow at 0.4, front glow at 0.5, text at
    // 0.6 and button at 0.7.
    co_await engine::WaitForSeconds{0.1f};
    Grow(topHeaderTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(giftImageTrans.get());
    co_await engine::WaitForSeconds{0.2f};
    popup_motion::GrowDefault(giftBackgroundBack.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(giftBackgroundFront.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(contentTextTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    Grow(rewardButtonTrans.get());
}

void UI_PopUp_QuestClear::ClickReward() {
    // A second tap during the closing would open "GainReward" again, which shows its
    // first page before the reward is saved.
    if (clicked_ || !isNowOpen)
        return;
    clicked_ = true;
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("GainReward");
    ClosePopUp();
}
