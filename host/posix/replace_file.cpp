#include "host/posix/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "host/posix/signals_held.h"
#include "host/posix/write_target.h"
#include "host/replacement_temporary.h"

namespace pellix::posix {

namespace {

using Step = HostError::Step;

using host::kTemporaryPrefix;
using host::kTemporarySuffix;
using host::kSuffixLetters;

[[noreturn]] void fail(Step step, int error) {
  throw HostError(step, error);
}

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

std::string temporary_name() {
  static std::mt19937_64 generator{std::random_device{}()};
  std::string name(kTemporaryPrefix);
  for (size_t i = 0; i < kTemporarySuffix; ++i) {
    name += kSuffixLetters[generator() % kSuffixLetters.size()];
  }
  return name;
}

void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail(Step::writing, written == 0 ? ENOSPC : errno);
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// Where the replacement takes place: the directory and name of the file that a
// symbolic link leads to, when the link may be followed to write (a dangling
// link is itself replaced).
struct Place {
  std::string directory;
  std::string name;
};

Place place_of(const std::string& host_path) {
  const WriteTarget target = write_target(host_path);
  if (target.foreign_link_owner) fail(Step::foreign_link,        EPERM);
  if (target.error != 0) fail(Step::examining_target, target.error);
  // A kernel's link (/dev/stdout) stands for an open file, not for a name in a
  // directory that a replacement could take.
  if (target.kernel_link) fail(Step::target_not_a_file, EINVAL);
  std::string path = target.path;
  struct stat st {};
  if (target.through_link && lstat(path.c_str(), &st) != 0 && errno == ENOENT) path = host_path;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Removes the temporaries in `directory` whose lock can be taken: their writer
// was killed. Only a kill leaves one, so a directory is swept once a process.
void remove_stale_temporaries(int dir, const std::string& directory) {
  static std::set<std::string> swept;
  if (!swept.insert(directory).second) return;
  std::vector<std::string> names;
  try {
    names = list_directory(directory);
  } catch (const HostError&) {
    return;  // a sweep is a courtesy; the replacement goes on without it
  }
  for (const std::string& name : names) {
    if (!is_replacement_temporary(name)) continue;
    const Descriptor stale(
        openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (stale.get() < 0 || fstat(stale.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (flock(stale.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer is at work
    // Only the file that was locked goes, not one that took its name meanwhile.
    struct stat named {};
    if (fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      unlinkat(dir, name.c_str(), 0);
    }
  }
}

// The new file until it is put in place, locked for its writer's life: anonymous
// where the host can link such a file in at the end, else under a name of the
// scheme, removed again unless it was put in place.
class Temporary {
 public:
  Temporary(int dir, unsigned permissions) : dir_(dir) {
    if (!create_anonymous(permissions)) create_named(permissions);
  }
  ~Temporary() {
    if (!name_.empty()) unlinkat(dir_, name_.c_str(), 0);
    if (fd_ >= 0) close(fd_);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int fd() const { return fd_; }

  // A link can only be made under a new name, so an anonymous file is linked in
  // under one of the scheme first; the rename then replaces the target at once.
  void put_in_place(const std::string& target) {
    while (name_.empty()) {
      const std::string name = temporary_name();
      if (link_in(name) == 0) {
        name_ = name;
      } else if (errno != EEXIST) {
        fail(Step::putting_in_place, errno);
      }
    }
    if (renameat(dir_, name_.c_str(), dir_, target.c_str()) != 0)
      fail(Step::putting_in_place, errno);
    name_.clear();
  }

 private:
  bool create_anonymous([[maybe_unused]] unsigned permissions) {
#ifdef O_TMPFILE
    fd_ = openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    if (fd_ < 0) {
      // The file system, or an old kernel, has no anonymous files.
      if (errno == EOPNOTSUPP || errno == EISDIR || errno == ENOENT) return false;
      fail(Step::creating, errno);
    }
    // Linking it in takes /proc/self/fd, or root's AT_EMPTY_PATH.
    struct stat st {};
    proc_path_ = "/proc/self/fd/" + std::to_string(fd_);
    if (lstat(proc_path_.c_str(), &st) != 0) proc_path_.clear();
    if (!proc_path_.empty() || geteuid() == 0) {
      flock(fd_, LOCK_EX | LOCK_NB);  // nobody else can reach it yet
      return true;
    }
    close(fd_);
    fd_ = -1;
#endif
    return false;
  }

  int link_in(const std::string& name) const {
#ifdef O_TMPFILE
    if (proc_path_.empty()) return linkat(fd_, "", dir_, name.c_str(), AT_EMPTY_PATH);
    return linkat(AT_FDCWD, proc_path_.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW);
#else
    errno = ENOTSUP;
    return -1;
#endif
  }

  // Between the create and the lock a sweep may take the new file for a stale
  // one; then it is gone or going, and another name is tried.
  void create_named(unsigned permissions) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = temporary_name();
      const int fd = openat(dir_, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) fail(Step::creating, errno);
      // Where the host has no locks at all, no sweep can take the file either.
      const bool swept = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
      struct stat st {};
      if (!swept && fstat(fd, &st) == 0 && st.st_nlink > 0) {
        fd_ = fd;
        name_ = name;
        return;
      }
      close(fd);
    }
    fail(Step::creating, EEXIST);
  }

  int dir_;
  int fd_ = -1;
  std::string name_;       // while the file has a name that is not the target's
  std::string proc_path_;  // the anonymous file's link in /proc, if there is one
};

// Refuses what the user may not replace: a directory or device, a read-only file
// (one that nobody may write, which protects it from root too, as the read-only
// attribute does on a DOS disk), a file the user may not write, and another
// user's file unless the user is root. Another user's file that the user may not
// write is told apart from a read-only one: its owner may replace it.
void check_replaceable(int dir, const std::string& name, const struct stat& old) {
  if (!S_ISREG(old.st_mode)) fail(Step::target_not_a_file, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  if ((old.st_mode & 0222) == 0) fail(Step::target_read_only, EACCES);
  if (faccessat(dir, name.c_str(), W_OK, AT_EACCESS) != 0) {
    if (errno != EACCES) fail(Step::examining_target, errno);
    fail(old.st_uid != geteuid() ? Step::target_not_owned : Step::target_read_only, EACCES);
  }
  if (old.st_uid != geteuid() && geteuid() != 0) fail(Step::target_not_owned, EPERM);
}

// The owner goes first: a change of owner clears the set-id bits.
void keep_owner_and_permissions(int fd, const struct stat& old) {
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Only to a group of the user's own; otherwise it stays the user's.
    }
  }
  if (fchmod(fd, old.st_mode & 07777) != 0) fail(Step::keeping_mode, errno);
}

void replace(const std::string& host_path, unsigned new_permissions,
             const std::function<void(int fd)>& write_content) {
  const Place place = place_of(host_path);
  const Descriptor dir(open(place.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) fail(Step::examining_target, errno);
  struct stat old {};
  const bool replacing = fstatat(dir.get(), place.name.c_str(), &old, 0) == 0;
  if (!replacing && errno != ENOENT) fail(Step::examining_target, errno);
  if (replacing) check_replaceable(dir.get(), place.name, old);

  remove_stale_temporaries(dir.get(), place.directory);
  Temporary temporary(dir.get(), replacing ? 0600 : new_permissions);
  if (replacing) keep_owner_and_permissions(temporary.fd(), old);
  write_content(temporary.fd());
  if (fsync(temporary.fd()) != 0) fail(Step::syncing, errno);
  {
    // Only the putting in place waits for a termination signal: one that comes
    // while the new file is written ends the program at once, the target as it was.
    const SignalsHeld held;
    temporary.put_in_place(place.name);
  }
  // The rename reaches the disk with its directory; a failure here leaves
  // nothing that could be undone.
  fsync(dir.get());
}

}  // namespace

void replace_file(const std::string& host_path, std::string_view content,
                  unsigned new_permissions) {
  replace(host_path, new_permissions,
          [content](int fd) { write_all(fd, content.data(), content.size()); });
}

void replace_file(const std::string& host_path, host::InputFile& source,
                  unsigned new_permissions) {
  replace(host_path, new_permissions, [&source](int fd) {
    std::vector<char> buffer(1 << 16);
    while (const size_t got = source.read(buffer.data(), buffer.size())) {
      write_all(fd, buffer.data(), got);
    }
  });
}

}  // namespace pellix::posix
