#pragma once
// The error trap's state for the whole run.
#include <cstdint>

#include "textio/failure.h"

namespace pellix {

struct TrapState {
  bool installed = false;  // set once, by the run's first step
  bool in_trap = false;    // while set, no failure reaches the error trap
  ErrorCode current = 0;   // the latest failure's code; 0 again at a normal end
  uint16_t place = 0;      // where in the run's own logic the latest step began
};

}  // namespace pellix
