#pragma once
#include <any>
#include <memory>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/UI_PopUp.h"
#include "game/marketing/RewardAdsType.h"

class C_DBUser;
class S_AssetGainShowController;

// "BuyHeart": with no heart left it offers a refill to the heart cap for gems, or one heart
// for a rewarded video while today's free hearts last; with hearts left it only sends the
// player off to play. The lobby's copy flies the bought hearts into the asset bar.
class UI_PopUp_BuyHeart : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "BuyHeart";
    static constexpr float kShowSeconds = 0.3f;
    static constexpr float kSpinDegreesPerSecond = -10.0f;
    static constexpr float kRockDegrees = 15.0f;
    static constexpr float kRockSeconds = 0.5f;
    static constexpr float kRockInterval = 2.0f;
    static constexpr int kRefillIconCount = 5;
    static constexpr int kVideoIconCount = 1;

    bool isLobby = false; // only the lobby has an asset bar for the hearts to fly to
    // The lobby's burst, linked by its scene builder.
    SceneLink<IAssetGainShow> assetGainShow;

    engine::Ref<engine::Transform> topHeaderTrans, closeButtonTrans, heartImageTrans,
        heartBackgroundBack, heartBackgroundFront, contentText1Trans, contentText2Trans,
        buyButtonTrans, adsButtonTrans, remainCountPanelTrans, fullHeartTrnas;
    engine::Ref<engine::Text> buyHeartToGemPriceText, buyHeartToGemAmountText,
        buyHeartToAdsAmountText, buyHeartToAdsRemainCountText, content1Text, content2Text;
    engine::Ref<engine::Button> adsButton, buyButton;
    engine::Ref<engine::Transform> contentPanel, contentPanelUpPos, contentPanelDownPos;

    // The data is not used.
    void OpenPopUp(const std::any& sendData = {}) override;

    void ClickBuyHeartToGem();
    void ClickBuyHeartToAds();
    // A video's reward: one heart for ChargeHeart while free hearts are left today.
    void AdsReward(RewardAdsType rewardAdsType);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const RewardAdsType& type);
    // The "left today / per day" counter and whether a video may be asked for.
    void UpdateAdsButton();

    // True from the confirmed refill until its save is answered.
    bool IsBuying() const { return buying_; }
    // Video hearts sent to the backend and not yet answered.
    int PendingVideoHearts() const { return pendingVideoHearts_; }

    // Builds the pop-up (buttons "Panel/CloseButton", "Panel/BuyButton", "Panel/AdsButton")
    // below `popUpsParent`, which must lie under the scene's S_PopUpController and a canvas.
    static UI_PopUp_BuyHeart* Create(engine::Transform* popUpsParent, bool isLobby);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ShowSequence();
    engine::Routine SpinBackground();
    engine::Routine RockHeart();
    void CollapseAll();
    void BuyHeartToGem();
    void HookLoadingCover();
    void UnhookLoadingCover();
    void FlyHearts(int count);

    bool buying_ = false;
    int pendingVideoHearts_ = 0;
    int grantsInFlight_ = 0; // they share one pair of cover hooks
    LoadingCoverHooks coverHooks_;
    bool listening_ = false;
    std::weak_ptr<C_DBUser> dayChangeUser_;
    engine::SubscriptionId dayChangeHook_ = 0;
};
