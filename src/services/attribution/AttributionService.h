#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace attribution {

// A completed real-money purchase as the purchase report takes it.
struct PurchaseProduct {
    std::string productId;
    std::string transactionId;
    std::string receipt;
    double price = 0;
    std::string currency;
};

// What a resolved deep link gives its handler.
struct LinkParams {
    std::string url;
    std::string deeplink;    // the "deeplink" query value, or the link itself without one
    std::string passthrough; // the "passthrough" query value
    bool isDeferred = false;
    std::map<std::string, std::string> urlParameters;
};

// One line of the event log, read back.
struct LoggedRecord {
    std::string kind; // "event", "purchase" or "customUserId"
    std::string name; // the event name (events), the product id (purchases), the id (customUserId)
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object(); // in the order sent
    std::string customUserId;   // the custom user id in force when it was recorded
    nlohmann::ordered_json raw; // the whole line
};

// The attribution service of this machine: it sends nothing anywhere. Every event, with its
// attributes in the order given, is appended as one JSON line to a log in the persistent data
// folder, where tests and tools read it back. Writes are on disk when the call returns.
//
// One instance per engine Driver (`AttributionService::Current()`); its calls come from the
// main thread, the file writes are locked all the same.
class AttributionService {
public:
    static constexpr const char* kLogFileName = "attribution-events.jsonl";

    // Logs under the current persistent data folder (looked up at each write, so a folder
    // set after the service was created is followed).
    AttributionService() = default;
    // Logs to this file.
    explicit AttributionService(std::filesystem::path logFile);

    static AttributionService& Current();

    // False, with an error line, when the event was refused (an empty name, attributes that
    // are not an object) or could not be written.
    bool Event(const std::string& name);
    bool EventWithArgs(const std::string& name, const nlohmann::ordered_json& attributes);
    // Attached to every later record; an empty id clears it.
    void SetCustomUserId(const std::string& userId);
    const std::string& customUserId() const { return customUserId_; }
    bool InAppPurchase(const PurchaseProduct& product, const nlohmann::ordered_json& attributes,
                       bool isRestored);

    // The deep-link handler (null removes it). ResolveLink hands a link the app was opened
    // with to the handler on the main thread, in the next frame.
    using LinkHandler = std::function<void(const LinkParams&)>;
    void SetSingularLinkHandler(LinkHandler handler) { linkHandler_ = std::move(handler); }
    bool HasLinkHandler() const { return static_cast<bool>(linkHandler_); }
    void ResolveLink(const std::string& url);
    static LinkParams ParseLink(const std::string& url);

    std::filesystem::path LogPath() const;
    // Every well-formed line of the log, oldest first; a damaged line is skipped with a
    // warning (a write cut short by a crash loses that record only).
    std::vector<LoggedRecord> ReadLog() const;
    static std::vector<LoggedRecord> ReadLog(const std::filesystem::path& logFile);

private:
    bool Append(nlohmann::ordered_json record);

    std::optional<std::filesystem::path> logFile_;
    std::string customUserId_;
    LinkHandler linkHandler_;
    mutable std::mutex mutex_;
};

} // namespace attribution
