#include "host/posix/posix_process.h"

namespace pellix::posix {

// The machine behaves as version 5.0 of the platform.
host::DosVersion PosixProcess::version() const {
  return {5, 0};
}

}  // namespace pellix::posix
