#pragma once
// The simulated process services: for now the platform's version, which a test sets.
#include "host/process.h"

namespace pellix::sim {

class SimProcess final : public host::Process {
 public:
  host::DosVersion version() const override;

  host::DosVersion dos_version{5, 0};
};

}  // namespace pellix::sim
