#include "interpreter/file_copy.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/posix/signals_held.h"
#include "interpreter/command_error.h"

namespace pellix::interpreter {

namespace {

using posix::SignalsHeld;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A temporary file in the target's directory, removed unless it was renamed.
class Temporary {
 public:
  explicit Temporary(const FileName& target) : target_(target) {
    const size_t slash = target.host_path.find_last_of('/');
    const std::string directory =
        slash == std::string::npos ? "." : target.host_path.substr(0, slash + 1);
    path_ = directory + (directory.ends_with('/') ? "" : "/") + ".pellix-copy-XXXXXX";
    fd_ = mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      path_.clear();
      fail(error == ENOENT ? ENOTDIR : error);
    }
  }
  ~Temporary() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int fd() const { return fd_; }

  void write_all(const char* data, size_t size) {
    while (size > 0) {
      const ssize_t written = write(fd_, data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) fail(written == 0 ? ENOSPC : errno);
      data += written;
      size -= static_cast<size_t>(written);
    }
  }

  // Makes the copy durable and puts it in the target's place.
  void commit() {
    if (fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) fail(errno);
    if (rename(path_.c_str(), target_.host_path.c_str()) != 0) fail(errno);
    const std::string directory = path_.substr(0, path_.find_last_of('/') + 1);
    path_.clear();
    // The rename itself is on the disk once its directory is; a failure here
    // changes nothing that can be undone.
    if (const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }

 private:
  [[noreturn]] void fail(int error) const {
    throw CommandError(os_error_message(error, target_.dos_name));
  }

  const FileName& target_;
  std::string path_;
  int fd_ = -1;
};

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

void copy_file_replacing(const FileName& source, const FileName& target) {
  const SignalsHeld held;
  const Descriptor input(open(source.host_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (input.get() < 0) throw CommandError(os_error_message(errno, source.dos_name));
  struct stat from {};
  if (fstat(input.get(), &from) != 0) throw CommandError(os_error_message(errno, source.dos_name));
  if (!S_ISREG(from.st_mode)) throw CommandError("Not a regular file - " + source.dos_name);

  struct stat old {};
  const bool replacing = stat(target.host_path.c_str(), &old) == 0;
  if (!replacing && errno != ENOENT) throw CommandError(os_error_message(errno, target.dos_name));
  if (replacing && old.st_dev == from.st_dev && old.st_ino == from.st_ino) {
    throw CommandError("File cannot be copied onto itself");
  }
  if (replacing && S_ISDIR(old.st_mode)) throw CommandError("Access denied - " + target.dos_name);

  Temporary copy(target);
  // A replaced file keeps its owner and permissions, so whoever showed it can
  // still read it; a new one takes the source's, as the umask allows.
  if (replacing && (old.st_uid != geteuid() || old.st_gid != getegid())) {
    if (fchown(copy.fd(), old.st_uid, old.st_gid) != 0) {
      // Only a privileged copier can give a file away; it stays the copier's.
    }
  }
  const mode_t mode = replacing ? old.st_mode & 0777 : from.st_mode & 0777 & ~current_umask();
  if (fchmod(copy.fd(), mode) != 0) throw CommandError(os_error_message(errno, target.dos_name));

  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(input.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CommandError(os_error_message(errno, source.dos_name));
    if (got == 0) break;
    copy.write_all(buffer.data(), static_cast<size_t>(got));
  }
  copy.commit();
}

}  // namespace pellix::interpreter
