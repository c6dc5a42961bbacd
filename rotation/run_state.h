#pragma once
// The run-wide state: the settings, the current schedule record, the command line
// and the change state, owned by the run driver for the whole run.
#include <string>

namespace pellix {

struct RunState {
  int settings_file_number = 0;
  std::string destination_directory;
  std::string source_directory;
  std::string log_switch;
  std::string copy_date;
  std::string delete_date;
  std::string source_name;
  std::string destination_name;
  std::string command_line;
  int change_state = 0;  // 0 nothing run, 1 run and not logged, 2 logged
};

}  // namespace pellix
