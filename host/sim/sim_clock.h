#pragma once
// The simulated clock: a date the test sets, which can move on while the run reads it
// (one day after every N readings, or a list of dates given in turn), so a run can
// cross midnight. Its time zone is UTC.
#include <deque>
#include <vector>

#include "host/clock.h"

namespace pellix::sim {

class SimClock final : public host::Clock {
 public:
  // The date every reading gives from now on.
  void set_date(host::Date date) { date_ = date; }
  // After every `readings` readings the date moves one day on; 0 keeps it.
  void advance_every(int readings) { step_ = readings; }
  // The next readings give these dates in turn; the last one then stays, and only
  // then does a step apply.
  void set_dates(const std::vector<host::Date>& dates) {
    queue_.assign(dates.begin(), dates.end());
  }
  int readings() const { return readings_; }

  host::Date today() override;
  // Midnight UTC of `date`.
  std::optional<int64_t> local_midnight(const host::Date& date) const override;

 private:
  host::Date date_;  // as a machine whose clock was never set
  int step_ = 0;
  std::deque<host::Date> queue_;
  int readings_ = 0;
  int since_step_ = 0;
};

// The day after `date` in the Gregorian calendar.
host::Date next_day(host::Date date);

}  // namespace pellix::sim
