#pragma once
#include <any>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/UI_SlidePopUp.h"
#include "game/core/data/AchievementEnums.h"
#include "game/lobby/DayChangeHook.h"
#include "game/lobby/achievements/UI_AchievementElement.h"
#include "game/lobby/achievements/UI_AchievementElementBestScore.h"
#include "game/marketing/RewardAdsType.h"
#include "game/store/shop/StoreKit.h"

class C_DBUser;

// "AchievementList": today's daily rows under the day countdown and the refresh-by-video
// panel, then the general rows, and the best-score strip. It slides up from below. The pop-up
// is active when the lobby is built so that it builds its rows before the first opening; the
// rows keep listening while it is hidden. Opening it rebuilds the daily rows when today's set
// is not the one shown (the day changed while it was hidden), else redraws them.
class UI_PopUp_AchievementList : public UI_SlidePopUp {
public:
    static constexpr const char* kPopUpId = "AchievementList";
    static constexpr float kAdsCoverSeconds = 10;
    // The strip scrolls while the focus lies right of this share of the screen width.
    static constexpr float kFocusLine = 0.8f;

    engine::Ref<engine::ScrollRect> scrollRect, bestScoreScrollRect;
    engine::Ref<engine::Transform> focusButton;
    engine::Ref<engine::VerticalLayoutGroup> groupView;
    engine::Ref<engine::GameObject> dailyAchievementRefreshPanel;
    engine::Ref<engine::Text> remainTimeText;
    engine::Ref<engine::Transform> dailyAchievementElementParent, generalAchievementElementParent,
        achievementElementBestScoreParent;
    std::vector<engine::Ref<UI_AchievementElementBestScore>> achievementElementBestScoreList;
    std::vector<engine::Ref<engine::GameObject>> dailyAchievementList;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    void InitAchievementList(bool isOnlyDailyInit);
    void InitBestScoreAchievementList();
    void ReloadDailyAchievementList();
    void UpdateRewardButton();
    void ClickRefreshAds();
    void AdsReward(RewardAdsType rewardAdsType);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const RewardAdsType& type);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const NoParam&);

    // The flying icons of the rows' claims; the lobby builder sets it.
    template <class T> void SetAssetGainShow(T* show) {
        assetGainShow_.Set(show);
        ShareAssetGainShow();
    }
    // The rows now built, in order (daily first).
    std::vector<UI_AchievementElement*> DailyRows() const;
    std::vector<AchievementKind> ShownDailyKinds() const { return shownDaily_; }
    bool IsAdsCoverShown() const { return adsCover_.shown(); }
    bool IsReloading() const { return reloadCor_.IsRunning(); }
    int SavesOut() const { return cover_.out(); }

    static UI_PopUp_AchievementList* Create(engine::Transform* popUpsParent);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ReloadDailyAchievementListCor();
    engine::Routine ForceUpdateCanvas();
    engine::Routine BestScoreScrollRight();
    UI_AchievementElement* AddRow(engine::Transform* parent, const C_AchievementData& data);
    // Stops the countdown, the strip's scroll and a video cover; the layout is left on.
    void StopStepRoutines();
    void StartTimers();
    void EndAdsCover();
    void SetRefreshPanel();
    void ShareAssetGainShow();

    store_kit::CoverHooks cover_; // one pair for every claim and refresh of the pop-up
    SceneLink<IAssetGainShow> assetGainShow_;
    std::vector<AchievementKind> shownDaily_;
    engine::Coroutine countdownCor_, scrollCor_, reloadCor_, layoutCor_;
    store_kit::VideoCover adsCover_;
    bool listening_ = false;
    DayChangeHook dayHook_;
};
