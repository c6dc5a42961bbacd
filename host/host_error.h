#pragma once
// A call of the host's own files (host_files.h) that failed: what was being done,
// and the host's error number (errno on a POSIX host), so that each program words
// its own message.
#include <stdexcept>
#include <string>

namespace pellix::host {

class HostError : public std::runtime_error {
 public:
  enum class Step {
    listing,            // reading a directory's entries
    removing,           // removing a file
    opening_source,     // opening the file the new content is read from
    reading_source,     // reading it
    examining_target,   // finding what the target is and opening its directory
    target_read_only,   // refused: nobody may write the target, or its owner may not (EACCES)
    target_not_owned,   // refused: another user's target, which the user may not write
                        // (EACCES) or whose owner could not be kept (EPERM)
    target_not_a_file,  // refused: a directory (EISDIR) or a device (EINVAL)
    foreign_link,       // refused: another user's symbolic link, not followed (EPERM)
    creating,           // the temporary file beside the target
    keeping_mode,       // giving the new file the target's permissions
    writing,            // the new content
    syncing,            // writing it out to the disk
    putting_in_place,   // linking and renaming the new file over the target
    locking,            // an edit's lock: EWOULDBLOCK when another holder kept it too long
    reading_target,     // reading the locked target through the open that holds the lock
    entering,           // making a directory the working directory
  };

  HostError(Step step, int error)
      : std::runtime_error("host call failed (errno " + std::to_string(error) + ")"),
        step_(step),
        error_(error) {}

  Step step() const { return step_; }
  int error() const { return error_; }

 private:
  Step step_;
  int error_;
};

}  // namespace pellix::host
