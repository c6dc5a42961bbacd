// The built pellix-edit's changes (add, remove, set) killed with SIGKILL before
// each system call that follows one that changes something. After every kill
// post.dat and pellix.CFG are each the old file or the new one, nothing but a
// replacement's temporary file is left beside them, `pellix-edit check` finds
// nothing in the way, and the next change leaves only the two files. Each new
// file is synced before it is renamed over the old one.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/crash/syscall_steps.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

const std::string kEdit = PELLIX_EDIT_PATH;
const std::string kSettings = "live\r\nscreens\r\nON\r\n";

// A schedule of a few hundred records, copied long ago (so that check does not
// look for their source screens) and live until 2099.
std::string schedule() {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += "01-01-2025,12-31-2099,S" + std::to_string(i) + ".TXT,LIVE" + std::to_string(i) +
            ".TXT\r\n";
  }
  return text;
}

void lay_out(const TempTree& tree, const std::string& records) {
  tree.write("pellix.CFG", kSettings);
  tree.write("post.dat", records);
  tree.write("live/.keep", "");
  tree.write("screens/.keep", "");
}

struct Change {
  const char* name;
  std::vector<std::string> arguments;
};

class KilledEditSweep : public ::testing::TestWithParam<Change> {};

TEST_P(KilledEditSweep, LeavesEachFileOldOrNewAndNothingInTheWay) {
  const auto started = std::chrono::steady_clock::now();
  const Change change = GetParam();
  const std::string records = schedule();

  TempTree plain;
  lay_out(plain, records);
  const std::set<std::string> before = plain.files();
  const StepRun whole = run_stepped(kEdit, change.arguments, {.directory = plain.root()});
  if (!whole.traced) GTEST_SKIP() << "ptrace is refused here";
  ASSERT_EQ(whole.status, 0);
  const std::string new_schedule = plain.read("post.dat").value_or("");
  const std::string new_settings = plain.read("pellix.CFG").value_or("");
  ASSERT_TRUE(new_schedule != records || new_settings != kSettings) << "the change changed nothing";
  ASSERT_EQ(plain.files(), before);
  EXPECT_EQ(unsynced_renames(whole), "") << "the new file must reach the disk before its name";

  int left_behind = 0;
  const std::vector<uint64_t> points = kill_points(whole);
  for (const uint64_t n : points) {
    TempTree tree;
    lay_out(tree, records);
    const StepRun run =
        run_stepped(kEdit, change.arguments, {.directory = tree.root(), .kill_before = n});
    ASSERT_TRUE(run.killed) << n;
    const std::string where = "killed at point " + std::to_string(n) + " (call " +
                              std::to_string(run.killed_at) + ")";
    const std::string now_schedule = tree.read("post.dat").value_or("<none>");
    const std::string now_settings = tree.read("pellix.CFG").value_or("<none>");
    ASSERT_TRUE(now_schedule == records || now_schedule == new_schedule)
        << where << ": post.dat of " << now_schedule.size() << " bytes";
    ASSERT_TRUE(now_settings == kSettings || now_settings == new_settings)
        << where << ": pellix.CFG \"" << now_settings << "\"";
    std::set<std::string> left = tree.files();
    for (const std::string& file : before) left.erase(file);
    for (const std::string& file : left)
      ASSERT_TRUE(file.starts_with(".pellix-new-")) << where << ": " << file << " is left";
    left_behind += !left.empty();

    const ChildRun check = run_child(kEdit, {"check"}, {.directory = tree.root()});
    ASSERT_EQ(check.status, 0) << where << ": check found " << check.out;
    const ChildRun next = run_child(kEdit, {"set", "source", "screens"}, {.directory = tree.root()});
    ASSERT_EQ(next.status, 0) << where << ": " << next.out;
    ASSERT_EQ(tree.files(), before) << where << ": the next change left the directory so";
  }
  print_sweep(std::string("pellix-edit ") + change.name, points, whole,
              std::to_string(left_behind) + " left a temporary file that the next change removed",
              started);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KilledEditSweep,
    ::testing::Values(Change{"add", {"add", "2025-02-01", "2099-12-31", "NEW.TXT", "NEW.TXT"}},
                      Change{"remove", {"remove", "1"}}, Change{"set", {"set", "log", "off"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellix::testing
