#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/data/C_AchievementData.h"
#include "game/store/shop/StoreKit.h"

class S_ResourceTable;

// One daily or general row of "AchievementList": the achievement's current step with its
// gauge and the claim of that step's reward. The record belongs to the data manager; the row
// only points at it and redraws whenever UPDATE_ACHIEVEMENT_PROCESS names its kind.
//
//   UI_AchievementElement* row = UI_AchievementElement::Create(parent);
//   row->Init(&data->achievementList.at(AchievementKind::BlockPop));
class UI_AchievementElement : public engine::Component {
public:
    // From this position among its parent's children on, a row is for VIP players.
    static constexpr int kFirstVipRow = 3;
    static constexpr int kFlyingIcons = 6;

    engine::Ref<engine::Image> blockImage;
    // Shown in the icon's place for the kinds that are not a block colour.
    engine::Ref<engine::Image> kindImage;
    engine::Ref<engine::Text> titleText, progressText;
    engine::Ref<engine::Image> rewardIcon;
    engine::Ref<engine::Text> rewardAmountText;
    engine::Ref<engine::Button> rewardButton;
    const C_AchievementData* achievementData = nullptr;
    engine::Ref<engine::GameObject> completedImage, completedCover, vipCover;
    engine::Ref<engine::GameObject> doingIcon, completedIcon;
    engine::Ref<engine::RectTransform> gaugeFrontTrans;
    float firstGaugeWidth = 0;
    SceneLink<IAssetGainShow> assetGainShow;
    // The list's one pair of loading-cover hooks; a row outside a list keeps its own.
    store_kit::CoverHooks* coverHooks = nullptr;

    void Init(const C_AchievementData* data);
    void UpdateElement();
    void UpdateAchevementProcess(AchievementKind achievementKind);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const AchievementKind& kind);
    void ClickReward();
    // Closes the list and opens the store at its VIP offer.
    void ClickVipCover();

    // The progress line: the template with "&x" the value and "&y" the aim, the unit words
    // translated after a space.
    static std::string ProgressLine(const C_AchievementData& data);
    // The picture of a kind that has no block colour: all blocks for popping any block, the
    // coin for spending coins, the game's icons for the rest; empty for the colour kinds.
    static std::string KindPicture(AchievementKind kind, const S_ResourceTable& table);
    // The gauge's share of its full width.
    static float GaugeRatio(const C_AchievementData& data);
    // Whether the shown step may be paid now.
    static bool IsClaimable(const C_AchievementData& data);
    bool IsClaiming() const { return claiming_; }

    // A row with its layout below `parent`, the claim and cover buttons bound.
    static UI_AchievementElement* Create(engine::Transform* parent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ApplyVipCover();
    store_kit::CoverHooks& Cover() { return coverHooks ? *coverHooks : ownCover_; }

    bool listening_ = false;
    bool claiming_ = false; // a claim's save is out: relative writes would pay twice
    store_kit::CoverHooks ownCover_;
};
