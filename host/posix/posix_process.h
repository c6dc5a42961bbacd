#pragma once
// The process services on a POSIX host: the host's environment, child programs
// started with posix_spawn (their output through the display's teletype when the
// display is a terminal), and the vector table, memory and break flag kept as data.
// Two vectors reach the host: the keyboard vector puts a terminal on standard input
// into key-watching mode, and the control-break vector makes SIGINT ignored.
// SIGTERM and SIGHUP are caught from start to release (unless the program leaves
// them alone): they ask the program to stop.
#include <signal.h>
#include <termios.h>

#include <array>
#include <optional>
#include <string>

#include "host/posix/posix_console.h"
#include "host/posix/posix_video.h"
#include "host/process.h"

namespace pellix::posix {

// The interpreter installed beside the running program: `pellix-command` in the
// directory of /proc/self/exe. Empty when the running program cannot be found.
std::string installed_interpreter();

class PosixProcess final : public host::Process {
 public:
  // Children read `stdin_fd` and, when output is redirected, write `stdout_fd`; the
  // terminal modes of `stdin_fd` and the SIGINT, SIGQUIT, SIGTERM and SIGHUP
  // dispositions are taken as found now, and SIGTERM and SIGHUP caught from now on
  // (unless found ignored: a user who ran the program immune to them keeps it so).
  // SIGXFSZ is ignored from now on, so that a write past the file size limit
  // (ulimit -f) fails as a full disk's does instead of ending the program; children
  // get it as found.
  // `sigpipe_ignored_at_start` says whether SIGPIPE was ignored before the machine
  // ignored it, so that children get the disposition the user had. `interpreter`
  // names the COMSPEC entry added when the environment has none. Without
  // `catch_stops`, SIGTERM and SIGHUP stay as found: no request is ever noted.
  PosixProcess(PosixVideo& video, PosixConsole& console, int stdin_fd, int stdout_fd,
               bool sigpipe_ignored_at_start, std::string interpreter = installed_interpreter(),
               bool catch_stops = true);
  ~PosixProcess() override;
  PosixProcess(const PosixProcess&) = delete;
  PosixProcess& operator=(const PosixProcess&) = delete;

  host::DosVersion version() const override;
  std::vector<std::string> environment() override;
  uint16_t execute(const std::string& path, const host::LoadRequest& request) override;
  // The host path tried ("" when the DOS path leads through no directory there) and
  // strerror's words for why it did not start.
  host::StartFailure start_failure() override { return start_failure_; }
  uint8_t parse_file_name(const std::string& text, size_t& position, uint8_t control,
                          host::FileControlBlock& block) override;
  uint32_t memory_block_size() override { return block_size_; }
  host::MemoryOutcome resize_memory_block(uint32_t paragraphs) override;
  uint16_t allocate_block(uint32_t paragraphs) override;
  void free_block() override {}
  host::Vector get_vector(uint8_t number) override { return vectors_[number]; }
  void set_vector(uint8_t number, host::Vector handler) override;
  bool break_check() override { return break_check_; }
  void set_break_check(bool on) override { break_check_ = on; }
  // True once SIGTERM or SIGHUP has come since the machine started.
  bool stop_requested() override;
  // "SIGTERM" or "SIGHUP", the first that came.
  std::string stop_cause() override;
  // The signal of the first stop request, 0 before one: the program ends by it.
  int stop_signal() const;

  // The vector a number holds before anyone sets it.
  static host::Vector original_vector(uint8_t number) { return host::original_vector(number); }

  // Gives the terminal modes and the SIGINT, SIGTERM and SIGHUP dispositions found
  // at start back, whatever the vectors hold. Runs at most once; the destructor
  // calls it too.
  void release();

 private:
  void watch_keys(bool on);
  void ignore_break(bool on);
  // 0 once the child has run and ended, else the host's error: it did not start.
  int spawn_and_wait(const std::string& host_path, const host::LoadRequest& request);
  void relay_output(int fd, pid_t child);
  void relay_what_is_held(int fd);

  PosixVideo& video_;
  PosixConsole& console_;
  int stdin_fd_;
  int stdout_fd_;
  std::string interpreter_;
  host::StartFailure start_failure_;
  std::optional<termios> modes_at_start_;  // when standard input is a terminal
  struct sigaction sigint_at_start_ {};
  struct sigaction sigquit_at_start_ {};
  struct sigaction sigterm_at_start_ {};
  struct sigaction sighup_at_start_ {};
  struct sigaction sigxfsz_at_start_ {};
  bool sigpipe_ignored_at_start_;
  bool watching_keys_ = false;
  bool ignoring_break_ = false;
  bool released_ = false;

  std::array<host::Vector, 256> vectors_{};
  uint32_t block_size_;
  bool break_check_ = true;
};

}  // namespace pellix::posix
