#include "host/posix/posix_clock.h"

#include <ctime>

namespace pellix::posix {

host::Date PosixClock::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // A clock that cannot be read leaves the platform's first date.
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace pellix::posix
