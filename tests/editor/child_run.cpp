/*
 * Forks a child with /dev/null as its input and two temporary files as its outputs, waits for it,
 * then reads the files back by name. The status stays -1 when a temporary file or the fork fails
 * or a signal ends the child. The files are unlinked on each of these paths.
 */
#include "tests/editor/child_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace pellix::testing {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory) {
  // Output goes to files, so that a child that writes much never waits on a pipe.
  char out_name[] = "/tmp/pellix-edit-out-XXXXXX";
  char err_name[] = "/tmp/pellix-edit-err-XXXXXX";
  const int out = mkstemp(out_name);
  const int err = mkstemp(err_name);
  ChildRun run;
  const pid_t child = out >= 0 && err >= 0 ? fork() : -1;
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    if (chdir(directory.c_str()) != 0 || input < 0 || dup2(input, 0) < 0 || dup2(out, 1) < 0 ||
        dup2(err, 2) < 0) {
      // _exit skips the exit handlers and stream buffers that the fork copied from the test
      // process; 126 means that the setup failed, 127 below that execv did.
      _exit(126);
    }
    unsetenv("COMSPEC");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.out = slurp(out_name);
  run.err = slurp(err_name);
  for (const int fd : {out, err}) {
    if (fd >= 0) close(fd);
  }
  unlink(out_name);
  unlink(err_name);
  return run;
}

}  // namespace pellix::testing
