#pragma once
// The simulated console: whether standard input and output are the console, and
// everything written through direct console output and to standard output.
#include <string>

#include "host/console.h"

namespace pellix::sim {

class SimConsole final : public host::Console {
 public:
  bool stdin_is_console() const override { return stdin_console; }
  bool stdout_is_console() const override { return stdout_console; }
  void direct_output(uint8_t byte) override { console_output += static_cast<char>(byte); }
  bool write_stdout(const char* data, size_t size) override;
  void flush_stdout() override { ++stdout_flushes; }

  bool stdin_console = true;
  bool stdout_console = true;
  bool fail_stdout = false;  // every write to standard output fails
  std::string console_output;
  std::string standard_output;
  int stdout_flushes = 0;
};

}  // namespace pellix::sim
