#pragma once
// Dates of the schedule: a record's copy and delete dates are date texts,
// MM-DD-YYYY, which a run compares with today's date text byte for byte.
#include <optional>
#include <string_view>

#include "host/clock.h"

namespace pellix {

// The years the clock gives, and so the only years whose dates ever come.
inline constexpr int kFirstYear = 1980;
inline constexpr int kLastYear = 2099;

enum class DateProblem { none, not_a_date_text, not_a_calendar_date, year_never_comes };

// What keeps `text` from being a date text that can come: none when it is one.
DateProblem date_text_problem(std::string_view text);

// A date text, or a date written YYYY-MM-DD, as a date; empty for anything else,
// including dates that do not exist and years the clock never gives.
std::optional<host::Date> parse_date(std::string_view text);

// Days since a fixed day, so that dates compare and differ as numbers.
int day_number(const host::Date& date);
// The date of a day number: date_of_day(day_number(d)) is d.
host::Date date_of_day(int day);

}  // namespace pellix
