/*
 * Steps a settable date through the calendar as it is read; queued dates go first and leave the
 * step count untouched.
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

host::Date SimClock::today() {
  ++readings_;
  if (!queue_.empty()) {
    date_ = queue_.front();
    queue_.pop_front();
    return date_;
  }
  const host::Date reading = date_;
  // With step_ at 2 from 28 February 2024, the readings give the 28th, the 28th and the 29th.
  if (step_ > 0 && ++since_step_ == step_) {
    since_step_ = 0;
    date_ = next_day(date_);
  }
  return reading;
}

}  // namespace pellix::sim
