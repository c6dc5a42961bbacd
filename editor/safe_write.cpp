#include "editor/safe_write.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "editor/edit_error.h"
#include "host/posix/dos_path.h"
#include "host/posix/signals_held.h"

namespace pellix::editor {

namespace {

using posix::SignalsHeld;

[[noreturn]] void cannot(std::string_view name, const std::string& what, int error) {
  throw FileProblem{std::string(name) + ": cannot be written (" + what + ": " +
                    std::strerror(error) + ")"};
}

// The file a symbolic link leads to is the one replaced, so the link stays.
std::string final_target(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  free(resolved);
  return target;
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int create_beside(const std::string& target, std::string& temporary) {
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string stem = directory_of(target) + "/." + base + ".pellix-edit-" +
                           std::to_string(static_cast<long>(getpid()));
  for (int attempt = 0;; ++attempt) {
    temporary = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
  }
}

bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

void replace_file(std::string_view name, std::string_view content) {
  const posix::HostPath found = posix::resolve_dos_path(name, true);
  if (found.error != 0) cannot(name, "no such directory", ENOENT);
  const std::string target = final_target(found.path);

  SignalsHeld held;
  std::string temporary;
  const int fd = create_beside(target, temporary);
  if (fd < 0) cannot(name, "creating a new file beside it", errno);
  const auto give_up = [&](const char* what) {
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    cannot(name, what, error);
  };
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) {
    if (fchmod(fd, old.st_mode & 07777) != 0) give_up("keeping its permissions");
    // Only a privileged user may give a file away; anyone else keeps it as theirs.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
  }
  if (!write_all(fd, content)) give_up("writing");
  if (fsync(fd) != 0) give_up("writing out to the disk");
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    cannot(name, "writing", error);
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    cannot(name, "renaming the new file over it", error);
  }
  // The rename itself reaches the disk with the directory.
  const int directory = open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}

}  // namespace pellix::editor
