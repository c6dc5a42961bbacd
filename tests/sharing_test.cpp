// Sharing between programs on the POSIX machine: a file another program holds
// open conflicts with any opening here unless both read; a conflict is a sharing
// violation (5, extended error 32), which the file layer answers with 70. The
// other program is a forked child with file services of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "host/posix/dos_path.h"
#include "host/posix/posix_files.h"
#include "host/sim/sim_process.h"
#include "tests/support/expect_failure.h"
#include "tests/support/working_directory_test.h"
#include "textio/file_table.h"

namespace pellix::testing {
namespace {

using host::Access;
using posix::PosixFiles;

// Another program that opens `path` with `access` and keeps it open until it is
// destroyed.
class OtherProgram {
 public:
  OtherProgram(const std::string& path, Access access) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      PosixFiles files;
      const char opened = files.open(path, access).ok() ? 'y' : 'n';
      (void)!write(ready[1], &opened, 1);
      char end;
      while (read(release[0], &end, 1) < 0 && errno == EINTR) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char opened = 'n';
    while (pid_ > 0 && read(ready[0], &opened, 1) < 0 && errno == EINTR) {
    }
    close(ready[0]);
    holds_ = opened == 'y';
  }
  ~OtherProgram() { end(); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool holds() const { return holds_; }

  // Closes its file by ending.
  void end() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) {
      int status;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holds_ = false;
};

const char* name_of(Access access) {
  switch (access) {
    case Access::read:
      return "read";
    case Access::write:
      return "write";
    case Access::read_write:
      break;
  }
  return "read and write";
}

constexpr Access kAccesses[] = {Access::read, Access::write, Access::read_write};

class SharingTest : public WorkingDirectoryTest {
 protected:
  static std::string full(const std::string& name) {
    return "C:\\" + posix::dos_current_directory().value() + "\\" + name;
  }

  PosixFiles files;
};

TEST_F(SharingTest, AnotherProgramsFileConflictsUnlessBothRead) {
  make_file("log", "kept\r\n");
  const std::string path = full("LOG");
  for (const Access held : kAccesses) {
    OtherProgram other(path, held);
    ASSERT_TRUE(other.holds());
    for (const Access wanted : kAccesses) {
      SCOPED_TRACE(std::string("held for ") + name_of(held) + ", opened for " + name_of(wanted));
      const auto opened = files.open(path, wanted);
      if (held == Access::read && wanted == Access::read) {
        ASSERT_TRUE(opened.ok());
        EXPECT_TRUE(files.close(opened.value).ok());
        continue;
      }
      EXPECT_EQ(opened.error, host::dos_error::access_denied);
      EXPECT_FALSE(opened.critical);
      EXPECT_EQ(files.extended_error(), host::dos_error::sharing_violation);
    }
    // Creation neither empties the held file nor goes around the lock.
    const auto created = files.create(path);
    EXPECT_EQ(created.error, host::dos_error::access_denied);
    EXPECT_EQ(files.extended_error(), host::dos_error::sharing_violation);
    EXPECT_EQ(content_of("log"), "kept\r\n");

    // The lock goes with the other program's handle.
    other.end();
    const auto after = files.open(path, Access::read_write);
    ASSERT_TRUE(after.ok()) << name_of(held);
    EXPECT_TRUE(files.close(after.value).ok());
  }
}

TEST_F(SharingTest, ThisProgramReadsAFileTwiceBesideAnotherReader) {
  make_file("post.dat", "x\r\n");
  const std::string path = full("POST.DAT");
  OtherProgram other(path, Access::read);
  ASSERT_TRUE(other.holds());
  const auto first = files.open(path, Access::read);
  const auto second = files.open(path, Access::read);
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(files.close(first.value).ok());
  EXPECT_TRUE(files.close(second.value).ok());
}

TEST_F(SharingTest, DevicesAndPipesAreNotLocked) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  // A device for reading and writing, a pipe for reading (never for writing):
  // opening so never waits for the other end.
  const std::pair<std::string, Access> opens[] = {{"C:\\DEV\\NULL", Access::read_write},
                                                  {full("PIPE"), Access::read}};
  for (const auto& [path, access] : opens) {
    SCOPED_TRACE(path);
    OtherProgram other(path, access);
    ASSERT_TRUE(other.holds());
    const auto opened = files.open(path, access);
    ASSERT_TRUE(opened.ok()) << opened.error;
    EXPECT_TRUE(files.close(opened.value).ok());
  }
}

// The file layer over these services: a second run's log, held by the first run,
// cannot be opened (70); the held file is left as it was and the number free.
class SharingFileTableTest : public SharingTest {
 protected:
  sim::SimProcess version;  // the file layer asks the machine only for its version
  FileTable table{files, version};
};

TEST_F(SharingFileTableTest, FileHeldByAnotherProgramGivesPermissionDenied) {
  make_file("PELLIX.LOG", "12-21-2026\r\n");
  struct Case {
    Access held;  // as the other program holds it: the log (read and write) or the schedule
    FileMode mode;
    int code;  // -1: opens
  };
  const Case cases[] = {
      {Access::read_write, FileMode::appending, code::permission_denied},
      {Access::read_write, FileMode::writing, code::permission_denied},
      {Access::read_write, FileMode::reading, code::permission_denied},
      {Access::read, FileMode::appending, code::permission_denied},
      {Access::read, FileMode::writing, code::permission_denied},
      {Access::read, FileMode::reading, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("held for ") + name_of(c.held) + ", mode " +
                 std::to_string(static_cast<int>(c.mode)));
    OtherProgram other(full("PELLIX.LOG"), c.held);
    ASSERT_TRUE(other.holds());
    EXPECT_EQ(failure_code([&] { table.open("pellix.log", 3, -1, c.mode); }), c.code);
    table.close_all();
    EXPECT_EQ(table.lowest_free_number(), 1);
  }
  EXPECT_EQ(content_of("PELLIX.LOG"), "12-21-2026\r\n");

  // Before version 3.0 the platform has no extended error to tell a sharing
  // violation by: the access failure is 75.
  version.dos_version = {2, 11};
  OtherProgram other(full("PELLIX.LOG"), Access::read_write);
  ASSERT_TRUE(other.holds());
  EXPECT_FAILS_WITH(table.open("pellix.log", 3, -1, FileMode::appending),
                    code::path_file_access_error);
}

}  // namespace
}  // namespace pellix::testing
