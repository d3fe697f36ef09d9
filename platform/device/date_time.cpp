/*
 * Converts calendar date-times to and from text and does arithmetic on them through a single count
 * of seconds from 1970-01-01. Differences subtract two such counts; adding seconds goes to the
 * count and back, through daysFromCivil and its inverse civilFromDays. Each day counts as exactly
 * 86400 seconds, with no time zone involved. Range checks happen only in isValid, which
 * parseDateTime applies; the arithmetic takes its fields as given.
 */
#include "platform/device/date_time.h"

#include <fmt/format.h>

namespace engine {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must already be 1..12.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Day count relative to 1970-01-01 in the proleptic Gregorian calendar, and its inverse.
// Both from H. Hinnant, "chrono-Compatible Low-Level Date Algorithms" (days_from_civil and
// civil_from_days): eras of 400 years keep the arithmetic exact for any year.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years run from March here, which puts the leap day last: 2024-02-29 belongs to year 2023.
    y -= m <= 2 ? 1 : 0;
    // Shifting negative years makes the division round down: year -1 lands in era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // March becomes month 0 and February 11; April 1 gives (153 * 1 + 2) / 5 = 31 days after March
    // 1.
    const std::int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t z, DateTime& out) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460 becomes 1459 and stays in year 3,
    // where a plain division would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February return to the following calendar year, undoing the shift in
    // daysFromCivil.
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
}

std::int64_t toSeconds(const DateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
           t.second;
}

// Reads `minDigits`..`maxDigits` decimal digits at `pos`; false when there are fewer.
bool readNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& out) {
    // On failure `pos` and `out` may already have changed, so callers must stop at the first
    // false.
    int digits = 0;
    int value = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    out = value;
    return digits >= minDigits;
}

bool readChar(std::string_view text, std::size_t& pos, char expected) {
    if (pos < text.size() && text[pos] == expected) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

bool isValid(const DateTime& t) {
    // The month test must precede daysInMonth, which relies on it.
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

std::string formatDateTime(const DateTime& t) {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", t.month, t.day, t.year, t.hour,
                       t.minute, t.second);
}

Result<DateTime> parseDateTime(std::string_view text) {
    DateTime t;
    std::size_t pos = 0;
    // A maximum digit count stops "123/..." from reading as a month before the range check.
    const bool shaped = readNumber(text, pos, 1, 2, t.month) && readChar(text, pos, '/') &&
                        readNumber(text, pos, 1, 2, t.day) && readChar(text, pos, '/') &&
                        readNumber(text, pos, 4, 4, t.year) && readChar(text, pos, ' ') &&
                        readNumber(text, pos, 1, 2, t.hour) && readChar(text, pos, ':') &&
                        readNumber(text, pos, 1, 2, t.minute) && readChar(text, pos, ':') &&
                        readNumber(text, pos, 1, 2, t.second);
    // Text left after the seconds is refused too, even one trailing space.
    if (!shaped || pos != text.size()) {
        return Error{
            fmt::format("date-time \"{}\": expected month/day/year hour:minute:second", text)};
    }
    // 2/30/2024 has the right shape and is refused only here.
    if (!isValid(t)) {
        return Error{fmt::format("date-time \"{}\": a field is out of range", text)};
    }
    return t;
}

std::int64_t secondsBetween(const DateTime& from, const DateTime& to) {
    return toSeconds(to) - toSeconds(from);
}

std::int64_t wholeDaysBetween(const DateTime& from, const DateTime& to) {
    // 36 hours backwards gives -1, not -2.
    return secondsBetween(from, to) / kSecondsPerDay;  // C++ division truncates towards zero
}

DateTime addSeconds(const DateTime& time, std::int64_t seconds) {
    const std::int64_t total = toSeconds(time) + seconds;
    std::int64_t days = total / kSecondsPerDay;
    std::int64_t rest = total % kSecondsPerDay;
    // A remainder takes the sign of the total, so times before 1970 borrow a day: -1 becomes day
    // -1, second 86399, or 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    DateTime out;
    civilFromDays(days, out);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

}  // namespace engine
