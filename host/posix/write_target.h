#pragma once
// Which file a write through a name reaches, and whether it may be written there,
// the one rule that opening a file to write and the look that opens nothing
// (write_refusal, which the dry run and the run's messages ask) both follow:
// - A symbolic link is followed for writing only when it belongs to the user
//   writing or to root: the rule the kernel applies in sticky directories open to
//   all (fs.protected_symlinks), here in every directory, so that a link another
//   user planted beside the files never leads a write to a file of theirs choosing.
//   The rule is applied to the name's last component and to every link it leads
//   through, not to the directories on the way, which are the operator's.
// - A kernel's link in /proc (/dev/stdout leads to /proc/self/fd/1, whose text is
//   "pipe:[N]" and names no path) is judged by the file it stands for.
// - Only a regular file or a character device (the null device, a terminal) is
//   written as a file; a FIFO, a socket, a block device or a directory is not.
// - A regular file without a write bit is read-only to every user, root included,
//   as the read-only attribute is on the DOS machine.
// - A file that is not there is created where its links lead, in a directory that
//   must be there.
// It only looks; opening, refusing and reporting are the caller's.
#include <sys/types.h>

#include <optional>
#include <string>

namespace pellix::posix {

struct WriteTarget {
  std::string path;           // the file a write reaches: `host_path`, or what its links lead to
  bool through_link = false;  // `path` was reached through at least one link
  // `path` is a kernel's link, opened by following it: its text names no file.
  bool kernel_link = false;
  // The owner of a link that may not be followed; `path` is then that link.
  std::optional<uid_t> foreign_link_owner;
  int error = 0;  // ELOOP for too many links on the way; else 0
};

// Follows the links that `host_path`'s last component is, as far as the rule
// allows. A missing file is its own target: it would be created there.
WriteTarget write_target(const std::string& host_path);

// What a write through `host_path` meets before the host is asked to open it.
struct WriteJudgement {
  WriteTarget target;
  // What the open would fail with, as the host's error: EACCES for a file refused
  // for what it is, ELOOP, ENOENT or ENOTDIR for a directory to create it in that
  // is not there; 0 when the open may go ahead.
  int error = 0;
  // What the file is, when that is why it is refused, as a phrase for messages
  // ("a FIFO", "a read-only file", "a symbolic link owned by user 65534", "a
  // symbolic link to a socket").
  std::string refusal;
};
WriteJudgement judge_write(const std::string& host_path);

}  // namespace pellix::posix
