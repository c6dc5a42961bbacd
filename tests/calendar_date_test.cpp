// Dates as the schedule holds them and as add takes them.
#include "schedule/calendar_date.h"

#include <gtest/gtest.h>

#include "host/sim/sim_clock.h"

namespace pellix::testing {
namespace {

// Checks the two readers of date texts and the day numbers built on them. date_text_problem takes
// the one form the schedule holds and names what is wrong, while parse_date takes a second form
// too and gives an empty result for a bad text. The last test walks the day numbers one by one, so
// a slip in a month length or a leap year shows on the day it happens.
TEST(CalendarDateTest, DateTextProblems) {
  const struct {
    const char* text;
    DateProblem problem;
  } cases[] = {
      {"01-05-1995", DateProblem::none},
      {"02-29-2000", DateProblem::none},  // a leap year by the 400 rule
      {"12-31-2099", DateProblem::none},
      {"01-01-1980", DateProblem::none},
      {"1-5-1995", DateProblem::not_a_date_text},
      {"01/05/1995", DateProblem::not_a_date_text},
      {"01-05-95", DateProblem::not_a_date_text},
      {" 01-05-1995", DateProblem::not_a_date_text},
      {"1995-01-05", DateProblem::not_a_date_text},  // the schedule holds MM-DD-YYYY only
      {"", DateProblem::not_a_date_text},
      {"13-01-1995", DateProblem::not_a_calendar_date},
      {"00-10-1995", DateProblem::not_a_calendar_date},
      {"04-31-1995", DateProblem::not_a_calendar_date},
      {"02-29-2021", DateProblem::not_a_calendar_date},
      {"01-00-1995", DateProblem::not_a_calendar_date},
      {"12-31-1979", DateProblem::year_never_comes},
      {"01-01-2100", DateProblem::year_never_comes},
  };
  for (const auto& c : cases) EXPECT_EQ(date_text_problem(c.text), c.problem) << c.text;
}

TEST(CalendarDateTest, AddTakesBothFormsOfRealDates) {
  const auto us = parse_date("02-29-2024");
  const auto iso = parse_date("2024-02-29");
  ASSERT_TRUE(us && iso);
  EXPECT_EQ(day_number(*us), day_number(*iso));
  EXPECT_EQ(iso->month, 2);
  // In turn: no leap year, missing zeros, missing hyphens, a year before 1980, and a day February
  // never has.
  for (const char* bad : {"2023-02-29", "2024-2-9", "20240229", "1979-12-31", "02-30-2024"}) {
    EXPECT_FALSE(parse_date(bad)) << bad;
  }
}

TEST(CalendarDateTest, DayNumbersCountDaysAcrossMonthsAndYears) {
  // The result of parse_date is dereferenced unchecked, so pass only texts that it accepts.
  const auto day = [](const char* text) { return day_number(*parse_date(text)); };
  EXPECT_EQ(day("03-01-2024") - day("02-28-2024"), 2);
  EXPECT_EQ(day("03-01-2023") - day("02-28-2023"), 1);
  EXPECT_EQ(day("01-01-2000") - day("12-31-1999"), 1);
  EXPECT_EQ(day("01-01-2001") - day("01-01-2000"), 366);
}

TEST(CalendarDateTest, EveryDayNumberGivesItsDateBack) {
  const int first = day_number({1980, 1, 1});
  host::Date expected{1980, 1, 1};
  // The walk goes on through 2100, a year that date texts may not name, because 2100 has no
  // February 29 although it divides by 4.
  for (int day = first; day <= day_number({2100, 12, 31}); ++day) {
    const host::Date date = date_of_day(day);
    ASSERT_TRUE(date.year == expected.year && date.month == expected.month &&
                date.day == expected.day)
        << day - first << ": " << date.year << "-" << date.month << "-" << date.day;
    ASSERT_EQ(day_number(date), day);
    expected = sim::next_day(expected);
  }
}

}  // namespace
}  // namespace pellix::testing
