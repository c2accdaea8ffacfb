/*
 * Forwards events, the user id and purchases to the current attribution service, and keeps a
 * deep-link handler registered there from Start to OnDestroy when isUseDeepLink is set.
 */
#include "game/marketing/M_SingularManager.h"

namespace {

attribution::AttributionService& Service() {
    return attribution::AttributionService::Current();
}

} // namespace

void M_SingularManager::Start() {
    if (!isUseDeepLink)
        return;
    engine::Ref<M_SingularManager> self = this;
    // The service keeps this handler beyond the call, so it holds a Ref and checks it before using
    // the manager.
    Service().SetSingularLinkHandler([self](const attribution::LinkParams& params) {
        if (M_SingularManager* manager = self.get())
            manager->OnSingularLinkResolved(params);
    });
    isLinkHandler_ = true;
}

void M_SingularManager::OnDestroy() {
    // Only a manager that registered clears the handler, so destroying one that did not leaves a
    // handler set by someone else in place.
    if (isLinkHandler_)
        Service().SetSingularLinkHandler(nullptr);
    isLinkHandler_ = false;
}

void M_SingularManager::SendEvent(const std::string& eventName) {
    Service().Event(eventName);
}

void M_SingularManager::SendEventWithData(const nlohmann::ordered_json& attributes,
                                          const std::string& eventName) {
    Service().EventWithArgs(eventName, attributes);
}

void M_SingularManager::SetCustomUserId(const std::string& userId) {
    Service().SetCustomUserId(userId);
}

void M_SingularManager::SendInAppPurchase(const attribution::PurchaseProduct& product,
                                          bool fakeProduct) {
    Service().InAppPurchase(product, nlohmann::ordered_json::object(), false);
}

void M_SingularManager::OnSingularLinkResolved(const attribution::LinkParams& linkParams) {}
