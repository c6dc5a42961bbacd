#pragma once
// What the run was doing at the place of its latest step, in words, for the line
// that a failed run writes on standard error ("reading the settings file
// pellix.CFG", "running the copy command of record 3: copy ...").
#include <string>

#include "rotation/run_context.h"

namespace pellix {

std::string place_phrase(const RunContext& run);
// The schedule record the run's latest step is for (the one it reads, shows or
// acts on, or the next it looks for); 0 for a step of no record.
int place_record(const RunContext& run);

// A text shown on one line in printable ASCII: every other byte (a control
// byte, a byte of the code page above 7F hex) as \xHH.
std::string printable(std::string_view text);

}  // namespace pellix
