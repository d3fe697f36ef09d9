#include "platform/device/date_time.h"

#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The daily reward's round trip: stamp a time as text, read it back later, count whole days.
TEST(DateTimeTest, StampReadBackAndCountDays) {
    const DateTime claimed{2026, 12, 23, 9, 5, 7};
    const std::string stored = formatDateTime(claimed);
    EXPECT_EQ(stored, "12/23/2026 09:05:07");

    const Result<DateTime> read = parseDateTime(stored);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), claimed);

    const DateTime nextStart{2026, 12, 24, 9, 5, 7};
    EXPECT_EQ(wholeDaysBetween(read.value(), nextStart), 1);
}

TEST(DateTimeTest, FormatParseRoundTrip) {
    const DateTime cases[] = {
        {1, 1, 1, 0, 0, 0},        {2024, 2, 29, 23, 59, 59},  {2026, 1, 5, 9, 5, 7},
        {2026, 10, 31, 12, 30, 0}, {9999, 12, 31, 23, 59, 59},
    };
    for (const DateTime& time : cases) {
        const std::string text = formatDateTime(time);
        const Result<DateTime> read = parseDateTime(text);
        ASSERT_TRUE(read.ok()) << text << ": " << read.error();
        EXPECT_EQ(read.value(), time) << text;
    }
}

TEST(DateTimeTest, ParserAcceptsUnpaddedFields) {
    const Result<DateTime> read = parseDateTime("1/5/2026 9:5:7");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), (DateTime{2026, 1, 5, 9, 5, 7}));
}

TEST(DateTimeTest, ParserRejectsBadTexts) {
    const std::string cases[] = {
        "",
        "garbage",
        "12/23/2026",                              // no time
        "12/23/2026 09:05",                        // no seconds
        "12-23-2026 09:05:07",                     // wrong separators
        "12/23/26 09:05:07",                       // two-digit year
        "12/23/20260 09:05:07",                    // five-digit year
        "123/1/2026 09:05:07",                     // three-digit month
        "-1/5/2026 09:05:07",                      // sign
        " 12/23/2026 09:05:07",                    // leading space
        "12/23/2026  09:05:07",                    // two spaces
        "12/23/2026 09:05:07 PM",                  // 12-hour suffix
        "12/23/2026 09:05:07x",                    // trailing junk
        std::string("12/23/2026 09:05:07\0", 20),  // trailing NUL
        "00/10/2026 00:00:00",                     // month 0
        "13/01/2026 00:00:00",                     // month 13
        "04/31/2026 00:00:00",                     // April has 30 days
        "02/29/2025 00:00:00",                     // not a leap year
        "02/29/1900 00:00:00",                     // century, not a leap year
        "01/00/2026 00:00:00",                     // day 0
        "01/01/0000 00:00:00",                     // year 0
        "12/23/2026 24:00:00",                     // hour 24
        "12/23/2026 23:60:00",                     // minute 60
        "12/23/2026 23:59:60",                     // second 60
    };
    for (const std::string& text : cases) {
        const Result<DateTime> read = parseDateTime(text);
        EXPECT_FALSE(read.ok()) << "accepted \"" << text << "\"";
    }
}

TEST(DateTimeTest, DifferencesAndAdding) {
    struct Case {
        DateTime from;
        DateTime to;
        std::int64_t seconds;
        std::int64_t days;
    };
    const Case cases[] = {
        // 23 h later is no whole day yet; 24 h is one.
        {{2026, 3, 1, 10, 0, 0}, {2026, 3, 2, 9, 0, 0}, 23 * 3600, 0},
        {{2026, 3, 1, 10, 0, 0}, {2026, 3, 2, 9, 59, 59}, 86399, 0},
        {{2026, 3, 1, 10, 0, 0}, {2026, 3, 2, 10, 0, 0}, 86400, 1},
        // Across a month end in a leap year, and a year end.
        {{2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 2 * 86400, 2},
        {{2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 0}, 1, 0},
        // Backwards: truncated towards zero.
        {{2026, 3, 2, 11, 0, 0}, {2026, 3, 1, 10, 0, 0}, -25 * 3600, -1},
        {{2026, 1, 1, 0, 0, 0}, {2026, 1, 1, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatDateTime(c.from) + " -> " + formatDateTime(c.to));
        EXPECT_EQ(secondsBetween(c.from, c.to), c.seconds);
        EXPECT_EQ(wholeDaysBetween(c.from, c.to), c.days);
        EXPECT_EQ(addSeconds(c.from, c.seconds), c.to);
        EXPECT_EQ(addSeconds(c.to, -c.seconds), c.from);
    }
}

}  // namespace
}  // namespace engine
