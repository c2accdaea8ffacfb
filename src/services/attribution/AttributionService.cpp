/*
 * Records app events, purchases and user id changes as JSON lines in a local file, reads that file
 * back, and turns deep links into parameters for a handler. The recording calls build an ordered
 * JSON record and pass it to Append, which adds the current custom user id and does the locked
 * write. Reading takes the same lock, then parses line by line and drops what does not fit. Links
 * take a separate path: they are parsed at once, and the result is posted to the driver's main
 * thread for the handler.
 */
#include "services/attribution/AttributionService.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/services/Application.h"

namespace attribution {
namespace {

// Gives 0 to 15 for a hexadecimal digit in either case. The -1 for other characters is how
// PercentDecode tells a real escape from a stray percent sign.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes query text: '+' becomes a space and "%2F" becomes 2 * 16 + 15 = 47, which is '/'. A '%'
// without two hexadecimal digits after it, as in "100%" or "%zz", is kept as it stands, so
// malformed input never fails.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits just used; the loop's own step passes the '%'.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

AttributionService::AttributionService(std::filesystem::path logFile)
    : logFile_(std::move(logFile)) {}

AttributionService& AttributionService::Current() {
    engine::Driver* driver = engine::Driver::Current();
    if (!driver)
        throw std::logic_error("AttributionService needs a current engine Driver");
    return driver->service<AttributionService>();
}

// A path given at construction wins; otherwise the folder is asked for again on each call.
std::filesystem::path AttributionService::LogPath() const {
    if (logFile_)
        return *logFile_;
    return engine::Application::persistentDataPath() / kLogFileName;
}

// Last step of the recording calls. It takes the record by value because it adds the user id to
// it, and returns false only when the file could not be written.
bool AttributionService::Append(nlohmann::ordered_json record) {
    if (!customUserId_.empty())
        record["customUserId"] = customUserId_;
    // One write of one whole line: a reader never sees half of it unless the machine stops.
    const std::string line =
        record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Held from finding the path to the flush, so lines from two threads cannot mix and ReadLog
    // does not read during a write.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::filesystem::path path = LogPath();
    std::error_code ec;
    // A failure to create the folder is not reported here: opening the file then fails too, and
    // the stream check below catches it.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    // Append mode keeps earlier records, and binary mode keeps the line end a single '\n' on every
    // platform.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line;
    out.flush();
    // One check covers a failed open, write or flush, since a stream that has failed stays failed.
    if (!out) {
        Debug::LogError("AttributionService: could not write " + path.string());
        return false;
    }
    return true;
}

bool AttributionService::Event(const std::string& name) {
    return EventWithArgs(name, nlohmann::ordered_json::object());
}

bool AttributionService::EventWithArgs(const std::string& name,
                                       const nlohmann::ordered_json& attributes) {
    if (name.empty()) {
        Debug::LogError("AttributionService: refused an event without a name");
        return false;
    }
    // Null counts as "no attributes" and is logged as an empty object; arrays, strings and numbers
    // are refused.
    if (!attributes.is_object() && !attributes.is_null()) {
        Debug::LogError("AttributionService: refused event " + name +
                        ": its attributes are not an object");
        return false;
    }
    nlohmann::ordered_json record;
    record["kind"] = "event";
    record["name"] = name;
    record["attributes"] = attributes.is_null() ? nlohmann::ordered_json::object() : attributes;
    return Append(std::move(record));
}

void AttributionService::SetCustomUserId(const std::string& userId) {
    // Set before the record is written, so the record of the change already carries the new id.
    // With an empty id, the record has an empty name and no customUserId field.
    customUserId_ = userId;
    nlohmann::ordered_json record;
    record["kind"] = "customUserId";
    record["name"] = userId;
    Append(std::move(record));
}

bool AttributionService::InAppPurchase(const PurchaseProduct& product,
                                       const nlohmann::ordered_json& attributes, bool isRestored) {
    if (product.productId.empty()) {
        Debug::LogError("AttributionService: refused a purchase without a product id");
        return false;
    }
    nlohmann::ordered_json record;
    record["kind"] = "purchase";
    record["name"] = product.productId;
    // Unlike EventWithArgs, attributes that are not an object are replaced by an empty one, so a
    // purchase is not lost over them.
    record["attributes"] = attributes.is_object() ? attributes : nlohmann::ordered_json::object();
    record["transactionId"] = product.transactionId;
    record["price"] = product.price;
    record["currency"] = product.currency;
    record["restored"] = isRestored;
    // The receipt proves the purchase to a store; it stays out of a plain-text log.
    record["hasReceipt"] = !product.receipt.empty();
    return Append(std::move(record));
}

LinkParams AttributionService::ParseLink(const std::string& url) {
    LinkParams params;
    params.url = url;
    std::string_view rest(url);
    if (auto hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    if (auto q = rest.find('?'); q != std::string_view::npos) {
        std::string_view query = rest.substr(q + 1);
        while (!query.empty()) {
            auto amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            // Moves past this pair before anything can skip it, so the loop always ends.
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            if (pair.empty())
                continue;
            auto eq = pair.find('=');
            // Decoding comes after the split at '&' and '=', so an escaped "%26" or "%3D" stays
            // part of its key or value.
            std::string key = PercentDecode(pair.substr(0, eq));
            std::string value =
                eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
            // When a key is repeated, the last value wins.
            params.urlParameters.insert_or_assign(std::move(key), std::move(value));
        }
    }
    auto deeplink = params.urlParameters.find("deeplink");
    params.deeplink = deeplink != params.urlParameters.end() ? deeplink->second : url;
    if (auto pass = params.urlParameters.find("passthrough"); pass != params.urlParameters.end())
        params.passthrough = pass->second;
    return params;
}

void AttributionService::ResolveLink(const std::string& url) {
    engine::Driver* driver = engine::Driver::Current();
    if (!driver)
        return;
    LinkParams params = ParseLink(url);
    // The parsed parameters are copied into the task, while the handler is looked up when the task
    // runs. A handler set or removed in between therefore takes effect.
    driver->PostToMainThread([this, params] {
        if (linkHandler_)
            linkHandler_(params);
    });
}

std::vector<LoggedRecord> AttributionService::ReadLog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ReadLog(LogPath());
}

// Takes no lock itself; the member overload holds it around this call. A file that cannot be
// opened gives an empty list.
std::vector<LoggedRecord> AttributionService::ReadLog(const std::filesystem::path& logFile) {
    std::vector<LoggedRecord> records;
    std::ifstream in(logFile, std::ios::binary);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Empty lines are counted too, so the number in the warning matches the line in the file.
        ++lineNumber;
        if (line.empty())
            continue;
        // Parsing with exceptions turned off gives a discarded value for bad JSON. Only a string
        // "kind" is required; other fields that are absent or of the wrong type keep their
        // defaults.
        nlohmann::ordered_json raw = nlohmann::ordered_json::parse(line, nullptr, false);
        if (raw.is_discarded() || !raw.is_object() || !raw.contains("kind") ||
            !raw["kind"].is_string()) {
            Debug::LogWarning("AttributionService: skipped damaged line " +
                              std::to_string(lineNumber) + " of " + logFile.string());
            continue;
        }
        LoggedRecord record;
        record.kind = raw["kind"].get<std::string>();
        if (raw.contains("name") && raw["name"].is_string())
            record.name = raw["name"].get<std::string>();
        if (raw.contains("attributes") && raw["attributes"].is_object())
            record.attributes = raw["attributes"];
        if (raw.contains("customUserId") && raw["customUserId"].is_string())
            record.customUserId = raw["customUserId"].get<std::string>();
        // Moved last, because the fields above are read from it.
        record.raw = std::move(raw);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace attribution
