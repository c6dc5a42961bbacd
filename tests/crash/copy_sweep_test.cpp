// The built pellix-command's COPY killed with SIGKILL before each system call
// that follows one that changes something, with an anonymous new file (root on
// Linux) and with a named one (as nobody, its /proc/PID/fd hidden). After every
// kill the destination is the old screen or the new one in full, nothing but a
// replacement's temporary file is left in live/, and the next copy there leaves
// the directory as if no copy had been killed. The new screen is synced before
// it is renamed, so that a power cut cannot leave the name on half of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "tests/crash/syscall_steps.h"
#include "tests/support/forked_child.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

// An unkilled copy in one tree shows what a finished copy leaves and gives, through kill_points,
// the points to sweep. Each point then gets a fresh tree with the same layout, one killed copy,
// checks on what it left, and a second copy that must run to its end. The runs for one parameter
// share their options except for the kill point, so that a point taken from the first run can be
// used in the others.
const std::string kCommand = PELLIX_COMMAND_PATH;
const std::string kOld = "old screen\r\n";

enum class NewFile { anonymous, named };

std::string new_screen() {
  std::string screen(300 * 1024, '\0');
  // 23 shares no factor with a power of two, so a block of such a size that lands in the wrong
  // place changes the bytes: offset 4096 holds 'c' (4096 % 23 is 2), where offset 0 holds 'a'.
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<char>('a' + i % 23);
  return screen;
}

void lay_out(const TempTree& tree, const std::string& screen) {
  tree.write("new/BIG.DAT", screen);
  tree.write("new/A.TXT", "screen a\r\n");
  tree.write("live/B.TXT", kOld);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  // The iterator above yields only what is below the root, so the root needs its own call.
  ASSERT_EQ(chown(tree.root().c_str(), kNobody, kNobody), 0);
}

// The runs that must finish leave kill_before at 0.
StepOptions options_for(NewFile kind, const TempTree& tree, uint64_t kill_before = 0) {
  return {.directory = tree.root(),
          .kill_before = kill_before,
          .as_nobody = kind == NewFile::named,
          .hide_descriptors = kind == NewFile::named};
}

class KilledCopySweep : public ::testing::TestWithParam<NewFile> {};

TEST_P(KilledCopySweep, LeavesTheOldScreenOrTheNewOneAndNothingTheNextCopyKeeps) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to copy as nobody with /proc/PID/fd hidden";
  const auto started = std::chrono::steady_clock::now();
  const NewFile kind = GetParam();
  const std::string screen = new_screen();
  const std::vector<std::string> copy{"/C", "copy new\\big.dat live\\b.txt"};

  TempTree plain;
  lay_out(plain, screen);
  const std::set<std::string> before = plain.files();
  const StepRun whole = run_stepped(kCommand, copy, options_for(kind, plain));
  if (!whole.traced) GTEST_SKIP() << "ptrace, nobody or a mount namespace is refused here";
  ASSERT_EQ(whole.status, 0);
  ASSERT_EQ(plain.read("live/B.TXT"), screen);
  ASSERT_EQ(plain.files(), before);
  EXPECT_EQ(unsynced_renames(whole), "") << "the new file must reach the disk before its name";

  std::set<std::string> after_next = before;
  after_next.insert("live/A.TXT");
  int left_behind = 0;
  const std::vector<uint64_t> points = kill_points(whole);
  for (const uint64_t n : points) {
    TempTree tree;
    lay_out(tree, screen);
    const StepRun run = run_stepped(kCommand, copy, options_for(kind, tree, n));
    ASSERT_TRUE(run.killed) << n;
    const std::string where = "killed at point " + std::to_string(n) + " (call " +
                              std::to_string(run.killed_at) + ")";
    const std::optional<std::string> destination = tree.read("live/B.TXT");
    ASSERT_TRUE(destination == kOld || destination == screen)
        << where << ": a destination of " << (destination ? destination->size() : 0) << " bytes";
    std::set<std::string> left = tree.files();
    for (const std::string& file : before) left.erase(file);
    for (const std::string& file : left)
      ASSERT_TRUE(file.starts_with("live/.pellix-new-")) << where << ": " << file << " is left";
    left_behind += !left.empty();

    const StepRun next =
        run_stepped(kCommand, {"/C", "copy new\\a.txt live"}, options_for(kind, tree));
    ASSERT_EQ(next.status, 0) << where;
    ASSERT_EQ(tree.files(), after_next) << where << ": the next copy left the directory so";
  }
  print_sweep(std::string("COPY, ") + (kind == NewFile::anonymous ? "anonymous" : "named") +
                  " new file",
              points, whole,
              std::to_string(left_behind) + " left a temporary file that the next copy removed",
              started);
}

INSTANTIATE_TEST_SUITE_P(Copies, KilledCopySweep,
                         ::testing::Values(NewFile::anonymous, NewFile::named),
                         [](const auto& info) {
                           // These become the ends of the test names, where gtest takes only
                           // letters, digits and underscores.
                           return std::string(info.param == NewFile::anonymous ? "Anonymous"
                                                                               : "Named");
                         });

}  // namespace
}  // namespace pellix::testing
