#pragma once
// The console on a POSIX host: standard output buffered when it is redirected,
// direct console output through the display's teletype when the display is a terminal,
// the keys typed on a terminal standard input, and the printer device.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/console.h"
#include "host/posix/inherited_output.h"
#include "host/posix/posix_video.h"

namespace pellix::posix {

// Whether `fd` is a terminal and the same terminal device as `display_fd` (standard
// error showing where the display is drawn, say).
bool same_terminal(int fd, int display_fd);

class PosixConsole final : public host::Console {
 public:
  PosixConsole(PosixVideo& video, int stdin_fd, int stdout_fd, int stderr_fd = 2);
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  bool stdin_is_console() const override { return stdin_console_; }
  bool stdout_is_console() const override { return video_.is_terminal(); }
  std::optional<int> terminal_columns() const override;
  void direct_output(uint8_t byte) override;
  bool write_stdout(const char* data, size_t size) override;
  void flush_stdout() override;
  bool stderr_is_display() const override { return stderr_display_; }
  void write_stderr(std::string_view line) override;
  host::Key read_key(bool wait) override;
  void discard_typeahead() override;
  bool print(uint8_t byte) override;
  // How often a look for keys that does not wait asks the terminal; 0: every time.
  void set_key_look_interval_ms(int ms) {
    look_every_ms_ = ms;
    looks_between_asks_ = ms == 0 ? 0 : kLooksPerClockRead - 1;
    looks_until_asked_ = 0;
  }
  // The next look asks the terminal, as after a command, when keys may be waiting.
  void look_soon() {
    looks_until_asked_ = 0;
    last_look_ms_ = INT64_MIN / 2;
  }

  // The device the standard printer is (/dev/lp0 unless set); it is opened anew at
  // the next byte printed.
  void set_printer_path(std::string path);

 private:
  bool take_input(int timeout_ms);
  bool look_due();
  bool open_printer();
  void close_printer();

  PosixVideo& video_;
  int stdin_fd_;
  InheritedOutput stdout_;
  bool stdin_console_;
  InheritedOutput stderr_;
  bool stderr_display_;
  // Redirected output waiting to be written: a plain array, since the screen text
  // arrives a few bytes at a time.
  std::unique_ptr<char[]> buffer_;
  size_t buffered_ = 0;
  bool failed_ = false;  // a write-out failed since the last write_stdout
  static constexpr int kLooksPerClockRead = 256;
  int64_t look_every_ms_ = 5;
  int64_t last_look_ms_ = INT64_MIN / 2;
  std::string typed_;    // bytes read from standard input, not yet handed out as keys
  unsigned stops_seen_;  // stop requests that have ended a wait for a key
  std::string printer_path_ = "/dev/lp0";
  int printer_fd_ = -1;  // open from the first byte printed until a write fails
};

}  // namespace pellix::posix
