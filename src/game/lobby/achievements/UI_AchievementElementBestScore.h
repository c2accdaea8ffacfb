#pragma once
#include <map>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/data/C_AchievementDataBestScore.h"
#include "game/store/shop/StoreKit.h"

// One milestone of the best-score strip in "AchievementList". The strip reads as one track:
// a row's gauge spans the previous target to its own, the best-score marker sits in the row
// where the best falls, and milestones are claimed strictly in order of their targets. The
// tail row (no record) stands for the scores above the highest target.
class UI_AchievementElementBestScore : public engine::Component {
public:
    static constexpr int kFlyingIcons = 6;

    // The three claim states, from the record and the player's best and last claimed target.
    enum class State { Claimed, Claimable, NotYet };

    engine::Ref<engine::Text> targetScoreText, topScoreText;
    engine::Ref<engine::GameObject> topScoreObject, gaugeTail;
    engine::Ref<engine::RectTransform> gaugeFrontImageRectTrans;
    float firstGaugeWidth = 0;
    const C_AchievementDataBestScore* achievementData = nullptr;
    engine::Ref<engine::GameObject> rewardButton, rewardYet, rewardComplete;
    engine::Ref<engine::Text> rewardButtonAmountText, rewardYetAmountText, rewardCompleteAmountText;
    std::vector<engine::Ref<engine::Image>> assetImage, itemImage; // one per state
    SceneLink<IAssetGainShow> assetGainShow;
    // The list's one pair of loading-cover hooks; a row outside a list keeps its own.
    store_kit::CoverHooks* coverHooks = nullptr;

    // Draws the row; the result is the not-yet mark when that state shows (the strip's
    // scroll target), else null.
    engine::Transform* Init(const C_AchievementDataBestScore* data, bool isTail, int lastTarget);
    engine::Transform* UpdateRewardButton();
    void ClickReward();

    static State StateOf(int target, int topScore, int gainedRewardScore,
                         const std::map<int, C_AchievementDataBestScore>& table);
    // The fill's share of its full width; `tail` tells whether the end cap shows (a gauge
    // filled part of the way).
    static float GaugeRatio(int topScore, int before, int target, bool* tail = nullptr);
    bool IsClaiming() const { return claiming_; }

    static UI_AchievementElementBestScore* Create(engine::Transform* parent);

protected:
    void Awake() override;

private:
    store_kit::CoverHooks& Cover() { return coverHooks ? *coverHooks : ownCover_; }

    bool claiming_ = false;
    store_kit::CoverHooks ownCover_;
};
