/*
 * Runs the rewarded-video cycle of loading, showing, rewarding and loading again. Start settles
 * the ad unit and subscribes to the service's events. ShowRewardAds keeps the asked-for type in
 * nowRewardAdsType, and the reward handler posts that type and then clears it. RequestRewardAds
 * starts no load while isRewardAdsLoading is set, so the handlers that end a load must clear it or
 * no further video would be requested.
 */
#include "game/marketing/M_AdsManager.h"

#include <any>

#include "engine/services/Services.h"
#include "game/core/EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/marketing/IRewardedAdTracker.h"
#include "game/marketing/MarketingContext.h"
#include "game/marketing/SingularEventData.h"
#include "services/ads/RewardedVideoService.h"

namespace {

// Calling an empty std::function throws, and a screen need not set its hooks, so each is tested
// first.
void Run(const std::function<void()>& hook) {
    if (hook)
        hook();
}

} // namespace

void M_AdsManager::Awake() {
    // When AwakeSingleton refuses this instance, nothing is subscribed and the id stays 0, which
    // OnDestroy reads as nothing to undo.
    if (!AwakeSingleton())
        return;
    engine::Ref<M_AdsManager> self = this;
    unloadedSubscription_ =
        engine::SceneManager::sceneUnloaded().Subscribe([self](engine::Scene scene) {
            if (M_AdsManager* manager = self.get())
                manager->OnUnloadedScene(scene);
        });
}

void M_AdsManager::OnDestroy() {
    if (unloadedSubscription_ != 0)
        engine::SceneManager::sceneUnloaded().Unsubscribe(unloadedSubscription_);
    unloadedSubscription_ = 0;
    // Each entry undoes one service subscription. The list is empty when Start stopped early for
    // want of an ad unit.
    for (auto& unsubscribe : unsubscribe_)
        unsubscribe();
    unsubscribe_.clear();
}

void M_AdsManager::Start() {
    // Ids set on the component win; the setting is read only when there are none. An empty setting
    // is not added, so the next test still catches it.
    if (adUnitIds.empty()) {
        std::string fromSettings = engine::Services::settings().RewardedAdUnitId();
        if (!fromSettings.empty())
            adUnitIds.push_back(fromSettings);
    }
    if (adUnitIds.empty()) {
        Debug::LogError("M_AdsManager: no ad unit id; rewarded videos stay unavailable");
        return;
    }

    ads::RewardedVideoService& service = ads::RewardedVideoService::Current();
    service.Initialize(adUnitIds.front());
    service.LoadPlugins(adUnitIds);

    // Handlers hold the manager weakly; OnDestroy unsubscribes them as well.
    engine::Ref<M_AdsManager> self = this;
    // Subscribes a handler and stores the step that undoes it. The signal is captured by
    // reference, so the service must outlive the stored functions.
    auto keep = [this](auto& signal, auto handler) {
        engine::SubscriptionId id = signal.Subscribe(handler);
        unsubscribe_.push_back([&signal, id] { signal.Unsubscribe(id); });
    };
    keep(service.onSdkInitialized, [self](const std::string& id) {
        if (self)
            self->OnSdkInitializedEvent(id);
    });
    keep(service.onRewardedVideoLoaded, [self](const std::string& id) {
        if (self)
            self->OnRewardedVideoLoadedEvent(id);
    });
    keep(service.onRewardedVideoFailed, [self](const std::string& id, const std::string& error) {
        if (self)
            self->OnRewardedVideoFailedEvent(id, error);
    });
    keep(service.onRewardedVideoShown, [self](const std::string& id) {
        if (self)
            self->OnRewardedVideoShownEvent(id);
    });
    keep(service.onRewardedVideoClosed, [self](const std::string& id) {
        if (self)
            self->OnRewardedVideoClosedEvent(id);
    });
    keep(service.onRewardedVideoExpired, [self](const std::string& id) {
        if (self)
            self->OnRewardedVideoExpiredEvent(id);
    });
    keep(service.onRewardedVideoFailedToPlay,
         [self](const std::string& id, const std::string& error) {
             if (self)
                 self->OnRewardedVideoFailedToPlayEvent(id, error);
         });
    keep(service.onRewardedVideoReceivedReward,
         [self](const std::string& id, const std::string& label, float amount) {
             if (self)
                 self->OnRewardedVideoReceivedRewardEvent(id, label, amount);
         });
}

std::string M_AdsManager::FirstAdUnitId() const {
    return adUnitIds.empty() ? std::string() : adUnitIds.front();
}

void M_AdsManager::RequestRewardAds() {
    ads::RewardedVideoService& service = ads::RewardedVideoService::Current();
    const std::string unit = FirstAdUnitId();
    // A request is already out, so no second one is made; the log line appears only while no video
    // is ready.
    if (isRewardAdsLoading) {
        if (!service.HasRewardedVideo(unit))
            Debug::Log("광고 로딩중...");
        return;
    }
    if (service.HasRewardedVideo(unit))
        return;
    Debug::Log("광고 로딩 시작...");
    // Set before the request, so that a load or failure event raised inside the call can still
    // clear it. Setting it afterwards would leave the flag on with nothing loading.
    isRewardAdsLoading = true;
    service.RequestRewardedVideo(unit);
}

void M_AdsManager::ShowRewardAds(RewardAdsType rewardAdsType) {
    Run(onLoadingOn);

    if (MarketingContext::IsVip()) {
        nowRewardAdsType = rewardAdsType;
        // A VIP goes straight to the reward handler, which also raises the ad counter and calls
        // the tracker. The type must be set first because the handler posts it; the amount of 0 is
        // not used there.
        OnRewardedVideoReceivedRewardEvent(FirstAdUnitId(), std::string(), 0);
        return;
    }

    ads::RewardedVideoService& service = ads::RewardedVideoService::Current();
    const std::string unit = FirstAdUnitId();
    if (service.HasRewardedVideo(unit)) {
        // The reward event brings only the unit, a label and an amount, so the type has to be
        // remembered here for the handler to post.
        nowRewardAdsType = rewardAdsType;
        service.ShowRewardedVideo(unit);
        isRewardAdsLoading = false;
        return;
    }

    // No video is ready: the player sees a notice and a load is started for a later ask. The type
    // is cleared because this ask will not be fulfilled when that load ends; the player has to ask
    // again.
    if (S_PopUpController* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp("SimpleNotice", std::any(Translate::Text(kLoadingNoticeKey)));
    RequestRewardAds();
    nowRewardAdsType = RewardAdsType::Empty;
    // This ask is over (no video is coming for it); a loading cover set up by onLoadingOn
    // must not stay on.
    Run(onLoadingOff);
}

void M_AdsManager::TriggerSeeAdsReward() {
    // The cast gives null both when no tracker is set and when the component does not implement
    // the interface, so either case ends in the warning.
    if (auto* tracker = dynamic_cast<IRewardedAdTracker*>(morvaneTracker.get())) {
        tracker->triggerSeeAdsReward();
        return;
    }
    Debug::LogWarning("[MORVANE] W : Can NOT trigger Event. UUID is NOT exist");
}

void M_AdsManager::OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId,
                                                      const std::string& label, float amount) {
    Run(onLoadingOff);
    SingularEventData::SetAdRewardCount(SingularEventData::AdRewardCount() + 1);
    Debug::Log("OnRewardedVideoReceivedRewardEvent");
    if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance())
        bus->PostNotification<EVENT_TYPE::COMPLETE_REWARD_ADS>(this, nowRewardAdsType);
    else
        Debug::LogWarning("M_AdsManager: no event manager; the reward reached no screen");
    // Cleared only after the post, which passes the type to the listeners; clearing it earlier
    // would send them Empty.
    nowRewardAdsType = RewardAdsType::Empty;
    TriggerSeeAdsReward();
    RequestRewardAds();
}

void M_AdsManager::OnSdkInitializedEvent(const std::string& adUnitId) {
    Debug::Log("OnSdkInitializedEvent " + adUnitId);
    // Drops the mark of a request made before the SDK was ready, which would otherwise make the
    // next call return without loading.
    isRewardAdsLoading = false;
    RequestRewardAds();
}

void M_AdsManager::OnRewardedVideoLoadedEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoLoadedEvent");
    isRewardAdsLoading = false;
}

void M_AdsManager::OnRewardedVideoFailedEvent(const std::string& adUnitId,
                                              const std::string& error) {
    Run(onLoadingOff);
    Debug::Log("OnRewardedVideoFailedEvent  " + error);
    // Only the flag is cleared. Requesting again here would repeat without pause while loads keep
    // failing, so the next attempt comes from a later call to RequestRewardAds.
    isRewardAdsLoading = false;
}

void M_AdsManager::OnRewardedVideoShownEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoShownEvent");
}

void M_AdsManager::OnRewardedVideoClosedEvent(const std::string& adUnitId) {
    Run(onLoadingOff);
    Debug::Log("OnRewardedVideoClosedEvent");
    isRewardAdsLoading = false;
    RequestRewardAds();
}

void M_AdsManager::OnRewardedVideoExpiredEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoExpiredEvent");
    isRewardAdsLoading = false;
}

void M_AdsManager::OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                                    const std::string& error) {
    // The ask that showed this video ends here, so its loading cover goes too.
    Run(onLoadingOff);
    Debug::Log("OnRewardedVideoFailedToPlayEvent");
    isRewardAdsLoading = false;
}

void M_AdsManager::OnUnloadedScene(engine::Scene scene) {
    // The hooks may capture objects of the unloaded scene. Once emptied, Run skips them until a
    // screen sets new ones.
    onLoadingOn = nullptr;
    onLoadingOff = nullptr;
}
