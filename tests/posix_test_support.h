#pragma once
// Set-ups for tests of the POSIX machine that need the host's help: a child
// process that runs as an unprivileged user, and a child with a small tmpfs of
// its own. The body runs in a forked child and gives its exit status; the child
// never returns into the test framework, so a check inside the body counts its
// failures (ChildChecks) and the parent checks the status.
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace pellix::testing {

// Exit statuses a child gives when its set-up, not the body, failed.
inline constexpr int kChildCannotDrop = 200;   // could not become an unprivileged user
inline constexpr int kChildCannotMount = 201;  // could not make the mount namespace or tmpfs
inline constexpr int kChildThrew = 202;        // the body let an exception out
inline constexpr int kChildNoExit = 203;       // given by the parent: killed by a signal

inline constexpr uid_t kNobody = 65534;

// Counts failed checks in a child and says what failed on standard error.
class ChildChecks {
 public:
  void expect(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "child check failed: %s\n", what.c_str());
    ++failures_;
  }
  int status() const { return failures_ == 0 ? 0 : 1; }

 private:
  int failures_ = 0;
};

// Runs `body` in a forked child after `setup` (which gives 0 or a set-up
// status); gives the child's exit status.
inline int run_in_child(const std::function<int()>& setup, const std::function<int()>& body) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) return kChildNoExit;
  if (pid == 0) {
    int status = kChildThrew;
    try {
      status = setup();
      if (status == 0) status = body();
    } catch (...) {
    }
    std::fflush(nullptr);
    _exit(status);
  }
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return kChildNoExit;
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : kChildNoExit;
}

// Runs `body` as user and group nobody when we are root, else as ourselves, who
// are unprivileged already. kChildCannotDrop when root cannot drop (for example
// in a user namespace that maps no such user).
inline int run_unprivileged(const std::function<int()>& body) {
  return run_in_child(
      [] {
        if (geteuid() != 0) return 0;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
          return kChildCannotDrop;
        }
        return geteuid() == kNobody ? 0 : kChildCannotDrop;
      },
      body);
}

struct Tmpfs {
  std::string mount_point;  // an existing directory
  size_t bytes = 64 * 1024;
  std::string extra_options;  // for example "nr_inodes=4"
  bool read_only = false;
};

// Runs `body` in a child with a mount namespace of its own, in which a tmpfs as
// `tmpfs` says is mounted; the mount ends with the child. kChildCannotMount when
// the host refuses the namespace or the mount.
inline int run_with_tmpfs(const Tmpfs& tmpfs, const std::function<int()>& body) {
  return run_in_child(
      [&tmpfs] {
        if (unshare(CLONE_NEWNS) != 0) return kChildCannotMount;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
          return kChildCannotMount;
        }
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

// A fresh temporary directory as the working directory of each test, searchable
// by anyone so that a child running as nobody can reach its files.
class WorkingDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    char name[] = "/tmp/pellix-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    ASSERT_EQ(chmod(name, 0755), 0);
    ASSERT_EQ(chdir(name), 0);
  }

  void TearDown() override {
    EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  static void make_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  static std::string content_of(const std::filesystem::path& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
  }

  std::string old_cwd_;
  std::string dir_;
};

}  // namespace pellix::testing
