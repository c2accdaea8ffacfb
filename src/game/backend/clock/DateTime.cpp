/*
 * Keeps a moment as milliseconds counted from midnight on 1 January of year 1, and uses the
 * std::chrono calendar to turn that count into dates and back. Text is read by ParseExact or by
 * the looser Reader forms, and both end in FromParts, which alone decides whether the fields make
 * a real date. Arithmetic passes through FromTicksClamped, so results stop at the ends of the
 * calendar and do not wrap. The field getters rely on the count never being negative.
 */
#include "game/backend/clock/DateTime.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using namespace std::chrono;

constexpr std::int64_t kMsPerSecond = 1000;
// Every day has the same length here: there are no leap seconds and no time zones.
constexpr std::int64_t kMsPerDay = 86400 * kMsPerSecond;

sys_days Epoch() {
    return sys_days{year{1} / January / 1};
}

// The division drops the time of day, so 86,399,999 is still 1 January of year 1 and 86,400,000 is
// the 2nd.
year_month_day CivilOf(std::int64_t ms) {
    return year_month_day{Epoch() + days{ms / kMsPerDay}};
}

// A cursor over the text with the small readers the two date forms need.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no digit, blank or separator, so the loops below stop there
    // without a bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    bool Take(char c) {
        if (Peek() != c)
            return false;
        ++pos_;
        return true;
    }
    // minDigits..maxDigits decimal digits.
    bool Number(int minDigits, int maxDigits, int& out) {
        int n = 0, value = 0;
        // Stops after maxDigits and leaves further digits unread for the next step to refuse: with
        // a limit of 2, "123" gives 12 and the cursor stands on the 3.
        while (n < maxDigits && std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (Peek() - '0');
            ++pos_;
            ++n;
        }
        out = value;
        return n >= minDigits;
    }
    // Up to 7 fraction digits (a tick's worth); the first three give the milliseconds.
    bool Fraction(int& millisecond) {
        int n = 0, value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            // Later digits are read but cut, not rounded: "1239" gives 123. An eighth digit fails
            // the text.
            if (n < 3)
                value = value * 10 + (Peek() - '0');
            ++pos_;
            if (++n > 7)
                return false;
        }
        // Short fractions are scaled up, so "5" means 500 ms and "05" means 50 ms.
        for (int i = n; i < 3; ++i)
            value *= 10;
        millisecond = value;
        return n > 0;
    }
    int SkipBlanks() {
        int n = 0;
        while (Peek() == ' ' || Peek() == '\t') {
            ++pos_;
            ++n;
        }
        return n;
    }
    // Case-insensitive "AM" or "PM": 0 none, 1 AM, 2 PM.
    int Meridiem() {
        if (pos_ + 2 > text_.size())
            return 0;
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
        const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_ + 1])));
        // Nothing is consumed on a mismatch, so other trailing text stays in place and fails the
        // end check in Parse.
        if (m != 'M' || (a != 'A' && a != 'P'))
            return 0;
        pos_ += 2;
        return a == 'A' ? 1 : 2;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The defaults give midnight when a text holds only a date.
struct Parts {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// " H:mm[:ss[.fff]][ AM|PM]" after the date; `hour` etc. are filled in.
bool ReadTime(Reader& r, Parts& p) {
    if (!r.Number(1, 2, p.hour) || !r.Take(':') || !r.Number(1, 2, p.minute))
        return false;
    if (r.Take(':')) {
        if (!r.Number(1, 2, p.second))
            return false;
        if (r.Take('.') && !r.Fraction(p.millisecond))
            return false;
    }
    const int blanks = r.SkipBlanks();
    // AM or PM is looked for only after a blank. In "1:00PM" the letters stay unread and Parse
    // refuses the text.
    if (blanks > 0) {
        const int meridiem = r.Meridiem();
        if (meridiem != 0) {
            if (p.hour < 1 || p.hour > 12)
                return false;
            // The remainder turns 12 into 0 first, so 12 AM is hour 0, 12 PM is 12 and 1 PM is 13.
            // Without a marker the hour is left as read, and FromParts checks its range.
            p.hour = (p.hour % 12) + (meridiem == 2 ? 12 : 0);
        }
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace

DateTime DateTime::MaxValue() {
    const std::int64_t lastDay = (sys_days{year{9999} / December / 31} - Epoch()).count();
    // The start of the day after the last one, less a millisecond: 9999-12-31 23:59:59.999.
    return DateTime((lastDay + 1) * kMsPerDay - 1);
}

DateTime DateTime::FromTicksClamped(std::int64_t ms) {
    if (ms <= 0)
        return DateTime();
    const DateTime max = MaxValue();
    return ms >= max.ms_ ? max : DateTime(ms);
}

std::optional<DateTime> DateTime::FromParts(int y, int mo, int d, int h, int mi, int s, int ms) {
    // Plain ranges come first, so only small values reach the chrono types. The ok() test below
    // then catches days a month lacks, such as 31 April or 29 February in a common year.
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31)
        return std::nullopt;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                             day{static_cast<unsigned>(d)}};
    if (!ymd.ok())
        return std::nullopt;
    const std::int64_t dayIndex = (sys_days{ymd} - Epoch()).count();
    return DateTime(dayIndex * kMsPerDay + ((h * 60 + mi) * 60 + s) * kMsPerSecond + ms);
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    static constexpr std::string_view kShape = "00/00/0000 00:00:00";
    // The length must match before anything else, because the shape loop and the fixed offsets in
    // `num` index the text directly.
    if (text.size() != kShape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        // A '0' in the shape stands for any digit, and every other character must match itself.
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i])
            return std::nullopt;
    }
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    return FromParts(num(6, 4), num(0, 2), num(3, 2), num(11, 2), num(14, 2), num(17, 2));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    text = Trim(text);
    if (auto exact = ParseExact(text))
        return exact;
    Reader r(text);
    Parts p;
    int first = 0;
    if (!r.Number(1, 4, first))
        return std::nullopt;
    // The first separator picks the form: '/' makes the first number a month, '-' makes it a year.
    // "2024/1/2" therefore fails, as its last part is not a four-digit year.
    if (r.Take('/')) {
        // M/d/yyyy
        p.month = first;
        if (!r.Number(1, 2, p.day) || !r.Take('/') || !r.Number(4, 4, p.year))
            return std::nullopt;
        if (!r.AtEnd()) {
            if (r.SkipBlanks() == 0 || !ReadTime(r, p))
                return std::nullopt;
        }
    } else if (r.Take('-')) {
        // yyyy-MM-dd
        p.year = first;
        // The lower limit demands a full four-digit year, so "24-01-02" is refused and not read as
        // year 24.
        if (first < 1000 || !r.Number(1, 2, p.month) || !r.Take('-') || !r.Number(1, 2, p.day))
            return std::nullopt;
        if (!r.AtEnd()) {
            if ((!r.Take('T') && r.SkipBlanks() == 0) || !ReadTime(r, p))
                return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // Anything left over fails the whole text, so a valid beginning is not enough.
    if (!r.AtEnd())
        return std::nullopt;
    return FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond);
}

// Unreadable text becomes the earliest moment, so callers get a usable value but cannot tell it
// from a real one. Use Parse where that matters.
DateTime DateTime::ParseOrLongAgo(std::string_view text) {
    return Parse(text).value_or(MinValue());
}

int DateTime::Year() const {
    return static_cast<int>(CivilOf(ms_).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CivilOf(ms_).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(CivilOf(ms_).day()));
}
// The remainder strips whole days, then the division counts hours. Minute and Second work the same
// way with the next smaller unit.
int DateTime::Hour() const {
    return static_cast<int>(ms_ % kMsPerDay / (3600 * kMsPerSecond));
}
int DateTime::Minute() const {
    return static_cast<int>(ms_ % (3600 * kMsPerSecond) / 60000);
}
int DateTime::Second() const {
    return static_cast<int>(ms_ % 60000 / kMsPerSecond);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ms_ % kMsPerSecond);
}

DateTime DateTime::Date() const {
    return DateTime(ms_ - ms_ % kMsPerDay);
}

DateTime DateTime::AddMilliseconds(std::int64_t milliseconds) const {
    // Both operands lie far inside the 64-bit range for any real span; guard the rest.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 4;
    if (milliseconds > kLimit)
        return MaxValue();
    if (milliseconds < -kLimit)
        return MinValue();
    // The count stays below 3.2e14, so with the limits above this sum cannot overflow before it is
    // clamped.
    return FromTicksClamped(ms_ + milliseconds);
}

DateTime DateTime::AddSeconds(double seconds) const {
    // NaN would fail both comparisons below and reach the integer cast, so it is answered first
    // with the moment unchanged. Infinities are caught by the limits.
    if (std::isnan(seconds))
        return *this;
    const double ms = std::round(seconds * 1000.0);
    constexpr double kLimit = 1e17; // beyond the whole calendar either way
    if (ms >= kLimit)
        return MaxValue();
    if (ms <= -kLimit)
        return MinValue();
    return AddMilliseconds(static_cast<std::int64_t>(ms));
}

// Writes the shape ParseExact reads, so the text can be read back to the same second. Milliseconds
// are dropped.
std::string DateTime::ToString() const {
    const year_month_day ymd = CivilOf(ms_);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d",
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(ymd.year()), Hour(), Minute(), Second());
    return buf;
}
