#pragma once
// The rotation pass: every record of the schedule file echoed, its copy and its
// delete run when their dates are today, and the change state kept.
#include "rotation/run_context.h"

namespace pellix {

// Opens "post.dat" on the settings file number and handles every record until
// its end; the file stays open.
void rotation_pass(RunContext& run);
void close_schedule_file(RunContext& run);

}  // namespace pellix
