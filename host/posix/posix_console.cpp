#include "host/posix/posix_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include "host/posix/stop_request.h"

namespace pellix::posix {

namespace {

using host::Key;

constexpr size_t kStdoutBuffer = 64 * 1024;

constexpr uint8_t kEscape = 27;
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kCtrlP = 16;
constexpr uint8_t kCtrlS = 19;

// A terminal sends a key's sequence in one piece; the rest of one that is cut short
// is waited for this long.
constexpr int kRestOfSequenceMs = 100;
// Longer sequences are no key; they end here.
constexpr size_t kLongestSequence = 32;
constexpr size_t kCutShort = static_cast<size_t>(-1);

// The length of the escape sequence of an editing key at the start of `bytes`:
// ESC [, parameter and intermediate bytes and a final byte, or ESC O and one byte.
// 0 when `bytes` starts with no such sequence; kCutShort when it may be one whose
// rest has not come yet.
size_t sequence_length(std::string_view bytes) {
  if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != kEscape) return 0;
  const auto at = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  if (bytes[1] == 'O') {
    if (bytes.size() < 3) return kCutShort;
    return at(2) >= 0x20 && at(2) <= 0x7E ? 3 : 2;
  }
  if (bytes[1] != '[') return 0;
  for (size_t i = 2; i < bytes.size(); ++i) {
    if (at(i) >= 0x40 && at(i) <= 0x7E) return i + 1;  // the final byte
    if (at(i) < 0x20 || at(i) > 0x3F) return i;        // no part of a sequence
    if (i + 1 == kLongestSequence) return kLongestSequence;
  }
  return kCutShort;
}

Key key_of(uint8_t byte) {
  switch (byte) {
    case kCtrlS:
      return Key::pause;
    case kCtrlP:
      return Key::printer_echo;
    case kCtrlC:
      return Key::break_key;
    default:
      return Key::ordinary;
  }
}

}  // namespace

bool same_terminal(int fd, int display_fd) {
  struct stat a {}, b{};
  return isatty(fd) == 1 && fstat(fd, &a) == 0 && fstat(display_fd, &b) == 0 &&
         a.st_rdev == b.st_rdev;
}

std::optional<int> PosixConsole::terminal_columns() const {
  struct winsize size {};
  if (ioctl(stdout_.descriptor(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

PosixConsole::PosixConsole(PosixVideo& video, int stdin_fd, int stdout_fd, int stderr_fd)
    : video_(video),
      stdin_fd_(stdin_fd),
      stdout_(stdout_fd),
      stdin_console_(isatty(stdin_fd) == 1),
      stderr_(stderr_fd),
      stderr_display_(video.is_terminal() && same_terminal(stderr_fd, stdout_fd)),
      buffer_(std::make_unique<char[]>(kStdoutBuffer)),
      stops_seen_(stop_requests()) {
  keys_possible_ = stdin_console_;
  looks_between_asks_ = kLooksPerClockRead - 1;
}

PosixConsole::~PosixConsole() {
  flush_stdout();
  close_printer();
}

void PosixConsole::direct_output(uint8_t byte) {
  if (video_.is_terminal()) {
    video_.teletype(byte);
  } else {
    const char c = static_cast<char>(byte);
    write_stdout(&c, 1);
  }
}

bool PosixConsole::write_stdout(const char* data, size_t size) {
  if (size > kStdoutBuffer - buffered_) {
    flush_stdout();
    if (size >= kStdoutBuffer) {
      const bool ok = stdout_.write_all(data, size) && !failed_;
      failed_ = false;
      return ok;
    }
  }
  std::memcpy(buffer_.get() + buffered_, data, size);
  buffered_ += size;
  const bool ok = !failed_;
  failed_ = false;
  return ok;
}

void PosixConsole::flush_stdout() {
  if (buffered_ == 0) return;
  if (!stdout_.write_all(buffer_.get(), buffered_)) failed_ = true;
  buffered_ = 0;
}

void PosixConsole::write_stderr(std::string_view line) {
  flush_stdout();
  std::string whole(line);
  whole += '\n';
  stderr_.write_all(whole.data(), whole.size());
}

Key PosixConsole::read_key(bool wait) {
  if (!stdin_console_) return Key::none;
  if (typed_.empty() && !wait && !look_due()) return Key::none;
  if (typed_.empty() && !take_input(wait ? -1 : 0)) return Key::none;
  if (static_cast<uint8_t>(typed_[0]) == kEscape) {
    if (typed_.size() == 1) take_input(0);  // alone, it is the Escape key
    size_t length = sequence_length(typed_);
    while (length == kCutShort && take_input(kRestOfSequenceMs)) length = sequence_length(typed_);
    if (length == kCutShort) length = typed_.size();
    if (length > 0) {
      typed_.erase(0, length);
      return Key::shift_lock;
    }
  }
  const auto byte = static_cast<uint8_t>(typed_[0]);
  typed_.erase(0, 1);
  return key_of(byte);
}

// The run looks at the keys before each of its steps, which on a large schedule is
// millions of times a second: the terminal is asked at most every few
// milliseconds, which no typist can tell from at once. Even the clock is read
// only on every few hundred looks (look_for_keys counts them): at millions of
// steps a second that is still far more often than keys can come.
bool PosixConsole::look_due() {
  if (look_every_ms_ == 0) return true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const int64_t ms = int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
  if (ms - last_look_ms_ < look_every_ms_ && ms >= last_look_ms_) return false;
  last_look_ms_ = ms;
  return true;
}

// Appends what standard input holds within `timeout_ms` (-1: until something
// comes) to the bytes typed. False when nothing came: nothing waiting, the end of
// input, an error or a hang-up.
bool PosixConsole::take_input(int timeout_ms) {
  for (;;) {
    pollfd watch{stdin_fd_, POLLIN, 0};
    int ready = 0;
    if (timeout_ms < 0) {
      // A wait without limit (the pause key, the closing prompt) gives up at a
      // stop request, and the run sees the request; it goes on through EINTR.
      if (wait_unless_stopped(stdin_fd_, POLLIN, -1, stops_seen_, &watch.revents) !=
          WaitEnd::ready) {
        return false;
      }
      ready = 1;
    } else {
      ready = poll(&watch, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
    }
    if (ready <= 0 || (watch.revents & POLLIN) == 0) return false;
    char chunk[256];
    const ssize_t n = ::read(stdin_fd_, chunk, sizeof chunk);
    if (n > 0) {
      typed_.append(chunk, static_cast<size_t>(n));
      return true;
    }
    // Someone else may have taken what was waiting.
    const bool again = n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK);
    if (!again || timeout_ms == 0) return false;
  }
}

void PosixConsole::discard_typeahead() {
  typed_.clear();
  if (!stdin_console_) return;
  // A background process group would otherwise be stopped by SIGTTOU.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  tcflush(stdin_fd_, TCIFLUSH);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

bool PosixConsole::print(uint8_t byte) {
  if (printer_fd_ < 0 && !open_printer()) return false;
  for (;;) {
    const ssize_t n = ::write(printer_fd_, &byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    // A printer that takes nothing for now is waited for, unless the host asks
    // to stop: then the byte is a failed write, as for a printer that is off.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
        wait_for_room(printer_fd_) == WaitEnd::ready) {
      continue;
    }
    close_printer();  // the next byte tries the device afresh
    return false;
  }
}

void PosixConsole::set_printer_path(std::string path) {
  close_printer();
  printer_path_ = std::move(path);
}

// Opened without waiting, so that a device or FIFO with nobody behind it fails at
// once instead of holding the run; then written as a printer is, waiting for it
// (see print), and the description, the program's own, stays non-blocking.
bool PosixConsole::open_printer() {
  const int fd = ::open(printer_path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  printer_fd_ = fd;
  return true;
}

void PosixConsole::close_printer() {
  if (printer_fd_ < 0) return;
  ::close(printer_fd_);
  printer_fd_ = -1;
}

}  // namespace pellix::posix
