// pellix-edit on a disk that is full or read-only: the change is refused with
// the host's reason, and the settings file stays as it was, with nothing beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "editor/editor.h"
#include "host/posix/posix_machine.h"
#include "tests/support/file_text.h"
#include "tests/support/forked_child.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

struct SmallDisk {
  // Also the name of the test, so it must be unique and made of letters and digits.
  const char* name;
  bool read_only;  // else full
  const char* err;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const SmallDisk& c, std::ostream* out) {
  *out << c.name;
}

class SmallDiskTest : public ::testing::TestWithParam<SmallDisk> {};

TEST_P(SmallDiskTest, SetIsRefusedWithTheReasonAndTheFileStays) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace and a tmpfs";
  const SmallDisk& c = GetParam();
  TempTree tree;
  const std::string disk = tree.path("disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
  const std::string settings = "live\r\nscreens\r\nON\r\n";
  // A failed EXPECT in a forked child would not reach the parent, so the child gathers its checks
  // and hands back one status.
  const int status = run_with_tmpfs({disk, 64 * 1024, ""}, [&] {
    ChildChecks checks;
    // The directories and the settings must be made now: once the disk is full or read-only they
    // no longer could be.
    if (chdir(disk.c_str()) != 0 || mkdir("live", 0755) != 0 || mkdir("screens", 0755) != 0)
      return kChildCannotMount;
    make_file("pellix.CFG", settings);
    if (c.read_only) {
      // A remount changes only the flags of the disk already mounted there, so its files stay.
      if (mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return kChildCannotMount;
    } else {
      // Fills the disk to its last byte.
      const int filler = open("filler", O_WRONLY | O_CREAT, 0644);
      const std::string block(4096, 'x');
      // Ends at the first write that stores nothing; a short write is followed by another try.
      while (filler >= 0 && write(filler, block.data(), block.size()) > 0) {
      }
      close(filler);
    }
    posix::PosixMachine posix;
    host::Machine machine = posix.machine();
    std::ostringstream out;
    std::ostringstream err;
    // The settings say ON, so this is a real change that has to be written.
    const int edited = editor::run_editor({"set", "log", "off"}, machine, out, err);
    checks.expect(edited == 1, "exit status " + std::to_string(edited));
    checks.expect(err.str() == c.err, "standard error: " + err.str());
    checks.expect(content_of("pellix.CFG") == settings, "pellix.CFG changed");
    // The filler and the two directories belong here; only a name that begins with .pellix-new-
    // counts as left over.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      checks.expect(!entry.path().filename().string().starts_with(".pellix-new-"),
                    entry.path().string() + " is left");
    }
    return checks.status();
  });
  // Must come before the check for 0: a host that cannot mount is no failure of the editor.
  if (status == kChildCannotMount) GTEST_SKIP() << "needs a mount namespace and a tmpfs";
  EXPECT_EQ(status, 0);
}

// The step named in brackets differs: the full disk fails at the writing, the read-only one
// already when the file is looked at.
const SmallDisk kDisks[] = {
    {"FullDisk", false,
     "pellix-edit: pellix.CFG: cannot be written (writing: No space left on device)\n"},
    {"ReadOnlyDisk", true,
     "pellix-edit: pellix.CFG: cannot be written (looking at it: Read-only file system)\n"},
};

INSTANTIATE_TEST_SUITE_P(Disks, SmallDiskTest, ::testing::ValuesIn(kDisks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellix::testing
