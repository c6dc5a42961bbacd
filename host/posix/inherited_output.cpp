#include "host/posix/inherited_output.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "host/posix/stop_request.h"

namespace pellix::posix {

InheritedOutput InheritedOutput::standard_output() {
  return InheritedOutput(STDOUT_FILENO);
}

namespace {

// The file `fd` is (a terminal, a pipe, a device), opened anew without waiting;
// -1 when it cannot be (no /proc, a FIFO with no reader).
int own_description(int fd) {
  const std::string again = "/proc/self/fd/" + std::to_string(fd);
  int own;
  do {
    own = ::open(again.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (own < 0 && errno == EINTR);
  return own;
}

}  // namespace

InheritedOutput::~InheritedOutput() {
  if (own_stream_ >= 0) ::close(own_stream_);
}

// Once, at the first write: the descriptor is the same for the program's life.
void InheritedOutput::look() {
  struct stat st {};
  kind_ = Kind::disk;  // a descriptor fstat refuses: the write says why
  if (fstat(fd_, &st) != 0 || S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return;
  if (S_ISSOCK(st.st_mode)) {
    kind_ = Kind::socket;
  } else {
    kind_ = isatty(fd_) == 1 ? Kind::terminal : Kind::stream;
  }
#ifdef TIOCGPTN
  // The master side of a pseudo-terminal would open anew as another terminal.
  unsigned int number = 0;
  if (kind_ == Kind::terminal && ioctl(fd_, TIOCGPTN, &number) == 0) kind_ = Kind::shared_terminal;
#endif
  if (kind_ == Kind::stream) own_stream_ = own_description(fd_);
}

long InheritedOutput::write_some(int own, const char* data, size_t size) {
  if (kind_ == Kind::disk) return ::write(fd_, data, size);
  if (kind_ == Kind::socket) return ::send(fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (own >= 0) return ::write(own, data, size);
  if (own_stream_ >= 0) return ::write(own_stream_, data, size);
  if (kind_ == Kind::terminal || kind_ == Kind::shared_terminal) {
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0) return -1;
    fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    const long n = ::write(fd_, data, size);
    const int error = errno;
    fcntl(fd_, F_SETFL, flags);
    errno = error;
    return n;
  }
  pollfd room{fd_, POLLOUT, 0};
  const int ready = poll(&room, 1, 0);
  if (ready <= 0) {
    if (ready == 0) errno = EAGAIN;
    return -1;
  }
  return ::write(fd_, data, std::min<size_t>(size, PIPE_BUF));
}

bool InheritedOutput::write_all(const char* data, size_t size) {
  if (kind_ == Kind::unknown) look();
  const int own = kind_ == Kind::terminal && size > 0 ? own_description(fd_) : -1;
  bool whole = true;
  while (size > 0) {
    const long n = write_some(own, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const bool no_room = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (!no_room || wait_for_room(fd_) != WaitEnd::ready) {
      whole = false;
      break;
    }
  }
  if (own >= 0) ::close(own);
  return whole;
}

}  // namespace pellix::posix
