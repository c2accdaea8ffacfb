/*
 * Checks that ServerTime turns a zone name or a fixed offset into local time text and refuses
 * spellings it cannot place. FromZone does the parsing and reports a refusal through its result
 * and the error text; format then renders a UTC instant in that zone.
 */
#include "server/ServerTime.h"

#include <gtest/gtest.h>

namespace {

using server::ServerTime;

std::chrono::system_clock::time_point At(std::int64_t unix) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(unix));
}

TEST(ServerTimeTest, FormatsInTheZone) {
    struct Case {
        const char* zone;
        std::int64_t unix;
        const char* text;
    };
    // Offsets count east of UTC as positive: "-0530" takes 06:07:08 back to 00:37:08, and "GMT-7"
    // crosses midnight into March 4.
    const Case cases[] = {
        {"UTC", 1709618828, "03/05/2024 06:07:08"},
        {"", 0, "01/01/1970 00:00:00"},
        {"Asia/Seoul", 1709618828, "03/05/2024 15:07:08"},
        {"+09:00", 1709618828, "03/05/2024 15:07:08"},
        {"UTC+9", 1709618828, "03/05/2024 15:07:08"},
        {"-0530", 1709618828, "03/05/2024 00:37:08"},
        {"GMT-7", 1709618828, "03/04/2024 23:07:08"},
        // New York: standard time in January, daylight saving time in July.
        {"America/New_York", 1704110400, "01/01/2024 07:00:00"},
        {"America/New_York", 1719835200, "07/01/2024 08:00:00"},
        {"UTC", 1709251199, "02/29/2024 23:59:59"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto time = ServerTime::FromZone(c.zone, &error);
        ASSERT_TRUE(time) << c.zone << ": " << error;
        EXPECT_EQ(time->format(At(c.unix)), c.text) << c.zone;
    }
}

TEST(ServerTimeTest, RefusesUnknownZones) {
    // Offsets fail on hours or minutes out of range, on missing digits and on a three-digit form;
    // a bare city name is no zone either.
    for (const char* zone : {"Mars/Olympus", "+19:00", "+9:75", "UTC+", "+123", "seoul"}) {
        std::string error;
        EXPECT_FALSE(ServerTime::FromZone(zone, &error)) << zone;
        if (std::string(zone) == "Mars/Olympus") {
            EXPECT_FALSE(error.empty());
        }
    }
}

} // namespace
