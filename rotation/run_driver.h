#pragma once
#include "host/machine.h"
#include "rotation/run_context.h"
#include "rotation/run_outcome.h"

namespace pellix {

// The run's steps on a context made for it, then the program's end and what the
// run says on standard error.
RunOutcome run(RunContext& run);
// The run's own steps, from clearing the screen to the colour reset; a failure
// leaves them as it is raised.
void run_steps(RunContext& run);

// One run of the system on `machine`, from start to end.
RunOutcome run(host::Machine& machine);

}  // namespace pellix
