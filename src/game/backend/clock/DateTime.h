#pragma once
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A calendar date and time of day without a time zone, to the millisecond, from
// 01/01/0001 00:00:00 to 12/31/9999 23:59:59.999. Arithmetic that would leave that range
// stops at its ends, so "long ago minus a week" is still long ago.
//
// Text form: the invariant "MM/dd/yyyy HH:mm:ss" (24-hour, zero-padded), the form the
// server's clock answers in and every stored time uses.
class DateTime {
public:
    using Milliseconds = std::chrono::milliseconds;

    // 01/01/0001 00:00:00, the earliest value; also what a time that cannot be read means.
    constexpr DateTime() = default;
    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();

    // Nothing when a part is out of its range (month 13, 30 February, hour 24, ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0, int millisecond = 0);

    // Exactly "MM/dd/yyyy HH:mm:ss": two-digit fields, four-digit year, nothing around it.
    static std::optional<DateTime> ParseExact(std::string_view text);
    // The general reading of a stored time: "M/d/yyyy", optionally followed by " H:mm",
    // " H:mm:ss" (with an optional fraction and " AM"/" PM"), or the ISO form
    // "yyyy-MM-dd[ HH:mm[:ss[.fff]]]" (also with "T"). Surrounding blanks are ignored.
    static std::optional<DateTime> Parse(std::string_view text);
    // Parse, or MinValue ("long ago") for a text that does not read.
    static DateTime ParseOrLongAgo(std::string_view text);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // The same day at 00:00:00.
    DateTime Date() const;

    DateTime AddMilliseconds(std::int64_t milliseconds) const;
    // Rounded to the nearest millisecond.
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
    DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }

    // "MM/dd/yyyy HH:mm:ss" (milliseconds are not written).
    std::string ToString() const;

    // Milliseconds since 01/01/0001 00:00:00.
    constexpr std::int64_t ticks() const { return ms_; }

    friend Milliseconds operator-(const DateTime& a, const DateTime& b) {
        return Milliseconds(a.ms_ - b.ms_);
    }
    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    constexpr explicit DateTime(std::int64_t ms) : ms_(ms) {}
    static DateTime FromTicksClamped(std::int64_t ms);

    std::int64_t ms_ = 0;
};

// Seconds as a double, for comparisons such as "more than 0 seconds" or "less than 1440
// minutes".
inline double TotalSeconds(DateTime::Milliseconds span) {
    return static_cast<double>(span.count()) / 1000.0;
}
inline double TotalMinutes(DateTime::Milliseconds span) {
    return TotalSeconds(span) / 60.0;
}
