#include "host/posix/posix_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/file_name_parse.h"
#include "host/files.h"
#include "host/posix/dos_path.h"
#include "host/posix/memory_reserve.h"
#include "host/posix/stop_request.h"

extern char** environ;

namespace pellix::posix {

namespace {

namespace dos_error = host::dos_error;

// The program's memory block at start: what a program loaded into 640 KiB holds.
constexpr uint32_t kInitialBlock = 0x9000;

// How long child output may wait before the terminal shows it.
constexpr int kShowDelayMs = 30;

// How often the relay looks whether the child has ended, where the host cannot
// tell it by a descriptor.
constexpr int kChildLookMs = 50;

constexpr std::string_view kComspec = "COMSPEC=";

uint16_t start_up_error(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return dos_error::file_not_found;
    case EACCES:
    case EPERM:
      return dos_error::access_denied;
    case ENOMEM:
    case E2BIG:
      return dos_error::not_enough_memory;
    case ENOEXEC:
      return dos_error::bad_format;
    default:
      return dos_error::access_denied;
  }
}

bool ignored(const struct sigaction& action) {
  return action.sa_handler == SIG_IGN;
}

// Catches `signal` as a stop request unless it was ignored when found as
// `at_start`: a user who ran the program immune to it keeps it so.
void catch_stop_signal(int signal, const struct sigaction& at_start) {
  if (!ignored(at_start)) catch_stop_request(signal);
}

// Sets terminal modes even from a background process group, which would
// otherwise be stopped by SIGTTOU.
void set_modes(int fd, const termios& modes) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Key-watching: every key reaches the system as it is typed, unechoed, Ctrl-C,
// Ctrl-S and Ctrl-Q included, and a read never waits.
termios key_watching(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// The arguments of a child: its path, then "/C" and the command line as one
// argument when the tail is "/C " and a command line, else the tail as it is.
std::vector<std::string> child_arguments(const std::string& host_path,
                                         const host::CommandTail& tail) {
  const size_t length = std::min<size_t>(tail.length(), tail.bytes.size() - 2);
  const std::string text(tail.bytes.begin() + 1, tail.bytes.begin() + 1 + length);
  std::vector<std::string> args{host_path};
  if (text.starts_with("/C ")) {
    args.emplace_back("/C");
    args.push_back(text.substr(3));
  } else if (!text.empty()) {
    args.push_back(text);
  }
  return args;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Only standard input, output and error reach a child.
void close_the_rest_in_child(posix_spawn_file_actions_t& actions) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#else
  (void)actions;
  const long limit = std::min(sysconf(_SC_OPEN_MAX), 65536L);
  for (int fd = 3; fd < limit; ++fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
#endif
}

// A descriptor that becomes readable when the child ends (close-on-exec), or -1
// where the host gives none.
int watch_child(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Whether the child has ended; it stays to be waited for.
bool child_ended(pid_t pid) {
  siginfo_t info{};
  for (;;) {
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      return info.si_pid == pid;
    }
    if (errno != EINTR) return true;
  }
}

void wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string installed_interpreter() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) {
      const std::string exe(buffer.data(), static_cast<size_t>(n));
      const size_t slash = exe.rfind('/');
      if (slash == std::string::npos) return {};
      return exe.substr(0, slash + 1) + "pellix-command";
    }
    buffer.resize(buffer.size() * 2);
  }
}

PosixProcess::PosixProcess(PosixVideo& video, PosixConsole& console, int stdin_fd, int stdout_fd,
                           bool sigpipe_ignored_at_start, std::string interpreter,
                           bool catch_stops)
    : video_(video),
      console_(console),
      stdin_fd_(stdin_fd),
      stdout_fd_(stdout_fd),
      interpreter_(std::move(interpreter)),
      sigpipe_ignored_at_start_(sigpipe_ignored_at_start),
      block_size_(kInitialBlock) {
  termios modes{};
  if (isatty(stdin_fd) == 1 && tcgetattr(stdin_fd, &modes) == 0) modes_at_start_ = modes;
  sigaction(SIGINT, nullptr, &sigint_at_start_);
  sigaction(SIGQUIT, nullptr, &sigquit_at_start_);
  sigaction(SIGTERM, nullptr, &sigterm_at_start_);
  sigaction(SIGHUP, nullptr, &sighup_at_start_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &sigxfsz_at_start_);
  forget_stop_requests();
  stop_flag_ = stop_request_count();
  if (catch_stops) {
    catch_stop_signal(SIGTERM, sigterm_at_start_);
    catch_stop_signal(SIGHUP, sighup_at_start_);
  }
  for (int n = 0; n < 256; ++n) vectors_[n] = original_vector(static_cast<uint8_t>(n));
}

PosixProcess::~PosixProcess() {
  release();
}

// The machine behaves as version 5.0 of the platform.
host::DosVersion PosixProcess::version() const {
  return {5, 0};
}

std::vector<std::string> PosixProcess::environment() {
  std::vector<std::string> entries;
  bool has_comspec = false;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
    if (entries.back().starts_with(kComspec)) has_comspec = true;
  }
  // The machine's own interpreter, as a DOS machine's shell records itself at boot.
  if (!has_comspec && !interpreter_.empty()) {
    entries.push_back(std::string(kComspec) + interpreter_);
  }
  return entries;
}

uint16_t PosixProcess::execute(const std::string& path, const host::LoadRequest& request) {
  start_failure_ = {};
  const HostPath program = resolve_dos_path(path, false);
  if (program.error != 0) {
    // Load and execute knows no "path not found": a missing directory is a missing
    // file. The name is the one a file made there would have, when there is one.
    start_failure_ = {resolve_dos_path(path, true).path, std::strerror(ENOENT)};
    return dos_error::file_not_found;
  }
  video_.flush();
  console_.flush_stdout();
  // The child gets the terminal as the user had it; key-watching comes back after,
  // whatever the child left behind.
  const bool watching = watching_keys_;
  if (watching) watch_keys(false);
  const int error = spawn_and_wait(program.path, request);
  if (watching) watch_keys(true);
  // The terminal echoed whatever was typed while the child ran, outside the display.
  if (video_.is_terminal()) video_.forget_terminal();
  console_.look_soon();
  if (error == 0) return 0;
  if (error == ENOMEM) give_back_memory_reserve();
  start_failure_ = {program.path, std::strerror(error)};
  return start_up_error(error);
}

int PosixProcess::spawn_and_wait(const std::string& host_path, const host::LoadRequest& request) {
  std::vector<std::string> args = child_arguments(host_path, request.tail);
  // An argument ends at a NUL byte: such a command line cannot reach the child whole,
  // and a cut one would carry out another command.
  for (const auto& arg : args) {
    if (arg.find('\0') != std::string::npos) return EINVAL;
  }
  std::vector<std::string> env = environment();
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);

  const bool relay = video_.is_terminal();
  int output[2] = {-1, -1};
  if (relay && pipe2(output, O_CLOEXEC) != 0) return errno;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdin_fd_ != STDIN_FILENO) posix_spawn_file_actions_adddup2(&actions, stdin_fd_, 0);
  if (relay) {
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  } else if (stdout_fd_ != STDOUT_FILENO) {
    posix_spawn_file_actions_adddup2(&actions, stdout_fd_, 1);
  }
  close_the_rest_in_child(actions);

  // The child gets the signal dispositions the user had; the machine's own
  // ignoring of SIGPIPE (and of SIGINT and SIGQUIT below) is not passed on.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (!ignored(sigint_at_start_)) sigaddset(&defaults, SIGINT);
  if (!ignored(sigquit_at_start_)) sigaddset(&defaults, SIGQUIT);
  if (!sigpipe_ignored_at_start_) sigaddset(&defaults, SIGPIPE);
  // A stop request is the child's to obey as the user's disposition says; the
  // machine notes it too, and waits for the child to end before it acts.
  if (!ignored(sigterm_at_start_)) sigaddset(&defaults, SIGTERM);
  if (!ignored(sighup_at_start_)) sigaddset(&defaults, SIGHUP);
  if (!ignored(sigxfsz_at_start_)) sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  // While the child runs, a break key typed at the terminal is the child's, as
  // system(3) has it: the machine waits on without being ended by it.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction saved_int {
  }, saved_quit{};
  sigaction(SIGINT, &ignore, &saved_int);
  sigaction(SIGQUIT, &ignore, &saved_quit);

  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, host_path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (relay) {
    close(output[1]);
    if (spawned == 0) relay_output(output[0], pid);
    close(output[0]);
  }
  if (spawned == 0) wait_for(pid);

  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  return spawned;
}

// Child output into the display's teletype while the child runs, then what the
// pipe holds when it has ended. The run waits for its child, not for a process
// the child left behind holding the pipe: that one's later output is not shown.
// The teletype shows frames as output streams; output that then pauses is shown
// once it has waited kShowDelayMs, and everything at the end.
void PosixProcess::relay_output(int fd, pid_t child) {
  const int ended = watch_child(child);
  char buffer[4096];
  bool shown = true;
  bool writers = true;
  for (;;) {
    if (ended < 0 && child_ended(child)) break;
    // poll leaves out a negative descriptor.
    pollfd ready[2] = {{fd, POLLIN, 0}, {ended, POLLIN, 0}};
    const int n = poll(ready, 2, !shown ? kShowDelayMs : ended < 0 ? kChildLookMs : -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || ready[1].revents != 0) break;
    if (ready[0].revents == 0) {
      if (!shown) video_.flush();
      shown = true;
      continue;
    }
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      writers = false;
      break;
    }
    video_.teletype(buffer, static_cast<size_t>(got));
    shown = false;
  }
  if (ended >= 0) close(ended);
  if (writers) relay_what_is_held(fd);
  video_.flush();
}

// The bytes the pipe holds now and no more, for a process the child left behind
// may go on writing.
void PosixProcess::relay_what_is_held(int fd) {
  int held = 0;
  if (ioctl(fd, FIONREAD, &held) != 0) return;
  char buffer[4096];
  while (held > 0) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, static_cast<size_t>(held)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    video_.teletype(buffer, static_cast<size_t>(got));
    held -= static_cast<int>(got);
  }
}

uint8_t PosixProcess::parse_file_name(const std::string& text, size_t& position, uint8_t control,
                                      host::FileControlBlock& block) {
  return host::parse_file_name(text, position, control, block);
}

// No arena lies behind the memory services: every size is granted and kept.
host::MemoryOutcome PosixProcess::resize_memory_block(uint32_t paragraphs) {
  block_size_ = paragraphs;
  return {};
}

uint16_t PosixProcess::allocate_block(uint32_t) { return 0; }

void PosixProcess::set_vector(uint8_t number, host::Vector handler) {
  vectors_[number] = handler;
  if (released_) return;
  const bool taken_over = handler != original_vector(number);
  if (number == host::interrupt::keyboard) watch_keys(taken_over);
  if (number == host::interrupt::control_break) ignore_break(taken_over);
}

void PosixProcess::watch_keys(bool on) {
  if (!modes_at_start_ || on == watching_keys_) return;
  set_modes(stdin_fd_, on ? key_watching(*modes_at_start_) : *modes_at_start_);
  watching_keys_ = on;
}

void PosixProcess::ignore_break(bool on) {
  if (on == ignoring_break_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, on ? &ignore : &sigint_at_start_, nullptr);
  ignoring_break_ = on;
}

bool PosixProcess::stop_requested() { return stop_requests() != 0; }

std::string PosixProcess::stop_cause() {
  return stop_requested() ? stop_signal_name(first_stop_signal()) : "";
}

int PosixProcess::stop_signal() const { return first_stop_signal(); }

void PosixProcess::release() {
  if (released_) return;
  watch_keys(false);
  ignore_break(false);
  sigaction(SIGTERM, &sigterm_at_start_, nullptr);
  sigaction(SIGHUP, &sighup_at_start_, nullptr);
  sigaction(SIGXFSZ, &sigxfsz_at_start_, nullptr);
  released_ = true;
}

}  // namespace pellix::posix
