#pragma once
// The console on a POSIX host: standard output buffered when it is redirected,
// direct console output through the display's teletype when the display is a terminal.
#include <string>

#include "host/console.h"
#include "host/posix/posix_video.h"

namespace pellix::posix {

class PosixConsole final : public host::Console {
 public:
  PosixConsole(PosixVideo& video, int stdin_fd, int stdout_fd);
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  bool stdin_is_console() const override { return stdin_console_; }
  bool stdout_is_console() const override { return video_.is_terminal(); }
  void direct_output(uint8_t byte) override;
  bool write_stdout(const char* data, size_t size) override;
  void flush_stdout() override;

 private:
  bool write_all(const char* data, size_t size);

  PosixVideo& video_;
  int stdout_fd_;
  bool stdin_console_;
  std::string buffer_;
  bool failed_ = false;  // a write-out failed since the last write_stdout
};

}  // namespace pellix::posix
