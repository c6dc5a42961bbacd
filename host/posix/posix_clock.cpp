#include "host/posix/posix_clock.h"

namespace pellix::posix {

namespace {

// The second at which the local day of `date` (as localtime_r gave it) begins;
// -1 where the zone cannot say.
std::time_t midnight_of(std::tm date) {
  date.tm_hour = 0;
  date.tm_min = 0;
  date.tm_sec = 0;
  date.tm_isdst = -1;  // the zone decides whether summer time holds at midnight
  return std::mktime(&date);
}

}  // namespace

std::optional<int64_t> PosixClock::local_midnight(const host::Date& date) const {
  std::tm day{};
  day.tm_year = date.year - 1900;
  day.tm_mon = date.month - 1;
  day.tm_mday = date.day;
  const std::time_t midnight = midnight_of(day);
  if (midnight == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(midnight);
}

host::Date PosixClock::convert(std::time_t now) {
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  date_ = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  std::tm next = local;
  ++next.tm_mday;  // mktime carries it into the next month or year
  const std::time_t start = midnight_of(local);
  const std::time_t end = midnight_of(next);
  // Where a midnight cannot be found, or the span would not hold `now`, only this
  // second is known to lie in the day.
  const bool spans = start != -1 && end != -1 && start <= now && now < end;
  day_start_ = spans ? start : now;
  day_end_ = spans ? end : now + 1;
  return date_;
}

}  // namespace pellix::posix
