#pragma once
// The settings file: the destination directory, the source directory and the log
// switch, read once per run from "pellix.CFG" in the current directory.
#include "rotation/run_context.h"

namespace pellix {

inline constexpr const char* kSettingsFileName = "pellix.CFG";

// Opens the settings file on the settings file number, reads one field into each
// setting in turn, and closes it.
void read_settings(RunContext& run);

// The log switch in its upper-cased form.
void normalise_log_switch(RunState& state);

// True exactly when the log switch is the two characters "ON".
bool log_is_on(const RunState& state);

}  // namespace pellix
