// A COPY killed with SIGKILL wherever it is: the destination is afterwards the old
// file or the new one in full, and nothing else outlives the next copy into that
// directory: an anonymous new file has a name only between its link and its
// rename, a named one stays until a later copy finds its writer gone.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <tuple>

#include "tests/support/forked_child.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

const std::string kProgram = PELLIX_COMMAND_PATH;
constexpr int kCannotStart = 126;

// Anonymous, as Linux allows, or named, as on a file system without anonymous
// files: a copy that is not root and does not see its own /proc/PID/fd cannot
// link an anonymous file in, and makes a named one.
enum class NewFile { anonymous, named };

// When the kill comes: once the new file holds this share of the source; none
// lets the copy end by itself.
struct KillPoint {
  const char* name;
  std::optional<double> written;
};

const KillPoint kPoints[] = {
    {"AsTheNewFileAppears", 0.0},
    {"HalfWritten", 0.5},
    {"WrittenWhole", 1.0},  // while it is written out and put in place
    {"NoKill", std::nullopt},
};

void PrintTo(const KillPoint& point, std::ostream* out) {
  *out << point.name;
}

// Starts pellix-command as nobody on `line` in `directory`, its output discarded.
pid_t start_copy(NewFile kind, const std::string& directory, const std::string& line) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (kind == NewFile::named && !hide_own_descriptors()) _exit(kCannotStart);
  const int null = open("/dev/null", O_RDWR);
  if (!become_nobody() || chdir(directory.c_str()) != 0 || null < 0 || dup2(null, 0) < 0 ||
      dup2(null, 1) < 0 || dup2(null, 2) < 0) {
    _exit(kCannotStart);
  }
  execl(kProgram.c_str(), kProgram.c_str(), "/C", line.c_str(), static_cast<char*>(nullptr));
  _exit(kCannotStart);
}

int exit_status(int wstatus) {
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

// The size of the file that `pid` has open below `directory` other than `except`,
// if it has one: the new file, with a name or without.
std::optional<off_t> new_file_size(pid_t pid, const std::string& directory,
                                   const std::string& except) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* listing = opendir(fds.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<off_t> size;
  while (const dirent* entry = readdir(listing)) {
    const std::string fd = fds + "/" + entry->d_name;
    char target[4096];
    const ssize_t length = readlink(fd.c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    const std::string path(target, static_cast<size_t>(length));
    struct stat st {};
    if (path.starts_with(directory + "/") && path != except && stat(fd.c_str(), &st) == 0) {
      size = st.st_size;
    }
  }
  closedir(listing);
  return size;
}

// Waits for the copy to end. At a kill point, it runs in short steps, stopped in
// between, until the new file holds that share of `total` bytes, and is then
// killed. Gives the wait status, and whether the kill came.
int finish_copy(pid_t pid, const KillPoint& point, off_t total, const TempTree& tree,
                bool& killed) {
  killed = false;
  int wstatus = 0;
  while (point.written) {
    kill(pid, SIGSTOP);
    if (waitpid(pid, &wstatus, WUNTRACED) != pid) return -1;
    if (!WIFSTOPPED(wstatus)) return wstatus;  // it ended between two steps
    const std::optional<off_t> size =
        new_file_size(pid, tree.path("live"), tree.path("live/B.TXT"));
    if (size && *size >= static_cast<off_t>(*point.written * static_cast<double>(total))) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    kill(pid, SIGCONT);
    usleep(100);
  }
  return waitpid(pid, &wstatus, 0) == pid ? wstatus : -1;
}

class KilledCopyTest : public ::testing::TestWithParam<std::tuple<NewFile, KillPoint>> {};

TEST_P(KilledCopyTest, LeavesTheOldDestinationOrTheNewOneAndNothingElse) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to run the copy as nobody and to hide its /proc/PID/fd";
  const auto& [kind, point] = GetParam();
  TempTree tree;
  std::string big(16 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 23);
  tree.write("new/BIG.DAT", big);
  tree.write("new/A.TXT", "screen two\r\n");
  tree.write("live/B.TXT", "old screen\r\n");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(chown(tree.root().c_str(), kNobody, kNobody), 0);
  const std::set<std::string> before = tree.files();

  const pid_t copy = start_copy(kind, tree.root(), "copy new\\big.dat live\\b.txt");
  ASSERT_GT(copy, 0);
  bool killed = false;
  int wstatus = finish_copy(copy, point, static_cast<off_t>(big.size()), tree, killed);
  if (exit_status(wstatus) == kCannotStart)
    GTEST_SKIP() << "cannot hide /proc/PID/fd or become nobody";
  // The last point may pass between two steps of a fast disk; the others cannot.
  if (point.written && *point.written < 1.0) {
    EXPECT_TRUE(killed);
  }
  if (!point.written) {
    EXPECT_EQ(exit_status(wstatus), 0);
  }

  const std::string destination = tree.read("live/B.TXT").value_or("<none>");
  EXPECT_TRUE(destination == "old screen\r\n" || destination == big)
      << "a destination of " << destination.size() << " bytes";
  std::set<std::string> left = tree.files();
  for (const std::string& file : before) left.erase(file);
  if (kind == NewFile::anonymous) {
    EXPECT_EQ(left, std::set<std::string>{});
  }
  for (const std::string& file : left) EXPECT_TRUE(file.starts_with("live/.pellix-new-")) << file;
  // Killed half-way, a named copy leaves its new file, for now. (As the new file
  // appears, it may still be the anonymous one that it tries first.)
  if (kind == NewFile::named && killed && *point.written == 0.5) {
    EXPECT_EQ(left.size(), 1u);
  }

  // The next copy into the directory removes what a killed writer left.
  const pid_t next = start_copy(kind, tree.root(), "copy new\\a.txt live");
  ASSERT_GT(next, 0);
  wstatus = finish_copy(next, {"", std::nullopt}, 0, tree, killed);
  EXPECT_EQ(exit_status(wstatus), 0);
  std::set<std::string> expected = before;
  expected.insert("live/A.TXT");
  EXPECT_EQ(tree.files(), expected);
}

std::string case_name(const ::testing::TestParamInfo<KilledCopyTest::ParamType>& info) {
  const NewFile kind = std::get<0>(info.param);
  return std::string(kind == NewFile::anonymous ? "Anonymous" : "Named") +
         std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Copies, KilledCopyTest,
                         ::testing::Combine(::testing::Values(NewFile::anonymous, NewFile::named),
                                            ::testing::ValuesIn(kPoints)),
                         case_name);

}  // namespace
}  // namespace pellix::testing
