#include "host/posix/posix_console.h"

#include <unistd.h>

#include <cerrno>

namespace pellix::posix {

namespace {
constexpr size_t kStdoutBuffer = 64 * 1024;
}

PosixConsole::PosixConsole(PosixVideo& video, int stdin_fd, int stdout_fd)
    : video_(video), stdout_fd_(stdout_fd), stdin_console_(isatty(stdin_fd) == 1) {
  buffer_.reserve(kStdoutBuffer);
}

PosixConsole::~PosixConsole() { flush_stdout(); }

void PosixConsole::direct_output(uint8_t byte) {
  if (video_.is_terminal()) {
    video_.teletype(byte);
  } else {
    const char c = static_cast<char>(byte);
    write_stdout(&c, 1);
  }
}

bool PosixConsole::write_stdout(const char* data, size_t size) {
  if (buffer_.size() + size > kStdoutBuffer) {
    flush_stdout();
    if (size >= kStdoutBuffer) {
      const bool ok = write_all(data, size) && !failed_;
      failed_ = false;
      return ok;
    }
  }
  buffer_.append(data, size);
  const bool ok = !failed_;
  failed_ = false;
  return ok;
}

void PosixConsole::flush_stdout() {
  if (buffer_.empty()) return;
  if (!write_all(buffer_.data(), buffer_.size())) failed_ = true;
  buffer_.clear();
}

bool PosixConsole::write_all(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(stdout_fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace pellix::posix
