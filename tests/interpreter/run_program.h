#pragma once
// Runs a built program as a child, in a directory of the test's choosing, and
// collects what it wrote on standard output and standard error.
#include <string>
#include <vector>

namespace pellix::testing {

struct RunOptions {
  std::string directory;     // working directory of the child
  std::string input;         // its standard input
  bool as_nobody = false;    // uid and gid 65534 (the caller must be root)
  long file_size_limit = 0;  // RLIMIT_FSIZE in bytes, when not 0
};

struct ProgramRun {
  int status = -1;  // exit status; -1 when the child did not exit normally
  std::string output;
};

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const RunOptions& options);

}  // namespace pellix::testing
