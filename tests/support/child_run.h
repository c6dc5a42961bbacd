#pragma once
// Runs a built program as a child and collects how it ended and what it wrote
// on standard output and standard error, apart.
#include <string>
#include <vector>

namespace pellix::testing {

struct ChildOptions {
  std::string directory = {};                 // its working directory; the test's own when empty
  std::string input = {};                     // its standard input, which then ends
  std::vector<std::string> environment = {};  // NAME=VALUE entries added or replacing
  std::vector<std::string> unset = {};        // names taken out of its environment
  bool as_nobody = false;                     // uid and gid 65534 (the caller must be root)
  long file_size_limit = 0;                   // RLIMIT_FSIZE in bytes, when not 0
  int timeout_seconds = 60;                   // then it is killed, and the test told so
};

struct ChildRun {
  int status = -1;  // exit status; -1 when the child did not exit
  int signal = 0;   // the signal that ended it, or 0
  bool timed_out = false;
  std::string out;
  std::string err;
};

ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   const ChildOptions& options = {});

// The test's environment less the names in `unset` and those that `environment`
// gives anew, then the entries of `environment` (NAME=VALUE).
std::vector<std::string> child_environment(const std::vector<std::string>& environment,
                                           const std::vector<std::string>& unset);

// The strings as execve takes them: pointers to their characters, then a null one.
std::vector<char*> exec_pointers(std::vector<std::string>& strings);

}  // namespace pellix::testing
