#pragma once
#include "host/machine.h"

namespace pellix {

// One run of the system on `machine`, from start to end. Always gives exit status 0.
int run(host::Machine& machine);

}  // namespace pellix
