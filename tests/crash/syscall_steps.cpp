#include "tests/crash/syscall_steps.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "tests/support/child_run.h"
#include "tests/support/forked_child.h"

namespace pellix::testing {

namespace {

constexpr int kSetUpFailed = 127;
// A run that makes this many calls has lost its way: everything is killed.
constexpr uint64_t kRunaway = 2'000'000;

std::vector<std::string> environment_for(const StepOptions& options) {
  std::vector<std::string> entries = child_environment(options.environment, options.unset);
  // LeakSanitizer stops a program's threads through ptrace at its end, which a
  // program already traced cannot allow: a sanitizer build looks for leaks in
  // the runs that are not stepped.
  for (std::string& entry : entries) {
    if (entry.starts_with("ASAN_OPTIONS=")) entry += ":detect_leaks=0";
  }
  return entries;
}

[[noreturn]] void start_traced(const std::string& program, const std::vector<std::string>& arguments,
                               const StepOptions& options) {
  std::vector<std::string> strings = environment_for(options);
  const std::vector<char*> envp = exec_pointers(strings);
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = exec_pointers(args);

  const int null = open("/dev/null", O_RDWR);
  if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0)
    _exit(kSetUpFailed);
  if (options.hide_descriptors && !hide_own_descriptors()) _exit(kSetUpFailed);
  if (options.as_nobody && !become_nobody()) _exit(kSetUpFailed);
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(kSetUpFailed);
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kSetUpFailed);
  raise(SIGSTOP);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(kSetUpFailed);
}

// What descriptor `fd` of the stopped process `pid` names, as /proc shows it.
std::string named_by(pid_t pid, uint64_t fd) {
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  char target[512];
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// Whether `fd` of `pid` names the file of its standard output or standard error.
bool names_standard_output(pid_t pid, uint64_t fd) {
  if (fd == 1 || fd == 2) return true;
  const std::string named = named_by(pid, fd);
  return !named.empty() && (named == named_by(pid, 1) || named == named_by(pid, 2));
}

// Calls that only look, or change the calling process alone.
bool quiet(const __ptrace_syscall_info& info) {
  // O_TMPFILE holds the bit of O_DIRECTORY, so a directory opened to be read is
  // not one to make a file in.
  const auto making = [&](int argument) {
    const auto flags = static_cast<long>(info.entry.args[argument]);
    return (flags & (O_CREAT | O_TRUNC)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  };
  switch (info.entry.nr) {
    case SYS_open:
      return !making(1);
    case SYS_openat:
      return !making(2);
    case SYS_read:
    case SYS_pread64:
    case SYS_readv:
    case SYS_close:
    case SYS_stat:
    case SYS_fstat:
    case SYS_lstat:
    case SYS_newfstatat:
    case SYS_statx:
    case SYS_statfs:
    case SYS_fstatfs:
    case SYS_lseek:
    case SYS_mmap:
    case SYS_mprotect:
    case SYS_munmap:
    case SYS_mremap:
    case SYS_madvise:
    case SYS_brk:
    case SYS_rt_sigaction:
    case SYS_rt_sigprocmask:
    case SYS_sigaltstack:
    case SYS_access:
    case SYS_faccessat:
    case SYS_faccessat2:
    case SYS_getdents64:
    case SYS_readlink:
    case SYS_readlinkat:
    case SYS_getcwd:
    case SYS_getpid:
    case SYS_getppid:
    case SYS_gettid:
    case SYS_getuid:
    case SYS_geteuid:
    case SYS_getgid:
    case SYS_getegid:
    case SYS_arch_prctl:
    case SYS_set_tid_address:
    case SYS_set_robust_list:
    case SYS_rseq:
    case SYS_prlimit64:
    case SYS_getrandom:
    case SYS_futex:
    case SYS_uname:
    case SYS_sysinfo:
    case SYS_clock_gettime:
    case SYS_poll:
    case SYS_ppoll:
    case SYS_dup:
    case SYS_dup2:
    case SYS_dup3:
    case SYS_pipe2:
    case SYS_fcntl:
    case SYS_flock:
    case SYS_ioctl:
    case SYS_sched_getaffinity:
      return true;
    default:
      return false;
  }
}

// The call a process is entering, if it is stopped at the entry of one.
std::optional<__ptrace_syscall_info> entry_of(pid_t pid) {
  __ptrace_syscall_info info{};
  const long size = ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
  if (size <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY) return std::nullopt;
  return info;
}

}  // namespace

std::vector<uint64_t> kill_points(const StepRun& whole) {
  std::vector<uint64_t> points{1};
  for (uint64_t n = 2; n <= whole.calls; ++n) {
    if (whole.changes[n - 2]) points.push_back(points.size() + 1);
  }
  return points;
}

std::string unsynced_renames(const StepRun& whole) {
  std::string found;
  std::optional<uint64_t> unsynced;  // the descriptor written last, while not synced since
  int renames = 0;
  for (size_t i = 0; i < whole.changing.size(); ++i) {
    const StepRun::Call& call = whole.changing[i];
    switch (call.number) {
      case SYS_write:
      case SYS_writev:
      case SYS_pwrite64:
      case SYS_pwritev:
        if (call.first != 1 && call.first != 2) unsynced = call.first;
        break;
      case SYS_fsync:
      case SYS_fdatasync:
        if (unsynced == call.first) unsynced.reset();
        break;
      case SYS_rename:
      case SYS_renameat:
      case SYS_renameat2:
        ++renames;
        if (unsynced) {
          found += "changing call " + std::to_string(i + 1) + " renames while descriptor " +
                   std::to_string(*unsynced) + ", written last, is not synced; ";
        }
        break;
      default:
        break;
    }
  }
  if (renames == 0) found += "no rename at all";
  return found;
}

void print_sweep(const std::string& what, const std::vector<uint64_t>& points, const StepRun& whole,
                 const std::string& more, std::chrono::steady_clock::time_point started) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("[crash sweep] %s: %zu kill points of %llu calls, all sound; %s; %.1f s\n",
              what.c_str(), points.size(), static_cast<unsigned long long>(whole.calls),
              more.c_str(), seconds);
}

StepRun run_stepped(const std::string& program, const std::vector<std::string>& arguments,
                    const StepOptions& options) {
  StepRun run;
  const pid_t top = fork();
  if (top < 0) return run;
  if (top == 0) start_traced(program, arguments, options);

  int wstatus = 0;
  if (waitpid(top, &wstatus, 0) != top || !WIFSTOPPED(wstatus)) {
    if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) != kSetUpFailed) run.status = WEXITSTATUS(wstatus);
    return run;
  }
  const long traced = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
                      PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
  if (ptrace(PTRACE_SETOPTIONS, top, nullptr, traced) != 0) {
    kill(top, SIGKILL);
    waitpid(top, &wstatus, 0);
    return run;
  }
  run.traced = true;

  std::set<pid_t> alive{top};
  std::set<pid_t> first_stop_owed;  // new processes whose initial SIGSTOP is still to come
  std::set<pid_t> first_stop_seen;  // that stop came before the event that names them
  bool counting = false;            // from the program's own exec on
  uint64_t changes_entered = 0;     // calls entered so far that may change something
  const auto resume = [](pid_t pid, int signal) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  };
  const auto kill_now = [&](pid_t at) {
    run.killed = true;
    run.killed_at = static_cast<long>(run.calls);
    run.killed_in_child = at != top;
    if (options.whom == KillWhom::everything) {
      for (const pid_t pid : alive) kill(pid, SIGKILL);
      return;
    }
    kill(top, SIGKILL);
    if (at != top) resume(at, 0);
  };
  resume(top, 0);

  while (!alive.empty()) {
    const pid_t pid = waitpid(-1, &wstatus, __WALL);
    if (pid < 0) break;
    if (WIFEXITED(wstatus) || WIFSIGNALED(wstatus)) {
      alive.erase(pid);
      if (pid == top) {
        if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
      } else if (!run.killed) {
        ++run.ended;
      }
      continue;
    }
    if (!WIFSTOPPED(wstatus)) continue;
    const bool known = alive.count(pid) != 0;
    alive.insert(pid);
    const int signal = WSTOPSIG(wstatus);
    const int event = wstatus >> 16;
    if (signal == (SIGTRAP | 0x80)) {
      const auto entry = counting && !run.killed ? entry_of(pid) : std::nullopt;
      if (entry) {
        ++run.calls;
        run.changes.push_back(!quiet(*entry));
        if (run.changes.back()) {
          run.changing.push_back({static_cast<long>(entry->entry.nr), entry->entry.args[0],
                                  names_standard_output(pid, entry->entry.args[0])});
        }
        const bool due = options.kill_before != 0 && changes_entered + 1 == options.kill_before;
        if (run.changes.back()) ++changes_entered;
        if (due || run.calls >= kRunaway) {
          kill_now(pid);
          continue;
        }
      }
      resume(pid, 0);
    } else if (signal == SIGTRAP && event != 0) {
      if (event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK ||
          event == PTRACE_EVENT_CLONE) {
        unsigned long child = 0;
        ptrace(PTRACE_GETEVENTMSG, pid, nullptr, &child);
        const pid_t started = static_cast<pid_t>(child);
        if (!run.killed) ++run.started;
        alive.insert(started);
        if (!first_stop_seen.erase(started)) first_stop_owed.insert(started);
      } else if (event == PTRACE_EVENT_EXEC && pid == top) {
        counting = true;
      }
      resume(pid, 0);
    } else if (signal == SIGSTOP && first_stop_owed.erase(pid)) {
      resume(pid, 0);  // a new process's first stop, after the event that names it
    } else if (signal == SIGSTOP && !known) {
      first_stop_seen.insert(pid);  // the same, before the event
      resume(pid, 0);
    } else {
      resume(pid, signal);
    }
  }
  // Whatever is left (a child of a killed program that outlived it) is not ours.
  return run;
}

}  // namespace pellix::testing
