/*
 * Turns ten-character date texts into dates, and dates into day counts that can be compared. Each
 * layout is read by fixed positions, then tested against the calendar and the range of years.
 * date_text_problem takes MM-DD-YYYY alone and names the first test that fails, while parse_date
 * also takes YYYY-MM-DD and gives just a date or nothing.
 */
#include "editor/calendar_date.h"

namespace pellix::editor {

namespace {

// Does not test the text's length, so callers must do that first. After a false return, value may
// hold the digits read so far.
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

// The month is tested first because days_in_month uses it as an array index.
bool calendar_date(const host::Date& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= days_in_month(d.year, d.month);
}

// MM-DD-YYYY: the form alone, not whether the date exists.
std::optional<host::Date> date_text_form(std::string_view text) {
  host::Date d;
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  if (!digits(text, 0, 2, d.month) || !digits(text, 3, 2, d.day) || !digits(text, 6, 4, d.year)) {
    return std::nullopt;
  }
  return d;
}

std::optional<host::Date> iso_form(std::string_view text) {
  host::Date d;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!digits(text, 0, 4, d.year) || !digits(text, 5, 2, d.month) || !digits(text, 8, 2, d.day)) {
    return std::nullopt;
  }
  return d;
}

}  // namespace

DateProblem date_text_problem(std::string_view text) {
  const auto date = date_text_form(text);
  if (!date) return DateProblem::not_a_date_text;
  if (!calendar_date(*date)) return DateProblem::not_a_calendar_date;
  if (date->year < kFirstYear || date->year > kLastYear) return DateProblem::year_never_comes;
  return DateProblem::none;
}

std::optional<host::Date> parse_date(std::string_view text) {
  auto date = date_text_form(text);
  if (!date) date = iso_form(text);
  if (!date || !calendar_date(*date) || date->year < kFirstYear || date->year > kLastYear) {
    return std::nullopt;
  }
  return date;
}

int day_number(const host::Date& date) {
  // Days from 1 March of year 0, counting the months from March so that the leap day comes last.
  const int y = date.month <= 2 ? date.year - 1 : date.year;
  const int m = date.month <= 2 ? date.month + 9 : date.month - 3;
  // (153 * m + 2) / 5 gives the days before month m: 0 for March, 31 for April, 61 for May. 29
  // February 1996 counts as year 1995, month 11, and comes out exactly one below 1 March 1996.
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + date.day - 1;
}

}  // namespace pellix::editor
