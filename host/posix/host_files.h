#pragma once
// The POSIX machine's small named services on host paths: what PosixHostFiles
// gives the programs that work on the host's files directly (host/host_files.h),
// and what the rest of the POSIX machine uses itself. Failures raise HostError.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_files.h"

namespace pellix::posix {

using host::FileIdentity;
using host::FileKind;
using host::FileOwner;
using host::HostError;
using host::kind_name;
using host::PathFacts;

// The kind of a file of this mode.
FileKind kind_of(mode_t mode);

// What a path names, following symbolic links.
PathFacts look_at(const std::string& host_path);

// The user who owns what a path names, following symbolic links; empty when the
// path cannot be looked at.
std::optional<FileOwner> owner_of(const std::string& host_path);

// The host's working directory, as an absolute path; empty when it cannot be had.
std::optional<std::string> working_directory();

// The names of a directory's entries, without "." and "..", in the order the host
// gives them. Raises HostError(listing).
std::vector<std::string> list_directory(const std::string& host_path);

// Removes a regular file, or a symbolic link that leads to one or to nothing (the
// link goes, never what it names); never a directory, even one that took its name
// meanwhile. Anything else (a FIFO, a socket, a device node, or a link to one) is
// refused with HostError(target_not_a_file), and a read-only file (no write bit)
// or a link to one with HostError(target_read_only); both stay. Raises
// HostError(removing).
void remove_file(const std::string& host_path);

// The whole file. Raises HostError(opening_source) or HostError(reading_source).
std::string read_whole_file(const std::string& host_path);

// Makes `host_path` the working directory. Raises HostError(entering).
void change_directory(const std::string& host_path);

// A file open for reading from its start. Raises HostError(opening_source) or
// HostError(reading_source).
class InputFile final : public host::InputFile {
 public:
  explicit InputFile(const std::string& host_path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool regular() const override { return regular_; }
  unsigned permissions() const override { return permissions_; }
  FileIdentity identity() const override { return identity_; }
  size_t read(char* buffer, size_t size) override;

 private:
  int fd_ = -1;
  bool regular_ = false;
  unsigned permissions_ = 0;
  FileIdentity identity_;
};

}  // namespace pellix::posix
