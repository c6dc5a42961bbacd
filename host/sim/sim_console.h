#pragma once
// The simulated console: whether standard input and output are the console,
// everything written through direct console output, to standard output and to
// the printer, and the keys a test has typed.
#include <deque>
#include <functional>
#include <string>

#include "host/console.h"
#include "host/sim/call_watch.h"

namespace pellix::sim {

class SimConsole final : public host::Console {
 public:
  bool stdin_is_console() const override { return stdin_console; }
  bool stdout_is_console() const override { return stdout_console; }
  std::optional<int> terminal_columns() const override { return columns; }
  void direct_output(uint8_t byte) override {
    tick();
    console_output += static_cast<char>(byte);
  }
  bool write_stdout(const char* data, size_t size) override;
  void flush_stdout() override { ++stdout_flushes; }
  bool stderr_is_display() const override { return stderr_display; }
  void write_stderr(std::string_view line) override {
    tick();
    standard_error.append(line);
    standard_error += '\n';
  }
  host::Key read_key(bool wait) override;
  void discard_typeahead() override;
  bool print(uint8_t byte) override;

  bool stdin_console = true;
  bool stdout_console = true;
  std::optional<int> columns;  // of the terminal standard output is
  bool fail_stdout = false;  // every write to standard output fails
  bool stderr_display = false;  // standard error is the display's terminal
  std::string standard_error;
  std::string console_output;
  std::string standard_output;
  int stdout_flushes = 0;
  // Keys typed ahead, read in turn; `keys_after_discard` are those typed after the
  // type-ahead was discarded (what a waiting read then gets).
  std::deque<host::Key> keys;
  std::deque<host::Key> keys_after_discard;
  int discards = 0;
  int waits = 0;  // reads that waited
  // Called when a read waits and no key is left, before it gives none: where a
  // test makes the host ask to stop, as a stop request ends the POSIX wait.
  std::function<void()> on_empty_wait;
  std::string printer_output;
  bool fail_printer = false;

  // Tells `watch` (none: no one) of every call that writes or reads from now on.
  void watch(CallWatch* watch) { watch_ = watch; }

 private:
  void tick() const {
    if (watch_) watch_->any_call();
  }

  CallWatch* watch_ = nullptr;
};

}  // namespace pellix::sim
