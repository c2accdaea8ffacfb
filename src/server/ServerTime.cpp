/*
 * Turns an instant into the date text the game reads, in a chosen time zone. FromZone tries the
 * UTC names first, then a fixed offset, then ICU's zone table; format later asks offsetSecondsAt
 * for the offset at that instant and prints the shifted time. Only ICU zones need a lookup per
 * call, since their offset changes with daylight saving.
 */
#include "server/ServerTime.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace server {

// Copies of a ServerTime share one of these, so the mutex has to sit beside the zone and not in
// the copy.
struct ServerTime::IcuZone {
    std::mutex mutex; // ICU zones are not promised to be safe for concurrent use
    std::unique_ptr<icu::TimeZone> zone;
};

namespace {

// "+09:00", "-0530", "+9", optionally after "UTC" or "GMT"; hours up to 18.
std::optional<int> ParseFixedOffset(std::string_view text) {
    if (text.size() >= 3 && (text.substr(0, 3) == "UTC" || text.substr(0, 3) == "GMT")) {
        text.remove_prefix(3);
    }
    if (text.empty() || (text[0] != '+' && text[0] != '-')) {
        return std::nullopt;
    }
    int sign = text[0] == '-' ? -1 : 1;
    text.remove_prefix(1);
    std::string digits;
    bool colon = false;
    for (char c : text) {
        if (c == ':' && !colon && (digits.size() == 1 || digits.size() == 2)) {
            colon = true;
            // A single hour digit is padded so that the length tells the form: "9:30" becomes
            // "0930", four digits, while "930" without a colon has three and is refused.
            digits.insert(0, digits.size() == 1 ? "0" : "");
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else {
            return std::nullopt;
        }
    }
    int hours = 0;
    int minutes = 0;
    // Hours alone are accepted only without a colon, so "+9" works and "+9:" does not.
    if (!colon && digits.size() <= 2 && !digits.empty()) {
        hours = std::stoi(digits);
    } else if (digits.size() == 4) {
        hours = std::stoi(digits.substr(0, 2));
        minutes = std::stoi(digits.substr(2));
    } else {
        return std::nullopt;
    }
    if (hours > 18 || minutes > 59 || (hours == 18 && minutes > 0)) {
        return std::nullopt;
    }
    // The sign covers the minutes too: "-0530" gives -(5 * 3600 + 30 * 60) = -19800.
    return sign * (hours * 3600 + minutes * 60);
}

} // namespace

std::optional<ServerTime> ServerTime::FromZone(std::string_view zone, std::string* error) {
    ServerTime time;
    time.name_ = std::string(zone);
    if (zone.empty() || zone == "UTC" || zone == "GMT" || zone == "Z") {
        time.name_ = zone.empty() ? "UTC" : std::string(zone);
        return time;
    }
    if (auto offset = ParseFixedOffset(zone)) {
        time.fixedOffset_ = *offset;
        return time;
    }
    auto icuZone = std::make_shared<IcuZone>();
    icuZone->zone.reset(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(std::string(zone))));
    icu::UnicodeString id;
    // ICU answers an unknown name with a placeholder zone instead of null, so the ID has to be
    // compared as well.
    if (!icuZone->zone || icuZone->zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
        if (error != nullptr) {
            *error = "unknown time zone \"" + std::string(zone) + "\"";
        }
        return std::nullopt;
    }
    time.zone_ = std::move(icuZone);
    return time;
}

int ServerTime::offsetSecondsAt(std::chrono::system_clock::time_point when) const {
    if (!zone_) {
        return fixedOffset_;
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    std::lock_guard lock(zone_->mutex);
    // The false says that the time is given in UTC, not local time. ICU reports milliseconds: a
    // raw -18000000 with a daylight part of 3600000 gives -14400 seconds.
    zone_->zone->getOffset(static_cast<UDate>(ms.count()), false, raw, dst, status);
    if (U_FAILURE(status)) {
        return 0;
    }
    return (raw + dst) / 1000;
}

std::string ServerTime::FormatUtcWithOffset(std::chrono::system_clock::time_point when,
                                            int offsetSeconds) {
    // Rounding down keeps times before 1970 right: half a second before the epoch is second -1,
    // not 0.
    auto seconds = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
    std::time_t local = static_cast<std::time_t>(seconds + offsetSeconds);
    std::tm parts{};
    // The offset is already added, so the UTC conversion yields local fields and the machine's own
    // zone plays no part. Second 0 with offset 32400 prints "01/01/1970 09:00:00".
    gmtime_r(&local, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string ServerTime::format(std::chrono::system_clock::time_point when) const {
    return FormatUtcWithOffset(when, offsetSecondsAt(when));
}

} // namespace server
