#pragma once
// pellix-edit: writes and checks the settings file and the schedule file of the
// current directory.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine.h"

namespace pellix::editor {

// Carries out the command line on `machine` and gives the exit status: 0 done with
// nothing found, 1 findings or files that stand in the way, 2 a bad command line
// (with its message on `err`). `program` is the program as it was started, for
// the command line that a message gives to run again as another user.
int run_editor(const std::vector<std::string>& arguments, host::Machine& machine, std::ostream& out,
               std::ostream& err, std::string_view program = "pellix-edit");

}  // namespace pellix::editor
