#pragma once
// The privacy-policy requester: HOST/v3/privacyPolicy//?gameId=..&cc=..&version=.. . A
// successful answer goes to the pop-up's parseData before the callback hears true.
#include <functional>
#include <string>

#include "game/marketing/morvane/HttpsClient.h"

namespace Morvane {

namespace View {
class PrivacyPopup;
}

class TextLoader : public HttpsClient {
public:
    std::function<void(bool)> onReceieveText;
    engine::Ref<View::PrivacyPopup> privacyPopup;
    // The default policy texts of the two companies (template data).
    std::string morvaneDescription;
    std::string qyraDescription;

    std::string readDeafultDescription() const;
    void request(std::function<void(bool)> onReceive);
    std::string getUrl() const;

    void onGETResponseSuccess(const nlohmann::json& json) override;
    void onGETResponseFail() override;
};

} // namespace Morvane
