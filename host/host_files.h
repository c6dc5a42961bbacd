#pragma once
// The host's own files, named by their paths on the host, for the programs that
// work on them directly: the interpreter's COPY and DEL, and the editor, which
// locks and replaces the two files, looks at the screens of the live and source
// directories and reads what the runs left behind. A run never uses it: it reaches
// its files through the DOS machine's file services (host/files.h).
//
// Two kinds of error number, each the platform's own and never an error code of
// the system: the resolution of a DOS name gives those of the DOS machine (2 file
// not found, 3 path not found), as the file services do; every other call gives the
// host's own (errno on a POSIX host: ENOENT, EACCES, ...), which the programs turn
// into their messages. A call that fails raises HostError, with the step it was at.
//
// A host path separates its components with `/`, so that a program can name an
// entry of a directory it listed. It is not a second file layer: no handles, no
// positions, no sharing modes; what it holds is whole files (read at once,
// replaced at once) and what a path names.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_error.h"

namespace pellix::host {

// Which file a path leads to: two paths name the same file when these are equal.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class FileKind { regular, directory, fifo, character_device, block_device, socket, other };
// "a regular file", "a directory", "a FIFO", "a character device", ..., for messages.
const char* kind_name(FileKind kind);
// Whether a file of `kind` is written as a file: a regular file, or a character
// device (the null device, a terminal). What goes into a FIFO or a socket is gone,
// and a full one holds the writer; a block device or a directory is no file.
bool written_as_file(FileKind kind);
// What a file of `kind` is when it is neither a regular file nor a directory, for
// messages ("a FIFO", "a character device"); empty for those two.
std::string_view special_kind(FileKind kind);

// What a path names, following symbolic links.
struct PathFacts {
  int error = 0;  // 0 when it names something; ENOENT, or why it could not be looked at
  bool directory = false;
  FileIdentity identity;
  int64_t modified = 0;  // the last modification, in nanoseconds since 1970
  FileKind kind = FileKind::regular;
  bool exists() const { return error == 0; }
};

// The user who owns what a path names.
struct FileOwner {
  uint32_t id = 0;
  std::string name;  // the user database's name for `id`; empty where it has none
};

// The host path a DOS name stands for, or the DOS machine's error that says why
// there is none (2 file not found, 3 path not found).
struct HostPath {
  uint16_t error = 0;
  std::string path;
};

// A file open for reading from its start.
class InputFile {
 public:
  virtual ~InputFile() = default;

  virtual bool regular() const = 0;
  virtual unsigned permissions() const = 0;  // the mode's 07777 bits
  virtual FileIdentity identity() const = 0;
  // Up to `size` further bytes into `buffer`; 0 at the end of the file. Raises
  // HostError(reading_source).
  virtual size_t read(char* buffer, size_t size) = 0;
};

// What a program that rewrites a file of the current directory (pellix-edit)
// holds from its reading of the file to the replacement: an exclusive lock on
// the file, of the kind a run's file layer meets as a sharing violation, and one
// on the directory that holds its name, which every edit takes first, so that two
// edits of a file that is not there yet wait for each other.
class EditLock {
 public:
  virtual ~EditLock() = default;

  // The host path that the name leads to: the file to replace, or the one to create.
  virtual const std::string& host_path() const = 0;
  // The file's bytes, read through the hold itself (a second open would meet the
  // lock); empty when there is no file. Raises HostError(reading_target).
  virtual std::optional<std::string> read() const = 0;
  // Lets go of both locks before the end of the object, as after the edit's
  // replacement. read() then gives nothing.
  virtual void release() = 0;
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // ---- Names ----

  // Resolves `dos_path` as the DOS machine's drive C: maps names onto the host: a
  // full path ("C:\DIR\NAME.EXT", "c:/dir/name.ext", any case), or a name relative
  // to the working directory ("DIR\NAME", "\DIR\NAME" from the root), every
  // component matched without regard to case. Every directory component must
  // exist and be a directory (else 3). When `missing_last_ok`, a last component
  // that matches no entry is kept in the caller's own spelling, so that a file can
  // be created under it; otherwise it gives 2. A drive other than C: gives 3.
  virtual HostPath resolve(std::string_view dos_path, bool missing_last_ok) = 0;
  // The current directory of drive C: as the DOS machine gives it: upper-cased,
  // `\` between components, without drive or leading separator ("" at the root).
  // Empty when the working directory cannot be had.
  virtual std::optional<std::string> dos_current_directory() = 0;
  // The working directory as a host path; empty when it cannot be had.
  virtual std::optional<std::string> working_directory() = 0;
  // Makes `host_path` the working directory. Raises HostError(entering).
  virtual void change_directory(const std::string& host_path) = 0;

  // ---- Looking ----

  // What `host_path` names; never raises.
  virtual PathFacts look_at(const std::string& host_path) = 0;
  // Whether `host_path` is, or leads through, a symbolic link of another user that
  // a write may not follow (the rule of the POSIX machine's write target).
  virtual bool foreign_link(const std::string& host_path) = 0;
  // Who owns what `host_path` names, following symbolic links; empty when it
  // cannot be looked at, or where the host keeps no owners.
  virtual std::optional<FileOwner> owner_of(const std::string& host_path) = 0;
  // The names of a directory's entries, without "." and "..", in the order the
  // host gives them. Raises HostError(listing).
  virtual std::vector<std::string> list_directory(const std::string& host_path) = 0;
  // The whole file. Raises HostError(opening_source) or HostError(reading_source).
  virtual std::string read_whole_file(const std::string& host_path) = 0;
  // The file open for reading. Raises HostError(opening_source).
  virtual std::unique_ptr<InputFile> open_input(const std::string& host_path) = 0;

  // ---- Changing ----

  // Removes a regular file, or a symbolic link that leads to one or to nothing (the
  // link goes, never what it names); never a directory. Anything else is refused
  // with HostError(target_not_a_file), and a read-only file, or a link to one, with
  // HostError(target_read_only), to every user, root included; both stay. Raises
  // HostError(removing).
  virtual void remove_file(const std::string& host_path) = 0;
  // Replaces, or creates with `new_permissions`, the file at `host_path`, so that
  // nobody ever meets half of it: the new content is written beside it and put in
  // its place at once. A target the user may not write, another user's (unless the
  // user is root), a read-only one and one that is no regular file are refused; a
  // replaced file keeps its permissions and owner. On any failure (HostError with
  // its step) the target is as it was and nothing is left beside it.
  virtual void replace_file(const std::string& host_path, std::string_view content,
                            unsigned new_permissions) = 0;
  // The same with the bytes of `source`, read a piece at a time, whatever its size.
  virtual void replace_file(const std::string& host_path, InputFile& source,
                            unsigned new_permissions) = 0;
  // Locks the file that the DOS name `name` leads to, found as a run finds it (or
  // its directory alone while there is no such file), waiting up to `patience` in
  // all for a run or another edit to let go. Raises HostError(locking,
  // EWOULDBLOCK) when one holds it that long, HostError(target_not_a_file) for a
  // directory or device, HostError(examining_target) when the file or its
  // directory cannot be opened.
  virtual std::unique_ptr<EditLock> lock_for_edit(std::string_view name,
                                                  std::chrono::milliseconds patience) = 0;
};

}  // namespace pellix::host
