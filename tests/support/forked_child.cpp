/*
 * Forks a child, runs a set-up and then a body in it, and hands the parent one exit status.
 * run_unprivileged and run_with_tmpfs are run_in_child with set-ups that change only the child, so
 * the test process keeps its own user and mounts. A non-zero set-up status skips the body and
 * becomes the result.
 */
#include "tests/support/forked_child.h"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pellix::testing {

bool become_nobody() {
  // The user id goes last: once root is given up, the group calls would be refused.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

bool own_mount_namespace() {
  // A new namespace can still share mount events with the old one; making the whole tree private
  // keeps later mounts from spreading back.
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool hide_own_descriptors() {
  const std::string descriptors = "/proc/" + std::to_string(getpid()) + "/fd";
  return own_mount_namespace() &&
         mount("pellix-test", descriptors.c_str(), "tmpfs", 0, "size=4k") == 0;
}

void ChildChecks::expect(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "child check failed: %s\n", what.c_str());
  ++failures_;
}

int run_in_child(const std::function<int()>& setup, const std::function<int()>& body) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) return kChildNoExit;
  if (pid == 0) {
    int status = kChildThrew;
    try {
      status = setup();
      if (status == 0) {
        status = kChildThrew;  // until the body gives its own
        status = body();
      }
    } catch (...) {
    }
    // _exit flushes no stdio buffers, so messages still buffered would be lost without this.
    std::fflush(nullptr);
    _exit(status);
  }
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return kChildNoExit;
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : kChildNoExit;
}

int run_unprivileged(const std::function<int()>& body) {
  return run_in_child(
      [] {
        // A caller that is not root passes straight on to the body.
        if (geteuid() != 0) return 0;
        if (!become_nobody()) return kChildCannotDrop;
        return geteuid() == kNobody ? 0 : kChildCannotDrop;
      },
      body);
}

int run_with_tmpfs(const Tmpfs& tmpfs, const std::function<int()>& body) {
  return run_in_child(
      [&tmpfs] {
        if (!own_mount_namespace()) return kChildCannotMount;
        std::string options = "size=" + std::to_string(tmpfs.bytes);
        if (!tmpfs.extra_options.empty()) options += "," + tmpfs.extra_options;
        const unsigned long flags = tmpfs.read_only ? MS_RDONLY : 0;
        if (mount("pellix-test", tmpfs.mount_point.c_str(), "tmpfs", flags, options.c_str()) != 0) {
          return kChildCannotMount;
        }
        return 0;
      },
      body);
}

}  // namespace pellix::testing
