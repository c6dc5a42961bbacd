/*
 * Gives a simulated run its dates and turns a date into seconds since 1970 by whole-number
 * calendar arithmetic, with no time zone involved.
 */
#include "host/sim/sim_clock.h"

namespace pellix::sim {

host::Date next_day(host::Date date) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  const int last = date.month == 2 && leap ? 29 : kDays[date.month - 1];
  if (date.day < last) return {date.year, date.month, date.day + 1};
  if (date.month < 12) return {date.year, date.month + 1, 1};
  return {date.year + 1, 1, 1};
}

std::optional<int64_t> SimClock::local_midnight(const host::Date& date) const {
  // The days from 1970-01-01 to `date` in the proleptic Gregorian calendar,
  // counted in eras of 400 years from 0000-03-01, so that a leap day ends a year.
  const int year = date.month <= 2 ? date.year - 1 : date.year;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  // Months count from March, so January is 10. For 1970-01-01 this gives year 1969, era 4, year of
  // era 369, day of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is then 0.
  const int day_of_year = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 +
                          date.day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const int64_t days = static_cast<int64_t>(era) * 146097 + day_of_era - 719468;
  return days * 86400;
}

host::Date SimClock::today() {
  ++readings_;
  if (!queue_.empty()) {
    date_ = queue_.front();
    queue_.pop_front();
    return date_;
  }
  const host::Date reading = date_;
  // The reading was saved first, so with a step of 2 two readings give the old date and the third
  // the next day.
  if (step_ > 0 && ++since_step_ == step_) {
    since_step_ = 0;
    date_ = next_day(date_);
  }
  return reading;
}

}  // namespace pellix::sim
