/*
 * Runs a program in a forked child, feeds it its input through one pipe and collects standard
 * output and standard error together from another, then waits for its exit status. The child sets
 * up its limits, directory, user and descriptors between fork and exec; it exits with 126 when a
 * checked step fails and with 127 when the program cannot be executed. The parent reads until the
 * output pipe ends, and only then waits, so a full pipe cannot block the child for good.
 */
#include "tests/interpreter/run_program.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace pellix::testing {

namespace {

[[noreturn]] void start_child(const std::string& program, const std::vector<std::string>& arguments,
                              const RunOptions& options, int input, int output) {
  // The parent ignores SIGPIPE, and an ignored signal stays ignored across exec.
  signal(SIGPIPE, SIG_DFL);
  umask(022);
  if (options.file_size_limit != 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (chdir(options.directory.c_str()) != 0) _exit(126);
  // Groups first and the user last, since after setuid the right to change the others is gone.
  if (options.as_nobody &&
      (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
    _exit(126);
  }
  if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const RunOptions& options) {
  // A child that does not read its input must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0) return {};
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(to_child[1]);
    close(from_child[0]);
    start_child(program, arguments, options, to_child[0], from_child[1]);
  }
  close(to_child[0]);
  // While the parent held this end, its read loop would never see the end of the output.
  close(from_child[1]);
  // The inputs are small enough for the pipe, so writing first cannot block.
  if (child > 0 && !options.input.empty()) {
    ssize_t ignored = write(to_child[1], options.input.data(), options.input.size());
    (void)ignored;
  }
  // Gives the child the end of its input.
  close(to_child[1]);
  ProgramRun run;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(from_child[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.output.append(buffer, static_cast<size_t>(got));
  }
  close(from_child[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  return run;
}

}  // namespace pellix::testing
