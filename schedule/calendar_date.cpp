#include "schedule/calendar_date.h"

namespace pellix {

namespace {

bool digits(std::string_view text, size_t at, size_t count, int& value) {
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

bool calendar_date(const host::Date& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= days_in_month(d.year, d.month);
}

bool year_comes(const host::Date& d) {
  return d.year >= kFirstYear && d.year <= kLastYear;
}

// Where a form puts the month, the day, the year and its two hyphens in ten characters.
struct DateForm {
  size_t month, day, year, first_hyphen, second_hyphen;
};
constexpr DateForm kDateTextForm{0, 3, 6, 2, 5};  // MM-DD-YYYY
constexpr DateForm kIsoForm{5, 8, 0, 4, 7};       // YYYY-MM-DD

// The form alone, not whether the date exists.
std::optional<host::Date> in_form(std::string_view text, const DateForm& form) {
  host::Date d;
  if (text.size() != 10 || text[form.first_hyphen] != '-' || text[form.second_hyphen] != '-') {
    return std::nullopt;
  }
  if (!digits(text, form.month, 2, d.month) || !digits(text, form.day, 2, d.day) ||
      !digits(text, form.year, 4, d.year)) {
    return std::nullopt;
  }
  return d;
}

}  // namespace

DateProblem date_text_problem(std::string_view text) {
  const auto date = in_form(text, kDateTextForm);
  if (!date) return DateProblem::not_a_date_text;
  if (!calendar_date(*date)) return DateProblem::not_a_calendar_date;
  if (!year_comes(*date)) return DateProblem::year_never_comes;
  return DateProblem::none;
}

std::optional<host::Date> parse_date(std::string_view text) {
  auto date = in_form(text, kDateTextForm);
  if (!date) date = in_form(text, kIsoForm);
  if (!date || !calendar_date(*date) || !year_comes(*date)) return std::nullopt;
  return date;
}

int day_number(const host::Date& date) {
  // Days from 1 March of year 0, counting the months from March so that the leap day comes last.
  const int y = date.month <= 2 ? date.year - 1 : date.year;
  const int m = date.month <= 2 ? date.month + 9 : date.month - 3;
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + date.day - 1;
}

host::Date date_of_day(int day) {
  // day_number backwards, for the years from 0 on: 400 years are 146,097 days.
  const int era = day / 146097;
  const int of_era = day - era * 146097;
  const int year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  const int of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int m = (5 * of_year + 2) / 153;  // from March
  host::Date date;
  date.day = of_year - (153 * m + 2) / 5 + 1;
  date.month = m < 10 ? m + 3 : m - 9;
  date.year = era * 400 + year_of_era + (date.month <= 2 ? 1 : 0);
  return date;
}

}  // namespace pellix
