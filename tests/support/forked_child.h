#pragma once
// Set-ups for tests of the POSIX machine that need the host's help: a child
// process that runs as an unprivileged user, and a child with a small tmpfs of
// its own. The body runs in a forked child and gives its exit status; the child
// never returns into the test framework, so a check inside the body counts its
// failures (ChildChecks) and the parent checks the status.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace pellix::testing {

// Exit statuses a child gives when its set-up, not the body, failed.
inline constexpr int kChildCannotDrop = 200;   // could not become an unprivileged user
inline constexpr int kChildCannotMount = 201;  // could not make the mount namespace or tmpfs
inline constexpr int kChildThrew = 202;        // the body let an exception out
inline constexpr int kChildNoExit = 203;       // given by the parent: killed by a signal

inline constexpr uid_t kNobody = 65534;

// Makes this process user and group nobody, with no supplementary groups; false
// when the host refuses (the caller must be root).
bool become_nobody();

// Gives this process a mount namespace of its own, whose mounts no other process
// sees; false when the host refuses.
bool own_mount_namespace();

// Gives this process a mount namespace of its own in which its /proc/PID/fd is
// hidden: unless it is root, it then cannot link in a file made without a name
// (O_TMPFILE), as on a file system that has no such files. It keeps its pid
// across exec. False when the host refuses.
bool hide_own_descriptors();

// Counts failed checks in a child and says what failed on standard error.
class ChildChecks {
 public:
  void expect(bool ok, const std::string& what);
  int status() const { return failures_ == 0 ? 0 : 1; }

 private:
  int failures_ = 0;
};

// Runs `body` in a forked child after `setup` (which gives 0 or a set-up
// status); gives the child's exit status.
int run_in_child(const std::function<int()>& setup, const std::function<int()>& body);

// Runs `body` as user and group nobody when we are root, else as ourselves, who
// are unprivileged already. kChildCannotDrop when root cannot drop (for example
// in a user namespace that maps no such user).
int run_unprivileged(const std::function<int()>& body);

struct Tmpfs {
  std::string mount_point;  // an existing directory
  size_t bytes = 64 * 1024;
  std::string extra_options;  // for example "nr_inodes=4"
  bool read_only = false;
};

// Runs `body` in a child with a mount namespace of its own, in which a tmpfs as
// `tmpfs` says is mounted; the mount ends with the child. kChildCannotMount when
// the host refuses the namespace or the mount.
int run_with_tmpfs(const Tmpfs& tmpfs, const std::function<int()>& body);

}  // namespace pellix::testing
