/*
 * Asks the server for the privacy policy and passes the outcome to one stored callback. request
 * keeps the callback and sends the address built by getUrl; the success or fail override later
 * runs that callback. With no pop-up linked, the answer's content goes nowhere, yet the callback
 * still hears true.
 */
#include "game/marketing/morvane/TextLoader.h"

#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/Parameter.h"
#include "game/marketing/morvane/PrivacyPopup.h"

namespace Morvane {

// Any company other than the one tested falls back to morvaneDescription.
std::string TextLoader::readDeafultDescription() const {
    return CrossPromotion::getCompany() == Company::QYRA ? qyraDescription : morvaneDescription;
}

std::string TextLoader::getUrl() const {
    std::string target = resolve(MorvaneHttpConfig::GET_REQ_V3);
    target = addResource(target, MorvaneHttpConfig::REQ_RESOURCE_PRIVACY_POLICY);
    target = addResource(target, MorvaneHttpConfig::SLASH);
    // Without a pop-up the version parameter is sent as 0.
    View::PrivacyPopup* popup = privacyPopup.get();
    return Parameter(target)
        .addParamater(MorvaneHttpConfig::RES_PARAM_GAME_ID, Config::GAME_ID())
        .addParamater(MorvaneHttpConfig::RES_PARAM_COUNTRY_CODE, Util::getRegion())
        .addParamater(MorvaneHttpConfig::RES_PARAM_PRIVACY_POLICY_VERSION,
                      popup ? popup->privacyPolicyVersion : 0)
        .getUrl();
}

void TextLoader::request(std::function<void(bool)> onReceive) {
    // Stored before sending, so an answer finds it in place; a second request replaces the first
    // one's callback.
    onReceieveText = std::move(onReceive);
    sendGETRequest(getUrl(), true);
}

void TextLoader::onGETResponseSuccess(const nlohmann::json& json) {
    if (View::PrivacyPopup* popup = privacyPopup.get())
        popup->parseData(json);
    if (onReceieveText)
        onReceieveText(true);
}

void TextLoader::onGETResponseFail() {
    if (onReceieveText)
        onReceieveText(false);
}

} // namespace Morvane
