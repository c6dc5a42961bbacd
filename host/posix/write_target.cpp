#include "host/posix/write_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <vector>

#include "host/posix/host_files.h"

namespace pellix::posix {

namespace {

// As many links as the host follows in one path.
constexpr int kMaxLinks = 40;

struct Link {
  uid_t owner = 0;
  std::string text;     // what it names
  bool kernel = false;  // one of /proc's, which the kernel follows to a file, not by its text
};

// Whether the handle is on the kernel's /proc, whose links stand for open files
// and processes rather than for the paths their texts spell.
bool on_proc(int fd) {
#if defined(__linux__) && defined(O_PATH)
  struct statfs fs {};
  return fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
#else
  (void)fd;
  return false;
#endif
}

// The link `path` is, if it is one. Its owner and its text are taken from one
// handle on the link itself, so that a link put in its place between the two
// readings cannot lend the one its owner and the other its text.
std::optional<Link> link_at(const std::string& path) {
#ifdef O_PATH
  const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<Link> link;
  if (fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
    std::vector<char> text(static_cast<size_t>(st.st_size) + 2);
    for (;;) {
      const ssize_t got = readlinkat(fd, "", text.data(), text.size());
      if (got < 0) break;
      if (static_cast<size_t>(got) < text.size()) {
        link = Link{st.st_uid, std::string(text.data(), static_cast<size_t>(got)), on_proc(fd)};
        break;
      }
      text.resize(text.size() * 2);  // the link grew: it is another by now
    }
  }
  close(fd);
  return link;
#else
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  std::vector<char> text(4096);
  const ssize_t got = readlink(path.c_str(), text.data(), text.size());
  if (got < 0) return std::nullopt;
  return Link{st.st_uid, std::string(text.data(), static_cast<size_t>(got))};
#endif
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool may_follow(uid_t owner) {
  return owner == 0 || owner == geteuid();
}

// What the file a kernel's link stands for is, looked at through the link
// without opening the file itself (a FIFO's open would wait, a socket's fail).
int stat_following(const std::string& path, struct stat& st) {
#ifdef O_PATH
  const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = fstat(fd, &st) == 0 ? 0 : errno;
  close(fd);
  return error;
#else
  return stat(path.c_str(), &st) == 0 ? 0 : errno;
#endif
}

}  // namespace

WriteTarget write_target(const std::string& host_path) {
  WriteTarget target;
  target.path = host_path;
  for (int links = 0;; ++links) {
    const std::optional<Link> link = link_at(target.path);
    if (!link) return target;
    if (!may_follow(link->owner)) {
      target.foreign_link_owner = link->owner;
      return target;
    }
    if (link->kernel) {
      target.kernel_link = true;
      return target;
    }
    if (links == kMaxLinks) {
      target.error = ELOOP;
      return target;
    }
    target.path =
        link->text.starts_with('/') ? link->text : directory_of(target.path) + "/" + link->text;
    target.through_link = true;
  }
}

WriteJudgement judge_write(const std::string& host_path) {
  WriteJudgement judged;
  judged.target = write_target(host_path);
  const WriteTarget& target = judged.target;
  const std::string via = target.through_link ? "a symbolic link to " : "";
  const auto refuse = [&judged, &via](const std::string& what) {
    judged.error = EACCES;
    judged.refusal = via + what;
    return judged;
  };
  if (target.foreign_link_owner) {
    return refuse("a symbolic link owned by user " + std::to_string(*target.foreign_link_owner));
  }
  if (target.error != 0) {
    judged.error = target.error;
    return judged;
  }
  struct stat st {};
  const int looked = target.kernel_link ? stat_following(target.path, st)
                                        : (lstat(target.path.c_str(), &st) == 0 ? 0 : errno);
  if (looked == ENOENT && !target.kernel_link) {
    // To be created: in a directory that is there.
    struct stat directory {};
    if (stat(directory_of(target.path).c_str(), &directory) != 0) {
      judged.error = errno;
    } else if (!S_ISDIR(directory.st_mode)) {
      judged.error = ENOTDIR;
    }
    return judged;
  }
  // Anything else that cannot be looked at is left for the open to report.
  if (looked != 0) return judged;
  const FileKind kind = kind_of(st.st_mode);
  if (!host::written_as_file(kind)) return refuse(host::kind_name(kind));
  if (kind == FileKind::regular && (st.st_mode & 0222) == 0) return refuse("a read-only file");
  return judged;
}

}  // namespace pellix::posix
