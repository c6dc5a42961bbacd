#pragma once
// Which file a write through a name reaches, and what a program writes at all:
// - A symbolic link is followed for writing only when it belongs to the user
//   writing or to root: the rule the kernel applies in sticky directories open to
//   all (fs.protected_symlinks), here in every directory, so that a link another
//   user planted beside the files never leads a write to a file of theirs choosing.
//   The rule is applied to the name's last component and to every link it leads
//   through, not to the directories on the way, which are the operator's.
// - Only a regular file or a character device (the null device, a terminal) is
//   written as a file; a FIFO, a socket or a block device is not.
// It only looks; opening, refusing and reporting are the caller's.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace pellix::posix {

struct WriteTarget {
  std::string path;           // the file a write reaches: `host_path`, or what its links lead to
  bool through_link = false;  // `path` was reached through at least one link
  // The owner of a link that may not be followed; `path` is then that link.
  std::optional<uid_t> foreign_link_owner;
  int error = 0;  // ELOOP for too many links on the way; else 0
};

// Follows the links that `host_path`'s last component is, as far as the rule
// allows. A missing file is its own target: it would be created there.
WriteTarget write_target(const std::string& host_path);

// What stands in the way of writing `host_path` for what it is, as a phrase for
// messages ("a FIFO", "a symbolic link owned by user 65534", "a symbolic link to a
// socket"); empty when nothing does (a missing file, a disk file, a device).
std::string write_refusal(const std::string& host_path);

}  // namespace pellix::posix
