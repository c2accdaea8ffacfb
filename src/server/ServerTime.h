#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The server's clock as the game reads it: "MM/dd/yyyy HH:mm:ss" in the server's time zone,
// an IANA zone (daylight saving included) or a fixed offset from UTC.
class ServerTime {
public:
    // "UTC", "Asia/Seoul", "+09:00", "-0530", "+9", "UTC+9", "GMT-03:30". Nothing for a zone
    // that is not known (with `error` filled).
    static std::optional<ServerTime> FromZone(std::string_view zone, std::string* error = nullptr);

    std::string format(std::chrono::system_clock::time_point when) const;
    // Seconds east of UTC at that instant.
    int offsetSecondsAt(std::chrono::system_clock::time_point when) const;
    const std::string& zoneName() const { return name_; }

    static std::string FormatUtcWithOffset(std::chrono::system_clock::time_point when,
                                           int offsetSeconds);

private:
    struct IcuZone;
    std::string name_;
    int fixedOffset_ = 0;
    std::shared_ptr<IcuZone> zone_; // null for a fixed offset
};

} // namespace server
