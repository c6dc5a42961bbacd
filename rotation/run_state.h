#pragma once
// The run-wide state: the settings, the current schedule record, the command line
// and the change state, owned by the run driver for the whole run.
#include <string>

#include "schedule/record.h"
#include "schedule/settings.h"

namespace pellix {

struct RunState {
  int settings_file_number = 0;
  Settings settings;
  Record record;
  std::string command_line;
  int change_state = 0;  // 0 nothing run, 1 run and not logged, 2 logged
};

}  // namespace pellix
