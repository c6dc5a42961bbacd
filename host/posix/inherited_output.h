#pragma once
// Output to a descriptor the program was given (standard output, standard error,
// the terminal the display is drawn on), whose reader may stop taking bytes for
// good: a pipe or FIFO nobody reads, a terminal behind a stalled connection, a
// socket whose peer has stopped reading. The description is shared with other
// programs (the shell, the rest of a pipeline), so it is not made non-blocking
// for the program's life. Instead a write waits for room only in a wait that a
// stop request ends (stop_request.h), and once the host has asked to stop, no
// write waits: what the reader does not take then is given up.
//
// How a write is kept out of a wait that nothing ends, by what the descriptor is:
// - a disk file or a block device: written as it is; no reader holds it up;
// - a socket: sent without waiting (MSG_DONTWAIT), which leaves the description as
//   it is;
// - a pipe, a FIFO or a device other than a terminal (the null device): written
//   through the same file opened anew through /proc/self/fd, non-blocking, a
//   description of this program's own for its life, so that a write takes as much
//   as the reader has room for in one call; where that cannot be had, written once
//   it has room, at most PIPE_BUF bytes at a time, which a pipe that has room takes
//   without waiting;
// - a terminal, which may take fewer bytes than it has room for and wait for the
//   rest: written through the same terminal opened anew through /proc/self/fd,
//   non-blocking, a description of this program's own for the length of one
//   write_all (so that it never keeps the terminal open past the program's own
//   use). Where that cannot be had (no /proc, another user's terminal, the
//   master side of a pseudo-terminal), the shared description is made
//   non-blocking for the length of each write call alone, never while the
//   program waits.
#include <cstddef>

namespace pellix::posix {

class InheritedOutput {
 public:
  explicit InheritedOutput(int fd) : fd_(fd) {}
  ~InheritedOutput();
  // The program's standard output, descriptor 1.
  static InheritedOutput standard_output();
  InheritedOutput(const InheritedOutput&) = delete;
  InheritedOutput& operator=(const InheritedOutput&) = delete;

  // Writes all `size` bytes of `data`; false when the descriptor refused them, or
  // when the host asked to stop while the reader took nothing (the rest is given
  // up).
  bool write_all(const char* data, size_t size);
  // The descriptor written, for what else is asked of it (a terminal's size).
  int descriptor() const { return fd_; }

 private:
  // A shared terminal is written through the shared description alone.
  enum class Kind { unknown, disk, socket, stream, terminal, shared_terminal };
  void look();
  // One write that does not wait; -1 with EAGAIN when the reader has no room.
  // `own` is the terminal's own description, or -1.
  long write_some(int own, const char* data, size_t size);

  int fd_;
  Kind kind_ = Kind::unknown;
  int own_stream_ = -1;  // a stream's own non-blocking description, once opened
};

}  // namespace pellix::posix
