#pragma once
// The game's entry for purchases and watched ads: each report is one GET of the service
// through the bridge's handlers, and nothing is sent without an install id.
//
//   tracker->triggerSeeAdsReward();             // HOST/v3/l/GAME_ID/uuid/ad/r
//   tracker->triggerInAppPurchase("gem_100");   // HOST/v3/l/GAME_ID/uuid/p/gem_100
//
// The handlers live on the last created TrackingEventBridge, which serves every tracker.
#include <array>
#include <string>

#include "engine/Engine.h"
#include "game/marketing/IRewardedAdTracker.h"
#include "game/marketing/morvane/HttpsClient.h"

namespace Morvane {

enum class TrackerEventType { IN_APP_PURCHASE = 0, SEE_ADS_INTERSTITIAL = 1, SEE_ADS_REWARD = 2 };

class ITrackingEventListener {
public:
    virtual ~ITrackingEventListener() = default;
    virtual void onTriggerTrackingEvent(const std::string& arg) = 0;
};

class MorvaneTracker : public engine::Component, public IRewardedAdTracker {
public:
    TrackerEventType type = TrackerEventType::SEE_ADS_REWARD;
    std::string inappCode;

    void triggerInAppPurchase(const std::string& code);
    void triggerSeeAdsInterstitial();
    void triggerSeeAdsReward() override;
    void trigger();
};

// Sends one event GET, or says which event could not go without an install id.
class TrackingEventHandler : public HttpsClient, public ITrackingEventListener {
protected:
    void sendEvent(const std::string& target, const char* eventName);
};

class InAppPurchaseTrackingEventHandler : public TrackingEventHandler {
public:
    std::string code;
    void onTriggerTrackingEvent(const std::string& arg) override;
    std::string getUrl() const;
};

class WatchAdsTrackingEventHandler : public TrackingEventHandler {
public:
    std::string adType;
    void onTriggerTrackingEvent(const std::string& arg) override;
    std::string getUrl() const;
};

class TrackingEventBridge : public engine::Component {
public:
    // The purchase handler and the watched-ad handler of the last created bridge.
    static std::array<ITrackingEventListener*, 2> handlers();
    static void triggerTrackingEvent(const MorvaneTracker& tracker);

protected:
    void Awake() override;
};

} // namespace Morvane
