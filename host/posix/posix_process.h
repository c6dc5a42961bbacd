#pragma once
// The process services on a POSIX host.
#include "host/process.h"

namespace pellix::posix {

class PosixProcess final : public host::Process {
 public:
  host::DosVersion version() const override;
};

}  // namespace pellix::posix
