#pragma once
// The console services: what standard input and output are, direct console
// output, and standard output for redirected screen text.
#include <cstddef>
#include <cstdint>

namespace pellix::host {

class Console {
 public:
  virtual ~Console() = default;

  virtual bool stdin_is_console() const = 0;
  virtual bool stdout_is_console() const = 0;
  // Direct console output of one byte, through the display when it is the console.
  virtual void direct_output(uint8_t byte) = 0;
  // Bytes to standard output; false when the write failed. Buffered by the machine
  // and written out by flush_stdout.
  virtual bool write_stdout(const char* data, size_t size) = 0;
  virtual void flush_stdout() = 0;
};

}  // namespace pellix::host
