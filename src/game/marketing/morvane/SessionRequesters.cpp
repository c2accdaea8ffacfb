/*
 * Builds the addresses of the three start-up requests and takes in their answers. The ids live in
 * one per-run record: UUIDLoader fills it from the preferences or from the install answer, and the
 * access and referrer addresses read the id from there, so it must be in place before either is
 * built. Each loader stores what it received first and calls its callback afterwards, which lets
 * the callback start the next request at once.
 */
#include "game/marketing/morvane/SessionRequesters.h"

#include "engine/services/Preferences.h"
#include "game/core/RunState.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/Parameter.h"
#include "game/marketing/morvane/PromotionData.h"

namespace Morvane {

namespace {

struct DeviceIds {
    std::string uuid;
    std::string advertisingId;
    bool isTrackingEnabled = false;
};

// Gives the run's own record, or one static record when there is no run state, so callers can hold
// a reference without a null check. Values written to the static record are not carried over into
// a run.
DeviceIds& Ids() {
    static DeviceIds outsideADriver;
    DeviceIds* ids = RunState<DeviceIds>();
    return ids ? *ids : outsideADriver;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

const std::string& UUIDLoader::uuid() {
    return Ids().uuid;
}

const std::string& UUIDLoader::advertisingId() {
    return Ids().advertisingId;
}

bool UUIDLoader::isTrackingEnabled() {
    return Ids().isTrackingEnabled;
}

void UUIDLoader::SetAdvertisingResult(std::string id, bool trackingEnabled) {
    Ids().advertisingId = std::move(id);
    Ids().isTrackingEnabled = trackingEnabled;
}

bool UUIDLoader::IsValidUuid(std::string_view text) {
    if (text.empty() || text.size() > 64)
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

// Checks the 8-4-4-4-12 layout: 36 characters, dashes at positions 8, 13, 18 and 23, and hex
// digits of either case elsewhere. It is stricter than IsValidUuid, which accepts a text such as
// "abc_1".
bool UUIDLoader::IsUuidForm(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !IsHex(text[i]))
            return false;
    }
    return true;
}

// A stored id that could not have come from the service counts as none.
bool UUIDLoader::hasUUID() {
    return engine::Preferences::HasKey(PREF_UUID) &&
           IsValidUuid(engine::Preferences::GetString(PREF_UUID));
}

std::string UUIDLoader::tryGetUUID() {
    return hasUUID() ? engine::Preferences::GetString(PREF_UUID) : std::string();
}

void UUIDLoader::setUUID() {
    // Without a usable stored id the run's value is left as it was.
    if (hasUUID())
        Ids().uuid = engine::Preferences::GetString(PREF_UUID);
}

void UUIDLoader::saveUUID() {
    engine::Preferences::SetString(PREF_UUID, Ids().uuid);
    engine::Preferences::Save();
}

// The order of the segments is the address itself: game id, install resource, platform, region,
// advertising id. The last one is filled in even when tracking is off, so the path keeps its
// length.
std::string UUIDLoader::getUrl() const {
    std::string target = resolve(MorvaneHttpConfig::GET_REQ_LOG);
    target = addResource(target, Config::GAME_ID());
    target = addResource(target, MorvaneHttpConfig::REQ_RESOURCE_INSTALL);
    target = addResource(target, Util::getPlatform());
    target = addResource(target, Util::getRegion());
    const std::string& id = advertisingId();
    bool sendId = isTrackingEnabled() && IsUuidForm(id);
    return addResource(target, sendId ? id : std::string(VALUE_DEFAULT_ADVERTISING_ID));
}

void UUIDLoader::request(std::function<void(bool)> onReceiveUUID) {
    // Kept before the request is sent, so the answer finds it. A second request replaces the
    // callback of the first.
    onGETResponse = std::move(onReceiveUUID);
    sendGETRequestAsync();
}

void UUIDLoader::sendGETRequestAsync() {
    sendGETRequest(getUrl(), true);
}

void UUIDLoader::onGetUrl(const std::string& target) {
    sendGETRequest(target, true);
}

void UUIDLoader::onGETResponseSuccess(const nlohmann::json& json) {
    std::string received = PromotionData::TextOf(json, "uuid");
    if (!IsValidUuid(received)) {
        // An empty id fails without a log line; only a text with unusable characters or length is
        // logged. Both end as a failed install and leave the stored id untouched.
        if (!received.empty())
            Logger::error("The install answer's uuid is not usable.");
        onGETResponseFail();
        return;
    }
    // Must come before saveUUID, which writes the run's value, and before the callback, which goes
    // on to build the access address from it.
    Ids().uuid = received;
    saveUUID();
    if (onGETResponse)
        onGETResponse(true);
}

std::string AccessDataLoader::getUrl() const {
    std::string target = resolve(MorvaneHttpConfig::GET_REQ_LOG);
    target = addResource(target, Config::GAME_ID());
    target = addResource(target, UUIDLoader::uuid());
    return addResource(target, MorvaneHttpConfig::REQ_RESOURCE_ACCESS);
}

void AccessDataLoader::request(std::function<void(bool)> onReceive) {
    onReceiveAccess = std::move(onReceive);
    sendGETRequest(getUrl(), true);
}

void AccessDataLoader::onGETResponseSuccess(const nlohmann::json& json) {
    // Stored before the callback runs, because the callback's argument is worked out from this
    // data.
    PromotionData::setData(json);
    if (onReceiveAccess)
        onReceiveAccess(!PromotionData::isPromotionDataNull());
}

void AccessDataLoader::onGETResponseFail() {
    if (onReceiveAccess)
        onReceiveAccess(false);
}

void AndroidReferrerRequester::onNativeMessageReceive(const std::string& text) {
    // Kept before the callback, which may send the request at once, and getUrl reads the text from
    // here.
    message = text;
    if (onMessageReceive)
        onMessageReceive();
}

// Works byte by byte and leaves existing escapes alone, so nothing is encoded twice: "a b%20c%"
// becomes "a%20b%20c%25". '&' and '=' pass through unchanged.
std::string AndroidReferrerRequester::QuerySafe(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so bytes from 0x80 up give table indexes of 0 to 15 below; 0xC3 becomes "%C3".
        auto c = static_cast<unsigned char>(text[i]);
        // A '%' counts as an escape only with two hex digits after it; the length test comes
        // first, so a '%' near the end reads nothing past the text.
        bool escapeStart =
            c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
        // Drops out spaces, control bytes, non-ASCII bytes and '#', which would begin the fragment
        // and cut the query short.
        bool keep = c > 0x20 && c < 0x7f && c != '#' && (c != '%' || escapeStart);
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string AndroidReferrerRequester::getUrl() const {
    std::string target = resolve(MorvaneHttpConfig::GET_REQ_LOG);
    target = addResource(target, Config::GAME_ID());
    target = addResource(target, UUIDLoader::uuid());
    target = addResource(target, MorvaneHttpConfig::REQ_RESOURCE_REFERRER);
    return Parameter(target).addParamater("referrer", QuerySafe(message)).getUrl();
}

void AndroidReferrerRequester::request() {
    url = getUrl();
    startGETRoutine(false);
}

} // namespace Morvane
