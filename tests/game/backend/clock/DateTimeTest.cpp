/*
 * Pins down how DateTime reads, writes and calculates. Two readers are held against each other: a
 * strict one for the server's single form, and a lenient one for the several forms that stored
 * texts may have. Both report a refusal as an empty optional, while arithmetic never fails and
 * stops at the smallest or largest date instead.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/backend/clock/ClockTestSupport.h"
#include "game/backend/clock/DateTime.h"

namespace {

using devsvc::At;

TEST(DateTimeTest, TheServerFormReadsExactlyAndWritesBack) {
    const std::optional<DateTime> t = DateTime::ParseExact("03/05/2021 23:59:50");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Year(), 2021);
    EXPECT_EQ(t->Month(), 3);
    EXPECT_EQ(t->Day(), 5);
    EXPECT_EQ(t->Hour(), 23);
    EXPECT_EQ(t->Minute(), 59);
    EXPECT_EQ(t->Second(), 50);
    EXPECT_EQ(t->ToString(), "03/05/2021 23:59:50");
    EXPECT_EQ(DateTime::MinValue().ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::MaxValue().ToString(), "12/31/9999 23:59:59");
}

// Each text breaks one rule: missing leading zeros, missing seconds, a "T" separator, a leading
// space, a short year, or a part out of range. 02/30 shows that the day is checked against its
// month and not just against 31.
TEST(DateTimeTest, ExactReadingRefusesAnythingButTheServerForm) {
    for (const char* text :
         {"3/5/2021 23:59:50", "03/05/2021 23:59", "03/05/2021T23:59:50", " 03/05/2021 23:59:50",
          "03/05/21 23:59:50", "02/30/2021 10:00:00", "13/01/2021 10:00:00", "01/01/2021 24:00:00",
          "01/01/2021 10:60:00", "01/01/2021 10:00:60", "00/10/2021 10:00:00",
          "01/01/0000 10:00:00", "ab/cd/efgh ij:kl:mn", ""})
        EXPECT_FALSE(DateTime::ParseExact(text)) << text;
}

// Surrounding white space is accepted, but left-over words after a complete time are not. On the
// 12-hour clock 12:30 AM is 00:30 and 12:30 PM stays 12:30, while hour 13 with PM is refused.
TEST(DateTimeTest, GeneralReadingTakesTheStoredFormsAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    const Case cases[] = {
        {"03/05/2021 23:59:50", At(2021, 3, 5, 23, 59, 50)},
        {"  03/05/2021 23:59:50\n", At(2021, 3, 5, 23, 59, 50)},
        {"3/5/2021 9:05:07", At(2021, 3, 5, 9, 5, 7)},
        {"3/5/2021", At(2021, 3, 5)},
        {"3/5/2021 9:05", At(2021, 3, 5, 9, 5)},
        {"3/5/2021 12:30:00 AM", At(2021, 3, 5, 0, 30)},
        {"3/5/2021 12:30:00 PM", At(2021, 3, 5, 12, 30)},
        {"3/5/2021 1:30:00 pm", At(2021, 3, 5, 13, 30)},
        {"2021-03-05", At(2021, 3, 5)},
        {"2021-03-05 23:59:50", At(2021, 3, 5, 23, 59, 50)},
        {"2021-03-05T23:59:50.250", At(2021, 3, 5, 23, 59, 50, 250)},
        {"02/29/2024 00:00:00", At(2024, 2, 29)},
        {"02/29/2023 00:00:00", std::nullopt},
        {"3/5/2021 13:00:00 PM", std::nullopt},
        {"3/5/2021 25:00", std::nullopt},
        {"2021/03/05", std::nullopt},
        {"03-05-2021", std::nullopt},
        {"3/5/2021 9", std::nullopt},
        {"3/5/2021 9:05:07 tomorrow", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTime::Parse(c.text), c.expected) << c.text;
    // Callers that cannot handle a missing value get the smallest date, which compares as earlier
    // than any real one.
    EXPECT_EQ(DateTime::ParseOrLongAgo("not a time"), DateTime::MinValue());
}

TEST(DateTimeTest, ArithmeticCrossesDaysMonthsAndYearsAndStopsAtTheEnds) {
    EXPECT_EQ(At(2021, 3, 31, 23, 59, 59).AddSeconds(1), At(2021, 4, 1));
    EXPECT_EQ(At(2020, 12, 31, 23, 0).AddMinutes(90), At(2021, 1, 1, 0, 30));
    EXPECT_EQ(At(2024, 2, 28, 12).AddDays(1), At(2024, 2, 29, 12));
    EXPECT_EQ(At(2021, 3, 5).AddDays(-7), At(2021, 2, 26));
    // 0.0006 s is 0.6 ms, which rounds to 1 ms; cutting off the fraction would leave the time
    // unchanged.
    EXPECT_EQ(At(2021, 3, 5).AddSeconds(0.0006), At(2021, 3, 5, 0, 0, 0, 1)); // nearest ms
    EXPECT_EQ(At(2021, 3, 5, 23, 59, 59, 999).Date(), At(2021, 3, 5));
    EXPECT_EQ(At(2021, 3, 6) - At(2021, 3, 5, 23, 59, 50), DateTime::Milliseconds(10000));
    EXPECT_DOUBLE_EQ(TotalMinutes(At(2021, 3, 6) - At(2021, 3, 5)), 1440.0);

    // "A week before long ago" is still long ago, not a wrapped or broken value.
    EXPECT_EQ(DateTime::MinValue().AddDays(-7), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue());
    // So many seconds fit no 64-bit count of milliseconds, so the limit has to apply before the
    // value is turned into an integer.
    EXPECT_EQ(At(2021, 3, 5).AddSeconds(1e300), DateTime::MaxValue());
    EXPECT_LT(At(2021, 3, 5), At(2021, 3, 5, 0, 0, 0, 1));
}

} // namespace
