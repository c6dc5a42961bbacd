// pellix-edit as a user who may write the directory but not every file in it: a
// schedule it may not write, or another user's, is refused and stays as it was
// (bytes, permissions, owner); its own keeps its permissions when replaced. And
// what even root is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "editor/editor.h"
#include "host/posix/posix_machine.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/forked_child.h"

namespace pellix::testing {
namespace {

struct Owner {
  const char* name;
  mode_t mode;   // of post.dat
  bool nobodys;  // post.dat belongs to nobody, else to root
  int status;
  const char* err;
};

void PrintTo(const Owner& c, std::ostream* out) {
  *out << c.name;
}

class FileOwnerTest : public EditorTest, public ::testing::WithParamInterface<Owner> {};

TEST_P(FileOwnerTest, AddAsNobody) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of two users";
  const Owner& c = GetParam();
  make_directories();
  write("pellix.CFG", kGoodSettings);
  const std::string old = "01-01-2025,01-02-2025,A.TXT,B.TXT\r\n";
  write("post.dat", old);
  ASSERT_EQ(chmod(tree().root().c_str(), 0777), 0);
  ASSERT_EQ(chmod("post.dat", c.mode), 0);
  if (c.nobodys) {
    ASSERT_EQ(chown("post.dat", kNobody, kNobody), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat("post.dat", &before), 0);

  const int status = run_unprivileged([&] {
    posix::PosixMachine posix;
    host::Machine machine = posix.machine();
    std::ostringstream out;
    std::ostringstream err;
    ChildChecks checks;
    const int edited = editor::run_editor({"add", "01-05-2025", "01-12-2025", "C.TXT", "D.TXT"},
                                          machine, out, err);
    checks.expect(edited == c.status, "exit status " + std::to_string(edited));
    checks.expect(err.str() == c.err, "standard error: " + err.str());
    return checks.status();
  });

  if (status == kChildCannotDrop) GTEST_SKIP() << "root here cannot become user nobody (65534)";
  EXPECT_EQ(status, 0);
  struct stat after {};
  ASSERT_EQ(stat("post.dat", &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(read("post.dat"), c.status == 0 ? old + "01-05-2025,01-12-2025,C.TXT,D.TXT\r\n" : old);
  EXPECT_EQ(tree().files(), (std::set<std::string>{"pellix.CFG", "post.dat"}));
}

const Owner kOwners[] = {
    {"ReadOnlyScheduleIsRefused", 0444, true, 1,
     "pellix-edit: post.dat: cannot be written (it is read-only)\n"},
    // Root's, whether it lets others write it or not: the owner may change it.
    {"AnotherUsersScheduleIsRefused", 0666, false, 1,
     "pellix-edit: post.dat: cannot be written (it belongs to root)\n"
     "pellix-edit: root may change it: sudo -u root pellix-edit add 01-05-2025 01-12-2025 C.TXT "
     "D.TXT\n"},
    {"AnotherUsersScheduleOnlyItsOwnerMayWriteIsRefused", 0644, false, 1,
     "pellix-edit: post.dat: cannot be written (it belongs to root)\n"
     "pellix-edit: root may change it: sudo -u root pellix-edit add 01-05-2025 01-12-2025 C.TXT "
     "D.TXT\n"},
    {"OwnScheduleKeepsItsPermissions", 0640, true, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Schedules, FileOwnerTest, ::testing::ValuesIn(kOwners),
                         [](const auto& info) { return std::string(info.param.name); });

// Root is refused a read-only schedule or settings file (nobody may write it) and
// a schedule that is another user's symbolic link; each stays as it was.
TEST_F(EditorTest, RootIsRefusedReadOnlyFilesAndAnotherUsersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  make_directories();
  write("pellix.CFG", kGoodSettings);
  const std::string old = "01-01-2025,01-02-2025,A.TXT,B.TXT\r\n";
  write("post.dat", old);
  ASSERT_EQ(chmod("post.dat", 0444), 0);
  ASSERT_EQ(chmod("pellix.CFG", 0444), 0);
  const EditRun schedule = edit({"add", "01-05-2025", "01-12-2025", "C.TXT", "D.TXT"});
  EXPECT_EQ(schedule.status, 1);
  EXPECT_EQ(schedule.err, "pellix-edit: post.dat: cannot be written (it is read-only)\n");
  const EditRun settings = edit({"set", "log", "OFF"});
  EXPECT_EQ(settings.status, 1);
  EXPECT_EQ(settings.err, "pellix-edit: pellix.CFG: cannot be written (it is read-only)\n");
  EXPECT_EQ(read("pellix.CFG"), kGoodSettings);

  ASSERT_EQ(rename("post.dat", "theirs.dat"), 0);
  ASSERT_EQ(chmod("theirs.dat", 0644), 0);
  ASSERT_EQ(symlink("theirs.dat", "post.dat"), 0);
  ASSERT_EQ(lchown("post.dat", kNobody, kNobody), 0);
  const EditRun linked = edit({"add", "01-05-2025", "01-12-2025", "C.TXT", "D.TXT"});
  EXPECT_EQ(linked.status, 1);
  EXPECT_EQ(linked.err,
            "pellix-edit: post.dat: cannot be written (it is a symbolic link owned by another "
            "user)\n");
  EXPECT_EQ(read("theirs.dat"), old);
}

}  // namespace
}  // namespace pellix::testing
