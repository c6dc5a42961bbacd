#pragma once
// The settings file: the destination directory, the source directory and the log
// switch, read once per run from "pellix.CFG" in the current directory.
#include "rotation/run_context.h"

namespace pellix {

// Opens the settings file on the settings file number, reads one field into each
// setting in turn, and closes it.
void read_settings(RunContext& run);

}  // namespace pellix
