#include "host/posix/posix_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "host/posix/dos_path.h"
#include "host/posix/host_files.h"
#include "host/posix/memory_reserve.h"
#include "host/posix/stop_request.h"
#include "host/posix/write_target.h"

namespace pellix::posix {

// A seek answers with the host's own offset: the activity log may grow past 2 GiB
// and 4 GiB, so the host's offsets must be 64-bit wherever it builds.
static_assert(sizeof(off_t) >= sizeof(int64_t),
              "file offsets must be 64-bit (_FILE_OFFSET_BITS=64)");

namespace {

using host::Outcome;
using host::Result;
using host::written_as_file;
namespace dos_error = host::dos_error;
namespace critical = host::critical;

// The platform numbers its critical conditions 0 to 12 as extended errors 19 to 31.

template <class T>
Result<T> failed(const Outcome& outcome) {
  Result<T> result;
  static_cast<Outcome&>(result) = outcome;
  return result;
}

template <class T>
Result<T> done(T value) {
  Result<T> result;
  result.value = value;
  return result;
}

bool stat_char_device(const struct stat& st) {
  return S_ISCHR(st.st_mode);
}

bool fd_is_char_device(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && stat_char_device(st);
}

bool path_is_char_device(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && stat_char_device(st);
}

bool is_null_device(const struct stat& st) {
  struct stat null {};
  return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && st.st_rdev == null.st_rdev;
}

bool would_block(int e) {
  return e == EAGAIN || e == EWOULDBLOCK;
}

uint8_t critical_condition(int e) {
  switch (e) {
    case EROFS:
      return critical::write_protected;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return critical::not_ready;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return critical::unknown_media;
#endif
    case ENXIO:
    case ENODEV:
      return critical::unknown_unit;
    default:
      return critical::general_failure;
  }
}

// Sharing as a DOS machine with file sharing has it between programs: a file open
// for writing (or reading and writing) holds an exclusive lock, one open for
// reading a shared lock, so two readers go together and anything else conflicts.
// The lock belongs to the handle's own open file description: it ends with the
// handle, a child never has it (close-on-exec), and two handles of one program
// meet as two programs would (the file layer never holds one file for writing
// twice). A conflict fails at once; the open never waits.
enum class Lock { taken, held_by_another, none };

Lock take_sharing_lock(int fd, int flags) {
  const int kind = (flags & O_ACCMODE) == O_RDONLY ? LOCK_SH : LOCK_EX;
  for (;;) {
    if (flock(fd, kind | LOCK_NB) == 0) return Lock::taken;
    if (errno == EINTR) continue;
    if (would_block(errno)) return Lock::held_by_another;
    // A file system that cannot lock (ENOLCK from an NFS mount without a lock
    // service, EOPNOTSUPP or EINVAL from some FUSE and network file systems)
    // keeps no sharing: the file opens unlocked rather than not at all.
    return Lock::none;
  }
}

}  // namespace

Outcome PosixFiles::fail_with(uint16_t error, uint16_t extended) {
  extended_error_ = extended;
  Outcome outcome;
  outcome.error = error;
  return outcome;
}

Outcome PosixFiles::fail(int host_error, bool character_device) {
  switch (host_error) {
    case ENOENT:
      return fail_with(dos_error::file_not_found, dos_error::file_not_found);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return fail_with(dos_error::path_not_found, dos_error::path_not_found);
    case EMFILE:
    case ENFILE:
      return fail_with(dos_error::too_many_open_files, dos_error::too_many_open_files);
    case EACCES:
    case EPERM:
    case EISDIR:
      return fail_with(dos_error::access_denied, dos_error::access_denied);
    case ENOMEM:
      give_back_memory_reserve();
      return fail_with(dos_error::not_enough_memory, dos_error::not_enough_memory);
    case EBADF:
      return fail_with(dos_error::invalid_handle, dos_error::invalid_handle);
    case ETXTBSY:
    case EBUSY:
      return fail_with(dos_error::access_denied, dos_error::sharing_violation);
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EDEADLK:
      return fail_with(dos_error::access_denied, dos_error::lock_violation);
    default:
      break;
  }
  host::CriticalError report;
  report.condition = critical_condition(host_error);
  report.character_device = character_device;
  report.extended_error = host::critical_extended_error(report.condition);
  extended_error_ = report.extended_error;
  Outcome outcome;
  outcome.critical = report;
  return outcome;
}

// A file that is not written for what it is, whatever its permissions: access denied.
Outcome PosixFiles::refuse_as_unwritable() {
  return fail_with(dos_error::access_denied, dos_error::access_denied);
}

Outcome PosixFiles::fail_on_handle(int host_error, int fd) {
  return fail(host_error, fd_is_char_device(fd));
}

Result<std::string> PosixFiles::current_directory(uint8_t drive) {
  // 0 names the current drive, as on the platform.
  if (drive != 0 && drive != 3) {
    return failed<std::string>(fail_with(dos_error::invalid_drive, dos_error::invalid_drive));
  }
  auto directory = dos_current_directory();
  if (!directory) {
    return failed<std::string>(fail_with(dos_error::path_not_found, dos_error::path_not_found));
  }
  return done(std::move(*directory));
}

Result<uint16_t> PosixFiles::open_resolved(const std::string& host_path, int flags) {
  const bool creating = (flags & O_CREAT) != 0;
  const bool reading = (flags & O_ACCMODE) == O_RDONLY && !creating;
  // A file to write is reached only through the links the rule lets it follow,
  // and the open itself follows none but a kernel's, so that a link put there
  // since is refused. What the rule refuses (write_target.h) is refused before the
  // host is asked, root included, whose open would pass the host's own checks.
  std::string path = host_path;
  bool follow = reading;
  if (!reading) {
    const WriteJudgement judged = judge_write(host_path);
    if (judged.error != 0) return failed<uint16_t>(fail(judged.error, false));
    path = judged.target.path;
    follow = judged.target.kernel_link;
  }
  // Close-on-exec: a child program started by the run gets the standard handles
  // only, never the run's own files (its log, its report), which it does not
  // expect and could keep open past the run. O_NOCTTY: a terminal opened by name
  // never becomes the run's controlling terminal.
  // O_NONBLOCK: opening a FIFO would wait in open, for a writer or a reader, where
  // no stop request can end it. One to read then waits in its first read instead
  // (see read_host); one to write is refused below, as is a FIFO with a reader, a
  // socket or a block device: what is written into a FIFO is gone, and a full one
  // would hold the run in a write. A disk file does not know the flag.
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW),
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int e = errno;
    // A full disk or quota refuses the new directory entry.
    if (creating && (e == ENOSPC || e == EDQUOT)) {
      return failed<uint16_t>(fail_with(dos_error::access_denied, dos_error::no_directory_entry));
    }
    // A FIFO without a reader, and any socket, refuse the open itself; a link in
    // the place of a file looked at fails the open that follows no link.
    struct stat named {};
    if (!reading && (e == ENXIO || e == ELOOP) && lstat(path.c_str(), &named) == 0 &&
        (!written_as_file(kind_of(named.st_mode)) || S_ISLNK(named.st_mode))) {
      return failed<uint16_t>(refuse_as_unwritable());
    }
    return failed<uint16_t>(fail(e, path_is_char_device(path)));
  }
  struct stat st {};
  const bool directory = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  if (directory || fd > std::numeric_limits<uint16_t>::max()) {
    ::close(fd);
    return failed<uint16_t>(fail(directory ? EISDIR : EMFILE, false));
  }
  if (!reading) {
    if (!written_as_file(kind_of(st.st_mode))) {
      ::close(fd);
      return failed<uint16_t>(refuse_as_unwritable());
    }
    // A device written stays non-blocking (the description is this program's
    // alone), so that a write waits for room only where a stop request ends the
    // wait (see write); a disk file never waits either way.
    if (S_ISREG(st.st_mode)) {
      if (const int status = fcntl(fd, F_GETFL); status >= 0)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
  }
  // Only disk files are shared out; a device or a pipe takes no lock.
  if (!S_ISREG(st.st_mode)) return done(static_cast<uint16_t>(fd));
  if (take_sharing_lock(fd, flags) == Lock::held_by_another) {
    ::close(fd);
    return failed<uint16_t>(fail_with(dos_error::access_denied, dos_error::sharing_violation));
  }
  // Creation empties the file only once it is held, so that it never cuts a file
  // another program has open.
  if (creating) {
    while (ftruncate(fd, 0) < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return failed<uint16_t>(fail(e, false));
    }
  }
  if ((flags & O_ACCMODE) == O_RDONLY) ahead_[static_cast<uint16_t>(fd)] = ReadAhead{};
  return done(static_cast<uint16_t>(fd));
}

Result<uint16_t> PosixFiles::open(const std::string& path, host::Access access) {
  const HostPath resolved = resolve_full_path(path, false);
  if (resolved.error != 0) return failed<uint16_t>(fail_with(resolved.error, resolved.error));
  int flags = O_RDONLY;
  if (access == host::Access::write) flags = O_WRONLY;
  if (access == host::Access::read_write) flags = O_RDWR;
  return open_resolved(resolved.path, flags);
}

Result<uint16_t> PosixFiles::create(const std::string& path) {
  const HostPath resolved = resolve_full_path(path, true);
  if (resolved.error != 0) return failed<uint16_t>(fail_with(resolved.error, resolved.error));
  return open_resolved(resolved.path, O_CREAT | O_RDWR);
}

Outcome PosixFiles::close(uint16_t handle) {
  ahead_.erase(handle);
  const bool character_device = fd_is_char_device(handle);
  // After EINTR the descriptor is gone all the same (Linux, and POSIX allows it);
  // retrying could close a descriptor opened meanwhile.
  if (::close(handle) < 0 && errno != EINTR) return fail(errno, character_device);
  return {};
}

// A disk file opened for reading is read from the host 64 KiB at a time and
// handed out as asked: the platform still gives one read per buffer, and the
// host makes one system call per 128 of them.
Result<uint16_t> PosixFiles::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  const auto ahead = ahead_.find(handle);
  if (ahead == ahead_.end()) return read_host(handle, buffer, count, true);
  ReadAhead& a = ahead->second;
  if (a.next == a.end) {
    if (!a.data) a.data = std::make_unique<uint8_t[]>(kReadAhead);
    const Result<uint16_t> got = read_host(handle, a.data.get(), kReadAhead, false);
    if (!got.ok() || got.value == 0) return got;
    a.next = 0;
    a.end = got.value;
  }
  const uint16_t given = static_cast<uint16_t>(std::min<uint32_t>(count, a.end - a.next));
  std::memcpy(buffer, a.data.get() + a.next, given);
  a.next += given;
  return done(given);
}

// Anything but a disk file read ahead is waited on before it is read, in a wait
// that a stop request ends: a FIFO opened before its writer came reads as ended
// until one has come (poll waits for it, then for its bytes or its end), and a
// device, a pipe or a terminal may hold nothing for good.
Result<uint16_t> PosixFiles::read_host(uint16_t handle, uint8_t* buffer, uint16_t count,
                                       bool wait_first) {
  bool wait = wait_first;
  for (;;) {
    if (wait && wait_unless_stopped(handle, POLLIN, -1, stops_seen_) == WaitEnd::stopped) {
      Result<uint16_t> given_up;
      given_up.stopped = true;
      return given_up;
    }
    // A failed wait is left to the read to report.
    const ssize_t n = ::read(handle, buffer, count);
    if (n >= 0) return done(static_cast<uint16_t>(n));
    if (errno == EINTR) continue;
    wait = would_block(errno);
    if (!wait) return failed<uint16_t>(fail_on_handle(errno, handle));
  }
}

Result<uint16_t> PosixFiles::write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  if (count == 0) {
    // Cuts a disk file at its position; a device or pipe has nothing to cut.
    struct stat st {};
    if (fstat(handle, &st) < 0) return failed<uint16_t>(fail(errno, false));
    if (!S_ISREG(st.st_mode)) return done<uint16_t>(0);
    const off_t position = lseek(handle, 0, SEEK_CUR);
    int cut = position < 0 ? -1 : 0;
    while (cut == 0 && ftruncate(handle, position) < 0) {
      if (errno != EINTR) cut = -1;
    }
    if (cut < 0) return failed<uint16_t>(fail(errno, false));
    return done<uint16_t>(0);
  }
  uint16_t stored = 0;
  while (stored < count) {
    const ssize_t n = ::write(handle, buffer + stored, count - stored);
    if (n > 0) {
      stored = static_cast<uint16_t>(stored + n);
      continue;
    }
    if (n == 0) break;  // no progress: a short write
    int e = errno;
    if (e == EINTR) continue;
    if (would_block(e)) {
      // A device or pipe whose reader takes nothing more: the handle behaves as the
      // platform's blocking handles, except that once the host has asked to stop
      // the rest is given up, reported as stopped with the count stored.
      const WaitEnd end = wait_for_room(handle);
      if (end == WaitEnd::ready) continue;
      if (end == WaitEnd::stopped) {
        Result<uint16_t> given_up = done(stored);
        given_up.stopped = true;
        return given_up;
      }
      e = errno;  // the wait itself failed
    }
    // The disk is full, or the file has reached the file size limit: a short write.
    if (e == ENOSPC || e == EDQUOT || e == EFBIG) break;
    // Any other failure is reported as itself, even after some bytes were stored,
    // so that a failing device is not taken for a full disk.
    auto result = failed<uint16_t>(fail_on_handle(e, handle));
    result.value = stored;
    return result;
  }
  return done(stored);
}

Result<int64_t> PosixFiles::seek(uint16_t handle, int64_t offset, host::SeekFrom from) {
  if (const auto ahead = ahead_.find(handle); ahead != ahead_.end()) {
    // The host's position is past what was read ahead and not handed out.
    ReadAhead& a = ahead->second;
    if (from == host::SeekFrom::current) offset -= a.end - a.next;
    a.next = a.end = 0;
  }
  int whence = SEEK_SET;
  if (from == host::SeekFrom::current) whence = SEEK_CUR;
  if (from == host::SeekFrom::end) whence = SEEK_END;
  const off_t position = lseek(handle, offset, whence);
  if (position < 0) {
    // A device or pipe has no position; the platform answers 0 for a device.
    if (errno == ESPIPE) return done<int64_t>(0);
    return failed<int64_t>(fail_on_handle(errno, handle));
  }
  return done<int64_t>(position);
}

Result<uint16_t> PosixFiles::device_info(uint16_t handle) {
  struct stat st {};
  if (fstat(handle, &st) < 0) return failed<uint16_t>(fail(errno, false));
  uint16_t word = 0;
  if (S_ISCHR(st.st_mode)) word |= host::device_bit::character_device;
  // A terminal stands for the console, for input and output alike.
  if (isatty(handle) == 1) {
    word |= host::device_bit::console_input | host::device_bit::console_output;
  }
  return done(word);
}

Outcome PosixFiles::set_device_info(uint16_t handle, uint16_t /*word*/) {
  // Raw mode is what the host's handles always give; only the handle is checked.
  struct stat st {};
  if (fstat(handle, &st) < 0) return fail(errno, false);
  return {};
}

Result<bool> PosixFiles::input_ready(uint16_t handle) {
  if (const auto a = ahead_.find(handle); a != ahead_.end() && a->second.next < a->second.end) {
    return done(true);  // read ahead and not handed out yet
  }
  struct stat st {};
  if (fstat(handle, &st) < 0) return failed<bool>(fail(errno, false));
  if (S_ISREG(st.st_mode)) {
    const off_t position = lseek(handle, 0, SEEK_CUR);
    if (position < 0) return failed<bool>(fail_on_handle(errno, handle));
    return done(position < st.st_size);
  }
  if (S_ISFIFO(st.st_mode)) {
    // Waits as a read would: an empty pipe whose writer is still running has
    // input to come, and only a hang-up with nothing left is its end.
    short revents = 0;
    switch (wait_unless_stopped(handle, POLLIN, -1, stops_seen_, &revents)) {
      case WaitEnd::stopped: {
        Result<bool> given_up;
        given_up.stopped = true;
        return given_up;
      }
      case WaitEnd::failed:
        return failed<bool>(fail(errno, false));
      default:
        return done((revents & POLLIN) != 0);
    }
  }
  if (S_ISSOCK(st.st_mode)) {
    uint8_t byte;
    for (;;) {
      const ssize_t n = recv(handle, &byte, 1, MSG_PEEK);
      if (n >= 0) return done(n > 0);
      if (errno != EINTR) return failed<bool>(fail(errno, false));
    }
  }
  if (S_ISCHR(st.st_mode)) {
    // The null device is always at its end; another device is ready when a read
    // would find something now.
    if (is_null_device(st)) return done(false);
    pollfd p{static_cast<int>(handle), POLLIN, 0};
    while (poll(&p, 1, 0) < 0) {
      if (errno != EINTR) return failed<bool>(fail(errno, true));
    }
    return done((p.revents & POLLIN) != 0);
  }
  return done(false);  // a directory or the like has no input
}

Result<std::string> PosixFiles::write_refusal(const std::string& path) {
  // Found and judged as open and create find and judge it.
  const HostPath resolved = resolve_full_path(path, true);
  if (resolved.error != 0) {
    return failed<std::string>(fail_with(resolved.error, resolved.error));
  }
  WriteJudgement judged = judge_write(resolved.path);
  if (judged.error == 0) return done(std::string());
  auto refused = failed<std::string>(fail(judged.error, false));
  refused.value = std::move(judged.refusal);
  return refused;
}

std::string PosixFiles::host_name(const std::string& path) {
  const HostPath resolved = resolve_full_path(path, true);
  return resolved.error == 0 ? resolved.path : path;
}

void PosixFiles::disk_reset() {
  // Nothing to do: this machine keeps no disk buffers of its own (every write
  // goes straight to the host), and the host's cache is the same for every
  // reader, so there is nothing stale to forget. A system-wide sync() could stall
  // the run on a slow or remote file system for no gain in what it reads.
}

}  // namespace pellix::posix
