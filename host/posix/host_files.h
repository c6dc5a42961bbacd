#pragma once
// Small named services on host paths, for the programs that work on the host's
// files directly (the interpreter and the editor), so that they include no OS
// header. Failures raise HostError.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/posix/host_error.h"

namespace pellix::posix {

// Which file a path leads to: two paths name the same file when these are equal.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class FileKind { regular, directory, fifo, character_device, block_device, socket, other };
// "a regular file", "a directory", "a FIFO", "a character device", ..., for messages.
const char* kind_name(FileKind kind);

// What a path names, following symbolic links.
struct PathFacts {
  int error = 0;  // 0 when it names something; ENOENT, or why it could not be looked at
  bool directory = false;
  FileIdentity identity;
  int64_t modified = 0;  // the last modification, in nanoseconds since 1970
  FileKind kind = FileKind::regular;
  bool exists() const { return error == 0; }
};
PathFacts look_at(const std::string& host_path);

// The user who owns what a path names, following symbolic links.
struct FileOwner {
  uint32_t id = 0;
  std::string name;  // the user database's name for `id`; empty where it has none
};
// Empty when the path cannot be looked at.
std::optional<FileOwner> owner_of(const std::string& host_path);

// The host's working directory, as an absolute path; empty when it cannot be had.
std::optional<std::string> working_directory();

// The width of the terminal on standard output, in columns; empty when standard
// output is no terminal or does not say.
std::optional<int> terminal_columns();

// The names of a directory's entries, without "." and "..", in the order the host
// gives them. Raises HostError(listing).
std::vector<std::string> list_directory(const std::string& host_path);

// Removes a regular file, or a symbolic link that leads to one or to nothing (the
// link goes, never what it names); never a directory, even one that took its name
// meanwhile. Anything else (a FIFO, a socket, a device node, or a link to one) is
// refused with HostError(target_not_a_file) and stays. Raises HostError(removing).
void remove_file(const std::string& host_path);

// The whole file. Raises HostError(opening_source) or HostError(reading_source).
std::string read_whole_file(const std::string& host_path);

// Makes `host_path` the working directory. Raises HostError(entering).
void change_directory(const std::string& host_path);

// A file open for reading from its start. Raises HostError(opening_source) or
// HostError(reading_source).
class InputFile {
 public:
  explicit InputFile(const std::string& host_path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool regular() const { return regular_; }
  unsigned permissions() const { return permissions_; }  // the mode's 07777 bits
  FileIdentity identity() const { return identity_; }

  // Up to `size` further bytes into `buffer`; 0 at the end of the file.
  size_t read(char* buffer, size_t size);

 private:
  int fd_ = -1;
  bool regular_ = false;
  unsigned permissions_ = 0;
  FileIdentity identity_;
};

}  // namespace pellix::posix
