#pragma once
// Carries out one command line on the host's files: COPY, DEL, ERASE or EXIT, the
// command word in any case. The line is the command and its file names, nothing more: no other
// program is started and nothing is redirected.
#include <ostream>
#include <string_view>

#include "host/host_files.h"

namespace pellix::interpreter {

enum class Ran {
  done,    // did what it said (a blank line does nothing)
  failed,  // printed why it did not
  exit,    // EXIT
};

Ran run_command_line(std::string_view line, host::HostFiles& host, std::ostream& out);

}  // namespace pellix::interpreter
