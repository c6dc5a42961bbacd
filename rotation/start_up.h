#pragma once
// The conditions the program checks when it starts, before the run's first step:
// the platform's version, and the memory it takes.
#include "rotation/run_context.h"

namespace pellix {

// Takes over the machine (vectors, break setting, memory reserve, all free memory)
// and gives the start-up condition met, or 0.
ErrorCode start_up(RunContext& run);

}  // namespace pellix
