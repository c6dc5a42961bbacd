#pragma once
// The clock on a POSIX host: the local date, so that TZ holds.
#include <ctime>

#include "host/clock.h"

namespace pellix::posix {

class PosixClock final : public host::Clock {
 public:
  // Reads the system clock at every call. The conversion to the local date is the
  // costly part and gives the same date within one second of one zone, so it is
  // redone only when the second or the zone that tzset() set has changed.
  host::Date today() override;

 private:
  struct Zone {
    const char* standard_name = nullptr;
    const char* daylight_name = nullptr;
    long offset = 0;
    int daylight = 0;
    bool operator==(const Zone&) const = default;
  };
  // What tzset() left for the zone in force; any other zone changes one of these.
  // The conversion itself, out of line, so that a read within the same second
  // sets up no frame for it.
  [[gnu::noinline]] host::Date convert(std::time_t now);
  static Zone zone_now() { return {tzname[0], tzname[1], timezone, daylight}; }

  bool converted_ = false;
  std::time_t second_ = 0;
  Zone zone_;
  host::Date date_;
};

}  // namespace pellix::posix
