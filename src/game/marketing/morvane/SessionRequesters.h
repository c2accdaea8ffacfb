#pragma once
// The start-up's three requesters: the install id, the access data and the install referrer.
#include <functional>
#include <string>
#include <string_view>

#include "game/marketing/morvane/HttpsClient.h"

namespace Morvane {

// The install id and the device's advertising result. The id is kept only when it is 1 to 64
// letters, digits, '-' or '_' (it becomes a path segment); the advertising id is sent only in
// UUID form and only while tracking is enabled, else the zero id goes.
class UUIDLoader : public HttpsClient {
public:
    static constexpr const char* PREF_UUID = "morvaneUUID";
    static constexpr const char* VALUE_DEFAULT_ADVERTISING_ID =
        "00000000-0000-0000-0000-000000000000";

    // The run's values (they belong to the current Driver).
    static const std::string& uuid();
    static const std::string& advertisingId();
    static bool isTrackingEnabled();
    // The privacy pop-up's device checks store their answer here.
    static void SetAdvertisingResult(std::string advertisingId, bool isTrackingEnabled);

    static bool hasUUID();
    static std::string tryGetUUID();
    static bool IsValidUuid(std::string_view text);
    static bool IsUuidForm(std::string_view text);

    void setUUID();
    void saveUUID();
    void request(std::function<void(bool)> onReceiveUUID);
    void sendGETRequestAsync();
    void onGetUrl(const std::string& target);
    std::string getUrl() const;

    void onGETResponseSuccess(const nlohmann::json& json) override;
};

// The access answer goes to PromotionData; it counts as a success only with a promotion.
class AccessDataLoader : public HttpsClient {
public:
    std::function<void(bool)> onReceiveAccess;

    void request(std::function<void(bool)> onReceive);
    std::string getUrl() const;

    void onGETResponseSuccess(const nlohmann::json& json) override;
    void onGETResponseFail() override;
};

// Sends the install referrer the platform handed over. Bytes a query cannot hold are
// percent-encoded; the rest goes as received.
class AndroidReferrerRequester : public HttpsClient {
public:
    std::function<void()> onMessageReceive;
    std::string message;

    void onNativeMessageReceive(const std::string& text);
    void request();
    std::string getUrl() const;

    static std::string QuerySafe(std::string_view text);
};

} // namespace Morvane
