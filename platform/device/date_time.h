// Local calendar date-times: the text form the daily reward stores, its parser, and the
// differences it compares. A date-time is a plain wall-clock reading with no time zone, so a
// difference ignores daylight-saving shifts. Parsing never throws: bad text is a failed Result.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace engine {

struct DateTime {
    int year = 1;    ///< 1..9999
    int month = 1;   ///< 1..12
    int day = 1;     ///< 1..days in the month
    int hour = 0;    ///< 0..23
    int minute = 0;  ///< 0..59
    int second = 0;  ///< 0..59

    auto operator<=>(const DateTime&) const = default;
};

/// True when every field is inside its range (leap years included).
bool isValid(const DateTime& time);

/// The invariant text form "MM/DD/YYYY HH:MM:SS", 24-hour clock, e.g. "12/23/2026 09:05:07".
std::string formatDateTime(const DateTime& time);
/// Reads the form formatDateTime writes; month, day and the time fields may also be written
/// without their leading zero ("1/5/2026 9:05:07"). Anything else fails, trailing text included.
Result<DateTime> parseDateTime(std::string_view text);

/// Seconds from `from` to `to`; negative when `to` is earlier.
std::int64_t secondsBetween(const DateTime& from, const DateTime& to);
/// Whole days from `from` to `to`, truncated towards zero: 23 h 59 min is 0 days, −25 h is −1.
std::int64_t wholeDaysBetween(const DateTime& from, const DateTime& to);
/// The date-time `seconds` later (earlier when negative), across months and years.
DateTime addSeconds(const DateTime& time, std::int64_t seconds);

}  // namespace engine
