// The host's own files on the POSIX machine and on the simulated one, asked the
// same on the same tree: the programs tested on the simulated machine meet the
// answers, refusals and error numbers they meet on a POSIX host.
#include "host/host_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>

#include "host/posix/posix_host_files.h"
#include "host/sim/sim_machine.h"
#include "tests/support/working_directory_test.h"

namespace pellix::testing {
namespace {

namespace fs = std::filesystem;
using host::HostError;
using Step = HostError::Step;
using namespace std::chrono_literals;

// Runs one set of tests twice, on PosixHostFiles over a real directory tree and on the simulated
// machine, with the parameter choosing the side. SetUp builds the same three files on either side;
// the tests reach the chosen implementation through host() and form host paths with at(), so that
// expectations can be shared. A refusal is compared as a pair, the step that failed and its errno
// value, which raised() takes from the exception.
enum class Side { posix, simulated };

class HostFilesTest : public WorkingDirectoryTest, public ::testing::WithParamInterface<Side> {
 protected:
  void SetUp() override {
    WorkingDirectoryTest::SetUp();
    if (simulated()) {
      // The current directory must be the one at() uses as the root, C:/WORK, because the tests
      // also pass relative DOS names such as live\a.txt.
      sim_.files.add_directory("C:\\WORK");
      sim_.files.set_current_directory('C', "WORK");
    }
    write("LIVE/A.TXT", "a");
    write("Screens/b.txt", "bb");
    write("LOCKED.TXT", "old");
    if (simulated()) {
      sim_.files.set_read_only(at("LOCKED.TXT"));
    } else {
      // By default fs::permissions replaces the whole mode, so owner and group keep read and no
      // write bit remains. This has to follow the write of the file's content above.
      fs::permissions(at("LOCKED.TXT"), fs::perms::owner_read | fs::perms::group_read);
    }
  }

  bool simulated() const { return GetParam() == Side::simulated; }
  // The cast gives the conditional a common type: the two members are of different classes, and
  // posix_ then converts to the HostFiles base as well.
  host::HostFiles& host() { return simulated() ? static_cast<host::HostFiles&>(sim_.host_files) : posix_; }
  // The host path of a name below the tree's root.
  std::string at(const std::string& relative) const {
    return (simulated() ? "C:/WORK" : dir_) + "/" + relative;
  }
  // A host path below the root as `at` was given it.
  std::string below_root(const std::string& host_path) const {
    // at("") ends in a slash, so a sibling such as C:/WORK2/X does not pass for a path below
    // C:/WORK. A path outside comes back marked, which makes the comparison fail and shows the
    // path in the message.
    const std::string root = at("");
    return host_path.starts_with(root) ? host_path.substr(root.size())
                                       : "<outside: " + host_path + ">";
  }
  void write(const std::string& relative, const std::string& content) {
    if (simulated()) {
      sim_.files.add_file(at(relative), content);
    } else {
      tree_.write(relative, content);
    }
  }
  // The step and error a call raised; {} when it raised nothing.
  static std::pair<Step, int> raised(const std::function<void()>& call) {
    try {
      // Only HostError is turned into a value; another exception passes through and fails the
      // test.
      call();
    } catch (const HostError& error) {
      return {error.step(), error.error()};
    }
    // The empty pair has error 0, so a call that wrongly succeeds cannot match an expected
    // refusal, whose errno value is not zero.
    return {};
  }

  // Both machines are built for each test, whichever side it runs on; host() picks the one that is
  // asked.
  sim::SimMachine sim_;
  posix::PosixHostFiles posix_;
};

// A found part comes back in the spelling of the tree, and a permitted missing last part as it was
// typed: live\new.txt gives LIVE/new.txt. The permission covers the last part alone, so a missing
// directory, or a file used as one, gives 3 even when missing_last_ok is true.
TEST_P(HostFilesTest, ResolvesDosNamesWithoutRegardToCase) {
  const struct {
    const char* name;
    bool missing_last_ok;
    uint16_t error;
    const char* path;
  } cases[] = {
      {"live\\a.txt", false, 0, "LIVE/A.TXT"},
      {"SCREENS/B.TXT", false, 0, "Screens/b.txt"},
      {"live\\new.txt", false, 2, ""},
      {"live\\new.txt", true, 0, "LIVE/new.txt"},
      {"none\\new.txt", true, 3, ""},
      {"live\\a.txt\\new.txt", true, 3, ""},
      {"D:\\NEW.TXT", true, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const host::HostPath found = host().resolve(c.name, c.missing_last_ok);
    EXPECT_EQ(found.error, c.error);
    // On an error the path is not compared; the empty strings in the table are only fillers.
    if (c.error == 0) {
      EXPECT_EQ(below_root(found.path), c.path);
    }
  }
  const std::string directory = host().dos_current_directory().value_or("<none>");
  EXPECT_EQ(directory, simulated() ? "WORK" : tree_.dos_root().substr(3));
  EXPECT_EQ(host().resolve("C:\\" + directory + "\\Live", false).path, at("LIVE"));
}

TEST_P(HostFilesTest, LooksAtWhatAPathNames) {
  const host::PathFacts file = host().look_at(at("LIVE/A.TXT"));
  EXPECT_TRUE(file.exists());
  EXPECT_EQ(file.kind, host::FileKind::regular);
  EXPECT_FALSE(file.directory);
  EXPECT_TRUE(host().look_at(at("LIVE")).directory);
  // A missing file is reported in the returned facts and not raised, unlike the refusals in the
  // next test.
  EXPECT_EQ(host().look_at(at("LIVE/NONE.TXT")).error, ENOENT);
  EXPECT_EQ(host().look_at(at("LIVE/A.TXT")).identity, file.identity);
  EXPECT_NE(host().look_at(at("Screens/b.txt")).identity, file.identity);
  // The identity must be the same whether taken from the path or from the opened file, so that the
  // two can be compared to tell if they are one file.
  EXPECT_EQ(host().open_input(at("LIVE/A.TXT"))->identity(), file.identity);
  EXPECT_EQ(host().list_directory(at("Screens")), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(host().read_whole_file(at("Screens/b.txt")), "bb");
}

// The step matters as much as the number: a missing file fails at opening_source, but a directory
// at reading_source, because POSIX lets a directory be opened for reading and refuses the read
// with EISDIR. The cases run in order on one tree, so each relies on the earlier refusals having
// changed nothing.
TEST_P(HostFilesTest, RefusesWithTheHostsErrors) {
  const std::string text = "new";
  const struct {
    const char* what;
    std::function<void()> call;
    std::pair<Step, int> raised;
  } cases[] = {
      {"list a file", [&] { host().list_directory(at("LIVE/A.TXT")); }, {Step::listing, ENOTDIR}},
      {"list nothing", [&] { host().list_directory(at("NONE")); }, {Step::listing, ENOENT}},
      {"read nothing", [&] { host().read_whole_file(at("NONE")); }, {Step::opening_source, ENOENT}},
      {"read a directory", [&] { host().read_whole_file(at("LIVE")); },
       {Step::reading_source, EISDIR}},
      {"remove nothing", [&] { host().remove_file(at("NONE")); }, {Step::removing, ENOENT}},
      {"remove a directory", [&] { host().remove_file(at("LIVE")); },
       {Step::target_not_a_file, EISDIR}},
      {"remove a read-only file", [&] { host().remove_file(at("LOCKED.TXT")); },
       {Step::target_read_only, EACCES}},
      {"replace a read-only file", [&] { host().replace_file(at("LOCKED.TXT"), text, 0644); },
       {Step::target_read_only, EACCES}},
      {"replace a directory", [&] { host().replace_file(at("LIVE"), text, 0644); },
       {Step::target_not_a_file, EISDIR}},
      {"replace in no directory", [&] { host().replace_file(at("NONE/A.TXT"), text, 0644); },
       {Step::examining_target, ENOENT}},
      {"enter nothing", [&] { host().change_directory(at("NONE")); }, {Step::entering, ENOENT}},
      {"lock a directory", [&] { host().lock_for_edit("live", 0ms); },
       {Step::target_not_a_file, EISDIR}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(raised(c.call), c.raised);
  }
  // These look for damage after the refusals: the read-only file keeps its old content and LIVE is
  // still a directory.
  EXPECT_EQ(host().read_whole_file(at("LOCKED.TXT")), "old");
  EXPECT_TRUE(host().look_at(at("LIVE")).directory);
}

TEST_P(HostFilesTest, ReplacesRemovesAndCreates) {
  host().replace_file(at("LIVE/A.TXT"), "new a", 0644);
  EXPECT_EQ(host().read_whole_file(at("LIVE/A.TXT")), "new a");
  const auto source = host().open_input(at("Screens/b.txt"));
  // This call copies from an opened source instead of a string. Mode 0444 has no write bit, which
  // sets up the refusal checked below.
  host().replace_file(at("LIVE/C.TXT"), *source, 0444);
  EXPECT_EQ(host().read_whole_file(at("LIVE/C.TXT")), "bb");
  // A new file made read-only is then refused as any other.
  EXPECT_EQ(raised([&] { host().replace_file(at("LIVE/C.TXT"), "x", 0644); }),
            (std::pair{Step::target_read_only, EACCES}));
  host().remove_file(at("LIVE/A.TXT"));
  EXPECT_FALSE(host().look_at(at("LIVE/A.TXT")).exists());
  EXPECT_EQ(host().list_directory(at("LIVE")), std::vector<std::string>{"C.TXT"});
}

// A wait of 0ms makes a busy lock fail at once with EWOULDBLOCK. The second attempt spells the
// name in capitals, so the lock must go by the file and not by the text of its name.
TEST_P(HostFilesTest, AnEditsLockKeepsASecondEditOut) {
  {
    const auto lock = host().lock_for_edit("live\\a.txt", 0ms);
    EXPECT_EQ(below_root(lock->host_path()), "LIVE/A.TXT");
    EXPECT_EQ(lock->read(), "a");
    EXPECT_EQ(raised([&] { host().lock_for_edit("LIVE\\A.TXT", 0ms); }),
              (std::pair{Step::locking, EWOULDBLOCK}));
    // The directory's lock keeps out an edit of a file that is not there yet.
    EXPECT_EQ(raised([&] { host().lock_for_edit("live\\new.txt", 0ms); }),
              (std::pair{Step::locking, EWOULDBLOCK}));
    // The lock object lives on to the end of the block, so it is release() that must let the next
    // edit in. Afterwards read() gives nullopt; the next lock's read() gives it too, but because
    // new.txt does not exist.
    lock->release();
    EXPECT_EQ(lock->read(), std::nullopt);
    const auto next = host().lock_for_edit("live\\new.txt", 0ms);
    EXPECT_EQ(below_root(next->host_path()), "LIVE/new.txt");
    EXPECT_EQ(next->read(), std::nullopt);
  }
  // The block's end has destroyed next without a release() call, so this lock succeeds only if
  // destruction gives up the directory's lock too.
  EXPECT_EQ(host().lock_for_edit("live\\a.txt", 0ms)->read(), "a");
}

// One change of directory must show in three places: the host path, the DOS directory, here in
// capitals, and the resolving of relative names.
TEST_P(HostFilesTest, EntersADirectory) {
  host().change_directory(at("Screens"));
  EXPECT_EQ(host().working_directory(), at("Screens"));
  EXPECT_TRUE(host().dos_current_directory().value_or("").ends_with("\\SCREENS"));
  EXPECT_EQ(host().resolve("B.TXT", false).path, at("Screens/b.txt"));
}

INSTANTIATE_TEST_SUITE_P(Machines, HostFilesTest, ::testing::Values(Side::posix, Side::simulated),
                         [](const ::testing::TestParamInfo<Side>& info) {
                           // The names replace the default indices 0 and 1 in the test names, so a
                           // failure tells which machine it came from.
                           return info.param == Side::posix ? "Posix" : "Simulated";
                         });

}  // namespace
}  // namespace pellix::testing
