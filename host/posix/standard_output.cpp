/*
 * Writes straight to descriptor 1, without stdio's buffer, so that a failed write is known in time
 * for the exit status.
 */
#include "host/posix/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pellix::posix {

int write_standard_output(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so EIO stands for it.
    if (n <= 0) return n < 0 ? errno : EIO;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int print_only(std::string_view program, std::string_view text) {
  const int error = write_standard_output(text);
  if (error == 0) return 0;
  std::fprintf(stderr, "%s\n", output_refused_line(program, error).c_str());
  return 1;
}

}  // namespace pellix::posix
