// The one file replacement on real files: what a replaced and a new file look
// like, what it refuses to an unprivileged user, and that nothing but the target
// is ever left in the directory, whichever way the new file is made.
#include "host/posix/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include "tests/support/forked_child.h"
#include "tests/support/working_directory_test.h"

namespace pellix::testing {
namespace {

namespace fs = std::filesystem;
using posix::HostError;

// Each test runs inside a fresh temporary directory, so make_file and content_of take bare names,
// while at() gives replace_file the absolute path of the same file.
class ReplaceFileTest : public WorkingDirectoryTest {
 protected:
  // Dot files are listed too, so a hidden temporary left behind shows up as an extra name.
  // Subdirectories appear by name and are not entered.
  std::set<std::string> entries(const std::string& relative = ".") const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ + "/" + relative)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  std::string at(const std::string& relative) const { return dir_ + "/" + relative; }
};

// lstat describes a symbolic link itself and does not follow it. The zeroed start value keeps
// later comparisons defined when lstat fails, since EXPECT_EQ lets the test go on.
struct stat stat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

TEST_F(ReplaceFileTest, AReplacedFileKeepsItsPermissionsAndANewOneTakesTheCallers) {
  // The set-group-ID bit (a shared directory's group) and the sticky bit are
  // the file's permissions too.
  const std::pair<const char*, mode_t> kept[] = {
      {"old", 0604}, {"setgid", 02664}, {"sticky", 01644}};
  for (const auto& [name, mode] : kept) {
    make_file(name, "old content");
    ASSERT_EQ(chmod(name, mode), 0);
  }
  const mode_t umask_before = umask(022);
  for (const auto& [name, mode] : kept) posix::replace_file(at(name), "new", 0666);
  posix::replace_file(at("made"), "made", 0640);
  posix::replace_file(at("wide"), "", 0666);
  umask(umask_before);

  for (const auto& [name, mode] : kept) {
    EXPECT_EQ(content_of(name), "new") << name;
    EXPECT_EQ(stat_of(name).st_mode & 07777, mode) << name;
  }
  EXPECT_EQ(content_of("made"), "made");
  EXPECT_EQ(stat_of("made").st_mode & 07777, 0640u);
  EXPECT_EQ(stat_of("wide").st_mode & 07777, 0644u);  // under the umask
  EXPECT_EQ(entries(), (std::set<std::string>{"made", "old", "setgid", "sticky", "wide"}));
}

TEST_F(ReplaceFileTest, ASourceIsCopiedWhole) {
  // Larger than one piece of the copy, and no multiple of it.
  std::string big(3 * 65536 + 17, '\0');
  // The pattern repeats every 251 bytes, which does not divide 65536, so pieces that are repeated
  // or swapped are noticed: byte 0 is 0, while byte 65536 is 65536 * 7 % 251 = 175.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  make_file("source", big);
  make_file("target", "old");
  posix::InputFile source(at("source"));
  posix::replace_file(at("target"), source, source.permissions());
  EXPECT_EQ(content_of("target"), big);
}

TEST_F(ReplaceFileTest, ASymbolicLinkStaysAndTheFileItLeadsToIsReplaced) {
  fs::create_directory("screens");
  make_file("screens/real", "old");
  fs::create_symlink("screens/real", "link");
  posix::replace_file(at("link"), "new", 0666);
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_EQ(content_of("screens/real"), "new");
  EXPECT_EQ(entries(), (std::set<std::string>{"link", "screens"}));
  // The link's own directory and the one it leads to are both listed, since a temporary could be
  // left in either.
  EXPECT_EQ(entries("screens"), (std::set<std::string>{"real"}));
}

// A link to one of the kernel's files (/dev/stdout, /proc/self/fd/N) names an
// open file, not a place in a directory: it is refused, and stays.
TEST_F(ReplaceFileTest, ALinkToAnOpenFileOfTheKernelsIsRefused) {
  make_file("open", "old");
  const int fd = ::open("open", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  fs::create_symlink("/proc/self/fd/" + std::to_string(fd), "link");
  try {
    posix::replace_file(at("link"), "new", 0666);
    ADD_FAILURE() << "replaced";
  } catch (const HostError& error) {
    EXPECT_EQ(error.step(), HostError::Step::target_not_a_file);
  }
  ::close(fd);
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_EQ(content_of("open"), "old");
  EXPECT_EQ(entries(), (std::set<std::string>{"link", "open"}));
}

TEST_F(ReplaceFileTest, RootKeepsTheOwnerOfAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  make_file("theirs", "old");
  ASSERT_EQ(chown("theirs", kNobody, kNobody), 0);
  ASSERT_EQ(chmod("theirs", 0604), 0);
  posix::replace_file(at("theirs"), "new", 0666);
  const struct stat st = stat_of("theirs");
  EXPECT_EQ(content_of("theirs"), "new");
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// Root may replace another user's file, but not a read-only one (nobody may
// write it), nor write through another user's symbolic link: the file it names,
// or would name, is left as it was.
TEST_F(ReplaceFileTest, RootIsRefusedAReadOnlyFileAndAnotherUsersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  make_file("locked", "old");
  ASSERT_EQ(chmod("locked", 0444), 0);
  make_file("victim", "old");
  fs::create_symlink("victim", "planted");
  fs::create_symlink("made", "dangling");
  for (const char* link : {"planted", "dangling"}) ASSERT_EQ(lchown(link, kNobody, kNobody), 0);
  fs::create_symlink("planted", "behind_mine");  // root's own link to nobody's
  const std::set<std::string> names = entries();
  struct Case {
    const char* target;
    HostError::Step step;
  };
  for (const Case& c : {Case{"locked", HostError::Step::target_read_only},
                        Case{"planted", HostError::Step::foreign_link},
                        Case{"dangling", HostError::Step::foreign_link},
                        Case{"behind_mine", HostError::Step::foreign_link}}) {
    try {
      posix::replace_file(at(c.target), "new", 0666);
      ADD_FAILURE() << c.target << " replaced";
    } catch (const HostError& error) {
      EXPECT_EQ(error.step(), c.step) << c.target;
    }
  }
  EXPECT_EQ(content_of("locked"), "old");
  EXPECT_EQ(stat_of("locked").st_mode & 07777, 0444u);
  EXPECT_EQ(content_of("victim"), "old");
  EXPECT_EQ(entries(), names);  // "made" was not created
}

// What an unprivileged user may not replace is refused and stays as it was,
// down to its permissions and owner.
struct Refusal {
  // Also becomes the last part of the test's name, so it has to be unique and made of letters,
  // digits or underscores.
  const char* name;
  // Runs in the parent as root, before the child gives up its rights, because it hands files to
  // another user. It gets a name relative to the working directory.
  std::function<void(const std::string&)> prepare;  // makes the target
  // The step that the HostError must carry; a refusal for another reason fails the test.
  HostError::Step step;
};

// GoogleTest finds this through the namespace of Refusal and shows the case by name instead of
// dumping its bytes.
void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

class RefusedReplacementTest : public ReplaceFileTest,
                               public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedReplacementTest, LeavesTheTargetAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of two users";
  const Refusal& c = GetParam();
  // Without this the directory would be 0755 and root's, and a refusal could come from the
  // directory instead of the target.
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);  // the user may write the directory
  c.prepare("target");
  const struct stat before = stat_of("target");
  const std::set<std::string> names = entries();

  const int status = run_unprivileged([&] {
    ChildChecks checks;
    try {
      posix::replace_file(at("target"), "new", 0666);
      checks.expect(false, "replaced");
    } catch (const HostError& error) {
      // Only HostError is caught. Another exception leaves the body, and the child's status is
      // then not 0, which the parent reports as a failure.
      checks.expect(error.step() == c.step,
                    "step " + std::to_string(static_cast<int>(error.step())));
    }
    return checks.status();
  });

  if (status == kChildCannotDrop) GTEST_SKIP() << "root here cannot become user nobody (65534)";
  EXPECT_EQ(status, 0);
  const struct stat after = stat_of("target");
  // The same inode shows that the file was not swapped for another one, even one with equal
  // content and mode.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  // The Directory case has no content to compare.
  if (S_ISREG(after.st_mode)) {
    EXPECT_EQ(content_of("target"), "old");
  }
  EXPECT_EQ(entries(), names);
}

const Refusal kRefusals[] = {
    {"ReadOnlyFile",
     [](const std::string& name) {
       // Nobody owns this file, so the missing write permission is the one reason left to refuse
       // it.
       make_file(name, "old");
       ASSERT_EQ(chown(name.c_str(), kNobody, kNobody), 0);
       ASSERT_EQ(chmod(name.c_str(), 0444), 0);
     },
     HostError::Step::target_read_only},
    {"AnotherUsersFileThatAnyoneMayWrite",
     [](const std::string& name) {
       // The file stays root's while its mode lets anyone write, so ownership alone must decide.
       // The chmod is needed because the umask may have cut the mode at creation.
       make_file(name, "old");
       ASSERT_EQ(chmod(name.c_str(), 0666), 0);
     },
     HostError::Step::target_not_owned},
    // Not read-only: its owner may write it.
    {"AnotherUsersFileThatOnlyItsOwnerMayWrite",
     [](const std::string& name) {
       make_file(name, "old");
       ASSERT_EQ(chmod(name.c_str(), 0644), 0);
     },
     HostError::Step::target_not_owned},
    {"OwnFileThatOthersMayWriteButNotItsOwner",
     [](const std::string& name) {
       make_file(name, "old");
       ASSERT_EQ(chown(name.c_str(), kNobody, kNobody), 0);
       ASSERT_EQ(chmod(name.c_str(), 0466), 0);
     },
     HostError::Step::target_read_only},
    {"Directory",
     [](const std::string& name) {
       // Owned by the user who tries, so that what the target is, not whose it is, causes the
       // refusal.
       ASSERT_EQ(mkdir(name.c_str(), 0777), 0);
       ASSERT_EQ(chown(name.c_str(), kNobody, kNobody), 0);
     },
     HostError::Step::target_not_a_file},
};

INSTANTIATE_TEST_SUITE_P(Targets, RefusedReplacementTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// How the new file is made: anonymous, as Linux allows, or under a name, as on a
// file system without anonymous files. A child that is not root and hides its
// own /proc/PID/fd cannot link an anonymous file in, and so takes the named one.
enum class NewFile { anonymous, named };

std::string kind_name(const ::testing::TestParamInfo<NewFile>& info) {
  return info.param == NewFile::anonymous ? "Anonymous" : "Named";
}

class NewFileTest : public ReplaceFileTest, public ::testing::WithParamInterface<NewFile> {
 protected:
  // Runs `body` as nobody with a small tmpfs on `small` of the working directory.
  int run_on_small_disk(const std::function<int()>& body) {
    if (mkdir(at("small").c_str(), 0777) != 0) return kChildCannotMount;
    // The mount comes first because an unprivileged user could not make it. mode=0777 lets nobody
    // create files at the root of the tmpfs; the mode of the directory underneath is covered by
    // the mount.
    return run_with_tmpfs({at("small"), 64 * 1024, "mode=0777"}, [&] {
      if (GetParam() == NewFile::named && !hide_own_descriptors()) return kChildCannotMount;
      if (!become_nobody()) return kChildCannotDrop;
      return body();
    });
  }
};

TEST_P(NewFileTest, NothingButTheTargetIsLeftWhenItWorksAndWhenTheDiskIsFull) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace and user nobody";
  const int status = run_on_small_disk([&] {
    ChildChecks checks;
    const std::string target = at("small/t");
    // Made after the drop to nobody, so the target belongs to the user who replaces it.
    make_file(target, "old");
    posix::replace_file(target, "new", 0666);
    checks.expect(content_of(target) == "new", "replaced");
    checks.expect(entries("small") == std::set<std::string>{"t"},
                  "only the target after it worked");
    try {
      // 200 KiB cannot fit in the 64 KiB tmpfs, so the data runs out of space whichever way the
      // new file is made.
      posix::replace_file(target, std::string(200 * 1024, 'x'), 0666);
      checks.expect(false, "a full disk took it");
    } catch (const HostError& error) {
      checks.expect(error.step() == HostError::Step::writing && error.error() == ENOSPC,
                    "failed in writing with ENOSPC");
    }
    checks.expect(content_of(target) == "new", "the target as it was");
    checks.expect(entries("small") == std::set<std::string>{"t"},
                  "only the target after a failure");
    return checks.status();
  });
  // These set-up statuses are known only once the child has run, so the skips come after it and
  // before the check for 0.
  if (status == kChildCannotMount) GTEST_SKIP() << "needs a mount namespace and a tmpfs";
  if (status == kChildCannotDrop) GTEST_SKIP() << "root here cannot become user nobody (65534)";
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewFileTest, ::testing::Values(NewFile::anonymous, NewFile::named),
                         kind_name);

TEST_F(ReplaceFileTest, RemovesOnlyTheTemporariesWhoseWriterIsGone) {
  // The first entry must stay first: it alone is a well-formed temporary name and is kept for its
  // lock, as the last loop relies on. The others break the pattern by length, a hyphen, upper
  // case, a missing dot, or a missing or non-numeric ending.
  const char* const kKept[] = {
      ".pellix-new-Live22",    // its writer holds the lock
      ".pellix-new-toolong1",  // no name of the scheme
      ".pellix-new-Ab-12x",   ".PELLIX-NEW-ABC123", "pellix-new-ABC123",
      ".pellix-copy-toolong1", ".post.dat.pellix-edit-", ".post.dat.pellix-edit-12x",
  };
  for (const char* name : kKept) make_file(name, "kept");
  make_file(".pellix-new-Stale1", "half a screen");
  // Left by earlier versions, whose temporaries held no lock.
  make_file(".pellix-copy-aB3xYz", "half a screen");
  make_file(".post.dat.pellix-edit-4242", "half a schedule");
  make_file(".post.dat.pellix-edit-4242-1", "half a schedule");
  const int writer = open(".pellix-new-Live22", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  // A flock lock belongs to this one opening of the file, so another opening conflicts with it
  // even within the same process.
  ASSERT_EQ(flock(writer, LOCK_EX), 0);

  posix::replace_file(at("target"), "t", 0666);
  // Closing drops the lock, so it has to wait until the replacement is done.
  close(writer);

  std::set<std::string> expected(std::begin(kKept), std::end(kKept));
  expected.insert("target");
  EXPECT_EQ(entries(), expected);
  for (const char* stale : {".pellix-new-Stale1", ".pellix-copy-aB3xYz", ".post.dat.pellix-edit-4242",
                            ".post.dat.pellix-edit-4242-1"}) {
    // The stale files are gone by now, so the answer rests on the name alone.
    EXPECT_TRUE(posix::is_replacement_temporary(stale)) << stale;
  }
  // Compares pointers, not text: true for the first array element and for no other.
  for (const char* name : kKept) EXPECT_EQ(posix::is_replacement_temporary(name), name == kKept[0]);
}

}  // namespace
}  // namespace pellix::testing
