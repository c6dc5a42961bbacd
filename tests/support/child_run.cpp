/*
 * Runs a program with three pipes as its standard streams, then loops on poll to feed its input
 * and gather both outputs until they close or the deadline passes. The argument and environment
 * strings are built before the fork and stay alive through execve, which gets pointers into them.
 * After the loop the parent closes its pipe ends before it reaps the child. A pipe or fork that
 * fails gives back a ChildRun with its default values.
 */
#include "tests/support/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "tests/support/forked_child.h"

extern char** environ;

namespace pellix::testing {

namespace {

// An entry without '=' is returned whole, since find then gives npos.
std::string name_of(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// Everything is built before the fork: the child only makes system calls.
[[noreturn]] void become_child(const ChildOptions& options, char* const* argv, char* const* envp,
                               const int (&ends)[3]) {
  // An ignored signal stays ignored across execve, and run_child ignores SIGPIPE before the fork,
  // so the default must be restored here.
  signal(SIGPIPE, SIG_DFL);
  umask(022);
  if (options.file_size_limit != 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
  // Comes after the limit and the chdir, so those are done with the caller's rights.
  if (options.as_nobody && !become_nobody()) _exit(126);
  for (int fd = 0; fd < 3; ++fd) {
    // The copies dup2 makes lack close-on-exec, so they outlive execve while the original pipe
    // ends close.
    if (dup2(ends[fd], fd) < 0) _exit(126);
  }
  execve(argv[0], argv, envp);
  // Reached only when execve fails; a set-up step that fails exits with 126 instead.
  _exit(127);
}

struct Pipe {
  int read = -1;
  int write = -1;
};

// Setting the caller's variable to -1 makes a second close harmless and marks the end as finished
// for the poll loop.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads what is there into `into`; closes `fd` at the end of the output.
void take(int& fd, std::string& into) {
  // One read a call: EINTR and EAGAIN leave the descriptor open for the next poll, other errors
  // close it.
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    close_fd(fd);
  }
}

}  // namespace

std::vector<std::string> child_environment(const std::vector<std::string>& environment,
                                           const std::vector<std::string>& unset) {
  // Replaced names are dropped as well, so no name is inherited beside its new value:
  // PELLIX_NEW=old goes before PELLIX_NEW=new is appended.
  std::vector<std::string> dropped = unset;
  for (const std::string& entry : environment) dropped.push_back(name_of(entry));
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::find(dropped.begin(), dropped.end(), name_of(*entry)) == dropped.end()) {
      entries.emplace_back(*entry);
    }
  }
  entries.insert(entries.end(), environment.begin(), environment.end());
  return entries;
}

std::vector<char*> exec_pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  // The pointers are valid only while `strings` lives and is not changed.
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   const ChildOptions& options) {
  // A child that does not read all its input must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> argument_strings{program};
  argument_strings.insert(argument_strings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = child_environment(options.environment, options.unset);
  const std::vector<char*> argv = exec_pointers(argument_strings);
  const std::vector<char*> envp = exec_pointers(environment);

  ChildRun run;
  Pipe in, out, err;
  for (Pipe* p : {&in, &out, &err}) {
    int fds[2];
    // Without close-on-exec the program would inherit the write end of its own input and never see
    // that input end.
    if (pipe2(fds, O_CLOEXEC) != 0) {
      for (Pipe* q : {&in, &out, &err}) close_fd(q->read), close_fd(q->write);
      return run;
    }
    *p = {fds[0], fds[1]};
  }
  const pid_t child = fork();
  if (child == 0) become_child(options, argv.data(), envp.data(), {in.read, out.write, err.write});
  // While the parent held a write end of the outputs, its reads could not reach end of file.
  close_fd(in.read);
  close_fd(out.write);
  close_fd(err.write);
  if (child < 0) {
    for (int* fd : {&in.write, &out.read, &err.read}) close_fd(*fd);
    return run;
  }

  // Input is written as the child takes it, while its output is read, so that
  // neither side waits on a full pipe.
  fcntl(in.write, F_SETFL, O_NONBLOCK);
  size_t written = 0;
  if (options.input.empty()) close_fd(in.write);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  while (out.read >= 0 || err.read >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      siginfo_t ended{};
      // WNOWAIT leaves an ended child to be reaped by waitpid below; with WNOHANG, si_pid stays 0
      // while it still runs.
      waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT);
      if (ended.si_pid == 0) {  // still running, not only its output held open
        kill(child, SIGKILL);
        run.timed_out = true;
        std::fprintf(stderr, "%s: killed after %d s\n", program.c_str(), options.timeout_seconds);
      }
      break;
    }
    pollfd fds[3];
    nfds_t count = 0;
    for (const int fd : {out.read, err.read, in.write}) {
      if (fd >= 0) fds[count++] = {fd, static_cast<short>(fd == in.write ? POLLOUT : POLLIN), 0};
    }
    // An interrupted poll leaves every revents at 0, so the pass below does nothing and the time
    // left is worked out anew.
    if (poll(fds, count, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      // A hang-up is reported even though only POLLIN was asked for; the read then gives 0 and
      // closes that end.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == out.read) {
        take(out.read, run.out);
      } else if (fds[i].fd == err.read) {
        take(err.read, run.err);
      } else {
        const ssize_t put =
            write(in.write, options.input.data() + written, options.input.size() - written);
        if (put > 0) written += static_cast<size_t>(put);
        // A short write keeps the pipe open and resumes at `written`; an error such as EPIPE, from
        // a child that stopped reading, gives up the rest.
        if (written == options.input.size() || (put < 0 && errno != EINTR && errno != EAGAIN)) {
          close_fd(in.write);
        }
      }
    }
  }
  for (int* fd : {&in.write, &out.read, &err.read}) close_fd(*fd);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace pellix::testing
