/*
 * Turns a purchase or a watched ad into one event request. A tracker notes the event type, and the
 * code for a purchase, then hands itself to the static bridge, which picks a handler by type; the
 * handler stores its argument, builds the URL from it and starts the GET. The handlers are found
 * through run state on each event, so a bridge must have woken first, or the event is dropped
 * without a log line.
 */
#include "game/marketing/morvane/MorvaneTracker.h"

#include "game/core/RunState.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/SessionRequesters.h"

namespace Morvane {

namespace {

struct BridgeHandlers {
    engine::Ref<InAppPurchaseTrackingEventHandler> purchase;
    engine::Ref<WatchAdsTrackingEventHandler> watchAds;
};

// HOST/v3/l/GAME_ID/uuid/<letter>/<value>, or empty without an install id.
std::string EventUrl(const char* letter, const std::string& value) {
    std::string uuid = UUIDLoader::tryGetUUID();
    // The empty result is a signal: sendEvent() logs it and sends nothing.
    if (uuid.empty())
        return {};
    std::string target = HttpsClient::resolve(MorvaneHttpConfig::GET_REQ_LOG);
    target = HttpsClient::addResource(target, Config::GAME_ID());
    target = HttpsClient::addResource(target, uuid);
    target = HttpsClient::addResource(target, letter);
    return HttpsClient::addResource(target, value);
}

} // namespace

void MorvaneTracker::triggerInAppPurchase(const std::string& code) {
    type = TrackerEventType::IN_APP_PURCHASE;
    inappCode = code;
    trigger();
}

void MorvaneTracker::triggerSeeAdsInterstitial() {
    type = TrackerEventType::SEE_ADS_INTERSTITIAL;
    trigger();
}

void MorvaneTracker::triggerSeeAdsReward() {
    type = TrackerEventType::SEE_ADS_REWARD;
    trigger();
}

void MorvaneTracker::trigger() {
    if (!UUIDLoader::hasUUID()) {
        Logger::warning("Can NOT trigger Event. UUID is NOT exist");
        return;
    }
    TrackingEventBridge::triggerTrackingEvent(*this);
}

std::array<ITrackingEventListener*, 2> TrackingEventBridge::handlers() {
    // Before a bridge has woken there is no slot; two nulls let the caller unpack the pair and
    // test each one.
    const BridgeHandlers* slot = FindRunState<BridgeHandlers>();
    if (!slot)
        return {nullptr, nullptr};
    return {slot->purchase.get(), slot->watchAds.get()};
}

void TrackingEventBridge::Awake() {
    // The slot is shared, so a later bridge overwrites both handlers and takes over from the
    // earlier one.
    BridgeHandlers* slot = RunState<BridgeHandlers>();
    slot->purchase = gameObject()->AddComponent<InAppPurchaseTrackingEventHandler>();
    slot->watchAds = gameObject()->AddComponent<WatchAdsTrackingEventHandler>();
}

void TrackingEventBridge::triggerTrackingEvent(const MorvaneTracker& tracker) {
    auto [purchase, watchAds] = handlers();
    switch (tracker.type) {
    case TrackerEventType::IN_APP_PURCHASE:
        if (purchase)
            purchase->onTriggerTrackingEvent(tracker.inappCode);
        break;
    case TrackerEventType::SEE_ADS_INTERSTITIAL:
        if (watchAds)
            watchAds->onTriggerTrackingEvent("i");
        break;
    case TrackerEventType::SEE_ADS_REWARD:
        if (watchAds)
            watchAds->onTriggerTrackingEvent("r");
        break;
    }
}

std::string InAppPurchaseTrackingEventHandler::getUrl() const {
    return EventUrl(MorvaneHttpConfig::REQ_RESOURCE_PAYMENT, code);
}

void TrackingEventHandler::sendEvent(const std::string& target, const char* eventName) {
    if (target.empty()) {
        Logger::error(std::string("Can NOT send ") + eventName + " event. UUID is NOT exist.");
        return;
    }
    // startGETRoutine() is given no address, so url has to be set before it.
    url = target;
    startGETRoutine(false);
}

void InAppPurchaseTrackingEventHandler::onTriggerTrackingEvent(const std::string& arg) {
    // Stored first because getUrl() reads the member, not the argument.
    code = arg;
    sendEvent(getUrl(), "in-app purchase");
}

std::string WatchAdsTrackingEventHandler::getUrl() const {
    return EventUrl(MorvaneHttpConfig::REQ_RESOURCE_AD, adType);
}

void WatchAdsTrackingEventHandler::onTriggerTrackingEvent(const std::string& arg) {
    // The letter, "i" or "r", becomes the last part of the path that getUrl() builds.
    adType = arg;
    sendEvent(getUrl(), "watchAds");
}

} // namespace Morvane
