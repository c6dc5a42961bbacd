#pragma once
// The clock: today's date.
#include <cstdint>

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
};

}  // namespace pellix::host
