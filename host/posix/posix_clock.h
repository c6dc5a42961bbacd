#pragma once
// The clock on a POSIX host: the local date, so that TZ holds.
#include <ctime>

#include "host/clock.h"

namespace pellix::posix {

class PosixClock final : public host::Clock {
 public:
  // Reads the system clock at every call.
  host::Date today() override { return date_at(std::time(nullptr)); }
  // As the zone in TZ has it.
  std::optional<int64_t> local_midnight(const host::Date& date) const override;

  // The local date at the second `now`, as today() gives it when the system clock
  // reads `now` (a test gives it the seconds it wants). The conversion to the
  // local date is the costly part, so the clock keeps the span of the local day it
  // last converted (from its midnight to the next, as the zone has them, summer
  // time included) and converts again only for a second outside it. The zone is
  // the one in force at the first conversion, as the program found it in TZ.
  host::Date date_at(std::time_t now) {
    // A clock that cannot be read leaves the platform's first date.
    if (now == static_cast<std::time_t>(-1)) return {};
    if (now >= day_start_ && now < day_end_) return date_;
    return convert(now);
  }

 private:
  // The conversion, out of line: a read within the day sets up no frame for it.
  [[gnu::noinline]] host::Date convert(std::time_t now);

  // No second lies in the span before the first conversion.
  std::time_t day_start_ = 0;
  std::time_t day_end_ = 0;
  host::Date date_;
};

}  // namespace pellix::posix
