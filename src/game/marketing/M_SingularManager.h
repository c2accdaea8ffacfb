#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/L_Singletone.h"
#include "services/attribution/AttributionService.h"

// The thin scene-singleton wrapper around the attribution service: events with attributes,
// the custom user id, the deep-link handler and the purchase report.
class M_SingularManager : public L_Singletone<M_SingularManager> {
public:
    // Set in the scene: register as the service's deep-link handler when the manager starts.
    bool isUseDeepLink = false;

    void SendEvent(const std::string& eventName);
    // Attributes in the order they were added.
    void SendEventWithData(const nlohmann::ordered_json& attributes, const std::string& eventName);
    void SetCustomUserId(const std::string& userId);
    // A completed purchase, without extra attributes and not as a restored one.
    void SendInAppPurchase(const attribution::PurchaseProduct& product, bool fakeProduct);
    // The deep-link handler; the game has no use for the link.
    void OnSingularLinkResolved(const attribution::LinkParams& linkParams);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool isLinkHandler_ = false;
};
