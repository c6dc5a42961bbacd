#include "host/posix/edit_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "host/posix/dos_path.h"

namespace pellix::posix {

namespace {

using Clock = std::chrono::steady_clock;
using Step = HostError::Step;

// How often a lock that another holds is tried again.
constexpr std::chrono::milliseconds kRetry{10};

void close_quietly(int fd) {
  if (fd >= 0) close(fd);
}

// Takes an exclusive lock on `fd`, trying again until `deadline`. False when the
// wait ran out; true when the lock is taken, or when the file system keeps no
// locks at all (ENOLCK, EOPNOTSUPP, EINVAL, EBADF from some network and FUSE file
// systems), where a run opens its files unlocked too.
bool lock_by(int fd, Clock::time_point deadline) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK && errno != EAGAIN) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(kRetry, deadline - now));
  }
}

std::string resolved(std::string_view name) {
  const HostPath found = resolve_dos_path(name, true);
  if (found.error != 0) throw HostError(Step::examining_target, ENOENT);
  return found.path;
}

std::string directory_of(const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

}  // namespace

EditLock::EditLock(std::string_view name, std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  host_path_ = resolved(name);
  directory_ = open(directory_of(host_path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_ < 0) throw HostError(Step::examining_target, errno);
  try {
    if (!lock_by(directory_, deadline)) throw HostError(Step::locking, EWOULDBLOCK);
    // The name may lead to another file by the time the lock is had: another
    // program renamed a new file over the one this edit waited for. Then the
    // lock holds a file nobody reads any more, and the new one is locked instead.
    for (bool first = true;; first = false) {
      if (!first && Clock::now() >= deadline) throw HostError(Step::locking, EWOULDBLOCK);
      host_path_ = resolved(name);
      const int fd = open(host_path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) return;  // the directory's lock stands for it
      if (fd < 0) throw HostError(Step::examining_target, errno);
      struct stat held {};
      if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        const int error = S_ISDIR(held.st_mode) ? EISDIR : EINVAL;
        close(fd);
        throw HostError(Step::target_not_a_file, error);
      }
      if (!lock_by(fd, deadline)) {
        close(fd);
        throw HostError(Step::locking, EWOULDBLOCK);
      }
      struct stat named {};
      if (resolved(name) == host_path_ && stat(host_path_.c_str(), &named) == 0 &&
          named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
        file_ = fd;
        return;
      }
      close(fd);
    }
  } catch (...) {
    close_quietly(directory_);
    throw;
  }
}

EditLock::~EditLock() { release(); }

void EditLock::release() {
  close_quietly(file_);
  close_quietly(directory_);
  file_ = directory_ = -1;
}

std::optional<std::string> EditLock::read() const {
  if (file_ < 0) return std::nullopt;
  std::string bytes;
  char chunk[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = pread(file_, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw HostError(Step::reading_target, errno);
    if (got == 0) return bytes;
    bytes.append(chunk, static_cast<size_t>(got));
    at += got;
  }
}

}  // namespace pellix::posix
