#include "host/posix/posix_clock.h"

namespace pellix::posix {

host::Date PosixClock::today() {
  const std::time_t now = std::time(nullptr);
  // A clock that cannot be read leaves the platform's first date.
  if (now == static_cast<std::time_t>(-1)) return {};
  if (converted_ && now == second_ && zone_now() == zone_) return date_;
  return convert(now);
}

host::Date PosixClock::convert(std::time_t now) {
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  converted_ = true;
  second_ = now;
  zone_ = zone_now();  // localtime_r may have read the zone for the first time
  date_ = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  return date_;
}

}  // namespace pellix::posix
