#include "host/posix/write_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/posix/host_files.h"

namespace pellix::posix {

namespace {

// As many links as the host follows in one path.
constexpr int kMaxLinks = 40;

struct Link {
  uid_t owner = 0;
  std::string text;  // what it names
};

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
        link = Link{st.st_uid, std::string(text.data(), static_cast<size_t>(got))};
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
    if (links == kMaxLinks) {
      target.error = ELOOP;
      return target;
    }
    target.path =
        link->text.starts_with('/') ? link->text : directory_of(target.path) + "/" + link->text;
    target.through_link = true;
  }
}

std::string write_refusal(const std::string& host_path) {
  const WriteTarget target = write_target(host_path);
  const std::string via = target.through_link ? "a symbolic link to " : "";
  if (target.foreign_link_owner) {
    return via + "a symbolic link owned by user " + std::to_string(*target.foreign_link_owner);
  }
  struct stat st {};
  if (target.error != 0 || lstat(target.path.c_str(), &st) != 0) return {};
  const FileKind kind = kind_of(st.st_mode);
  return host::written_as_file(kind) ? std::string() : via + host::kind_name(kind);
}

}  // namespace pellix::posix
