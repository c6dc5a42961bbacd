#pragma once
// The activity log: one dated account per run appended to "PELLIX.LOG" on file
// number 3, written only when the log switch is "ON"; each line reaches the
// system as soon as it is written.
#include "rotation/run_context.h"

namespace pellix {

inline constexpr int kActivityLogNumber = 3;

// Opens the log for appending and writes the date line, when the switch is "ON".
void open_activity_log(RunContext& run);
// Five spaces and the command line.
void write_entry_line(RunContext& run);
// "     No changes today." when no command ran and the switch is "ON".
void write_closing_line(RunContext& run);
// Nothing open on file number 3 is no failure.
void close_activity_log(RunContext& run);

}  // namespace pellix
