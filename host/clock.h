#pragma once
// The clock: today's date, and where a local day begins.
#include <cstdint>
#include <optional>

namespace pellix::host {

struct Date {
  int year = 1980;
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
  // The second, counted from 1970-01-01 00:00 UTC, at which the local day `date`
  // begins, as the machine's time zone has it (summer time included); empty where
  // the zone cannot say, as on a machine that keeps no time zone.
  virtual std::optional<int64_t> local_midnight(const Date& /*date*/) const {
    return std::nullopt;
  }
};

}  // namespace pellix::host
