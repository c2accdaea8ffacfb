#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/L_Singletone.h"
#include "game/marketing/RewardAdsType.h"

// The game's one entry to rewarded videos. A screen asks with ShowRewardAds(type); once the
// player has earned the reward, COMPLETE_REWARD_ADS goes to every listener with that type,
// and each screen grants only its own. A VIP player gets the reward at once without an ad.
// At most one video request runs; the next video is asked for as soon as the last was used.
// Lives on a scene object kept for the whole run.
class M_AdsManager : public L_Singletone<M_AdsManager> {
public:
    // The type of the video being shown; Empty when none.
    RewardAdsType nowRewardAdsType = RewardAdsType::Empty;
    // The marketing SDK's tracker (a component implementing IRewardedAdTracker). Without one
    // the watched video is reported as the SDK does before it has an install id: a warning.
    engine::Ref<engine::Component> morvaneTracker;
    // Hooks a screen may set; both are emptied at every scene unload.
    std::function<void()> onLoadingOn;  // run when a video is asked for
    std::function<void()> onLoadingOff; // run when the ask ends (closed, failed, rewarded)
    bool isRewardAdsLoading = false;
    // The first id is used everywhere; empty at start-up means the ad unit id setting.
    std::vector<std::string> adUnitIds;

    void ShowRewardAds(RewardAdsType rewardAdsType);
    // Asks the service for a video when none is ready and none is on its way.
    void RequestRewardAds();

    // Handlers of the ad service's events.
    void OnSdkInitializedEvent(const std::string& adUnitId);
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoShownEvent(const std::string& adUnitId);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId);
    void OnRewardedVideoExpiredEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                            float amount);

    void OnUnloadedScene(engine::Scene scene);

    static constexpr const char* kLoadingNoticeKey = "광고로드중텍스트";

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::string FirstAdUnitId() const;
    void TriggerSeeAdsReward();

    engine::SubscriptionId unloadedSubscription_ = 0;
    std::vector<std::function<void()>> unsubscribe_;
};
