/*
 * Answers questions about host paths and carries out small operations on them through direct POSIX
 * calls. The lookups report failure in their return value, as an errno or an empty optional, while
 * listing, removal, directory change and reading throw HostError with the failed step and an
 * errno. InputFile owns one descriptor from construction to destruction, and read_whole_file
 * drains it until a read gives zero bytes. change_directory moves the whole process, so relative
 * paths given to the other functions then resolve from the new place.
 */
#include "host/posix/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace pellix::posix {

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::directory;
  if (S_ISFIFO(mode)) return FileKind::fifo;
  if (S_ISCHR(mode)) return FileKind::character_device;
  if (S_ISBLK(mode)) return FileKind::block_device;
  if (S_ISSOCK(mode)) return FileKind::socket;
  return FileKind::other;
}

PathFacts look_at(const std::string& host_path) {
  struct stat st {};
  if (stat(host_path.c_str(), &st) != 0) return {errno, false, {}};
  // Nanoseconds since the epoch in one integer: 2 s and 5 ns give 2000000005. The cast comes
  // before the multiplication so that it is done in 64 bits.
  const int64_t modified =
      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return {0, S_ISDIR(st.st_mode), {st.st_dev, st.st_ino}, modified, kind_of(st.st_mode)};
}

std::optional<FileOwner> owner_of(const std::string& host_path) {
  struct stat st {};
  if (stat(host_path.c_str(), &st) != 0) return std::nullopt;
  FileOwner owner{st.st_uid, {}};
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving found null; the owner then keeps
  // its number and an empty name.
  if (getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    owner.name = found->pw_name;
  }
  return owner;
}

std::optional<std::string> working_directory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return std::nullopt;
    // ERANGE means the path did not fit, so the buffer doubles (256, 512, 1024) until it does.
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> list_directory(const std::string& host_path) {
  DIR* listing = opendir(host_path.c_str());
  if (listing == nullptr) throw HostError(HostError::Step::listing, errno);
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only an errno that was zero beforehand
  // tells them apart.
  errno = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Saved first, since closedir may change errno.
  const int error = errno;
  closedir(listing);
  if (error != 0) throw HostError(HostError::Step::listing, error);
  return names;
}

void remove_file(const std::string& host_path) {
  struct stat st {};
  if (lstat(host_path.c_str(), &st) != 0) throw HostError(HostError::Step::removing, errno);
  // Type and write bits are judged on what a link leads to, while unlink below acts on the entry
  // itself.
  struct stat named = st;
  // A link that leads nowhere names nothing to keep.
  if (S_ISLNK(st.st_mode) && stat(host_path.c_str(), &named) != 0) named.st_mode = S_IFREG | 0200;
  if (!S_ISREG(named.st_mode)) {
    throw HostError(HostError::Step::target_not_a_file, S_ISDIR(named.st_mode) ? EISDIR : EINVAL);
  }
  // Without a write bit a file is read-only to every user, root and its owner
  // included, as the read-only attribute is on the DOS machine, whose DEL keeps it.
  if ((named.st_mode & 0222) == 0) throw HostError(HostError::Step::target_read_only, EACCES);
  // unlink, unlike remove, never takes a directory.
  if (unlink(host_path.c_str()) != 0) throw HostError(HostError::Step::removing, errno);
}

void change_directory(const std::string& host_path) {
  if (chdir(host_path.c_str()) != 0) throw HostError(HostError::Step::entering, errno);
}

// Without O_NONBLOCK the open of a FIFO would wait for a writer; a disk file
// reads the same either way.
InputFile::InputFile(const std::string& host_path)
    : fd_(open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
  if (fd_ < 0) throw HostError(HostError::Step::opening_source, errno);
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    // A constructor that throws gets no destructor call, so the descriptor is closed here, after
    // errno is saved from close.
    const int error = errno;
    close(fd_);
    throw HostError(HostError::Step::opening_source, error);
  }
  regular_ = S_ISREG(st.st_mode);
  permissions_ = st.st_mode & 07777;
  identity_ = {st.st_dev, st.st_ino};
}

InputFile::~InputFile() {
  close(fd_);
}

// May return fewer bytes than asked; 0 means the end of the file, or a size of 0.
size_t InputFile::read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) throw HostError(HostError::Step::reading_source, errno);
  }
}

std::string read_whole_file(const std::string& host_path) {
  InputFile file(host_path);
  std::string bytes;
  char chunk[16384];
  while (const size_t got = file.read(chunk, sizeof chunk)) bytes.append(chunk, got);
  return bytes;
}

}  // namespace pellix::posix
