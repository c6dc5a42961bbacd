#pragma once
// The clock on a POSIX host: the local date, so that TZ holds.
#include "host/clock.h"

namespace pellix::posix {

class PosixClock final : public host::Clock {
 public:
  host::Date today() override;
};

}  // namespace pellix::posix
