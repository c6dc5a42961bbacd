/*
 * Prepares state the whole process shares (its descriptors, a signal's disposition, its working
 * directory) and answers questions about its terminals.
 */
#include "host/posix/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/posix/posix_console.h"

namespace pellix::posix {

bool make_standard_descriptors_open() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is this one, since those below it are open.
    int opened;
    do {
      opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    } while (opened < 0 && errno == EINTR);
    // With only descriptor 1 closed, open gives 1; any other number left the gap unfilled, so it
    // is closed again.
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

void let_file_size_limit_fail_writes() {
  // The write then fails with EFBIG; an ignored signal stays ignored across exec.
  signal(SIGXFSZ, SIG_IGN);
}

bool stdin_is_terminal() {
  return isatty(STDIN_FILENO) == 1;
}

std::string enter_directory(const std::string& directory) {
  if (::chdir(directory.c_str()) == 0) return "";
  return std::strerror(errno);
}

bool stderr_shows_with_stdout() { return same_terminal(STDERR_FILENO, STDOUT_FILENO); }

}  // namespace pellix::posix
