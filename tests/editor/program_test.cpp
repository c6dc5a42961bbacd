// The built pellix-edit, and a run of the built pellix on what it wrote: the
// record added for today is acted on.
#include <gtest/gtest.h>

#include "host/posix/posix_clock.h"
#include "schedule/date_text.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

const std::string kPellix = PELLIX_PATH;
const std::string kEdit = PELLIX_EDIT_PATH;

// A run in the tree, where pellix finds the interpreter beside it.
ChildOptions in_tree(const TempTree& tree) {
  return {.directory = tree.root(), .unset = {"COMSPEC"}};
}

TEST(ProgramTest, ABadCommandLineEndsWithStatus2AndItsMessageOnStandardError) {
  TempTree tree;
  const ChildRun run = run_child(kEdit, {"sett", "log", "on"}, in_tree(tree));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "pellix-edit: unknown command sett\nTry 'pellix-edit --help'.\n");
  const ChildRun help = run_child(kEdit, {"--help"}, in_tree(tree));
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: pellix-edit [--fix-line-ends] COMMAND")) << help.out;
  EXPECT_TRUE(tree.files().empty());
}

TEST(ProgramTest, ARunActsOnTheRecordsThatPellixEditWrote) {
  TempTree tree;
  tree.write("screens/NEW.TXT", "new screen\r\n");
  tree.write("live/OLD.TXT", "old screen\r\n");
  posix::PosixClock clock;
  const std::string today = date_text(clock);
  const std::vector<std::vector<std::string>> edits = {
      {"set", "live", "live"},
      {"set", "source", "screens"},
      {"set", "log", "on"},
      {"add", today, "12-31-2099", "NEW.TXT", "SCREEN.TXT"},
      {"add", "1980-01-01", today, "GONE.TXT", "OLD.TXT"},
  };
  for (const auto& arguments : edits) {
    const ChildRun run = run_child(kEdit, arguments, in_tree(tree));
    ASSERT_EQ(run.status, 0) << arguments[0] << ": " << run.err;
  }
  const ChildRun check = run_child(kEdit, {"check"}, in_tree(tree));
  EXPECT_EQ(check.status, 0) << check.out;

  // pellix-command beside pellix carries out the commands.
  const ChildRun run = run_child(kPellix, {}, in_tree(tree));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(tree.read("live/SCREEN.TXT"), "new screen\r\n") << run.out;
  EXPECT_FALSE(tree.read("live/OLD.TXT")) << run.out;
  EXPECT_EQ(tree.read("PELLIX.LOG"), today +
                                         "\r\n     copy screens\\NEW.TXT live\\SCREEN.TXT\r\n"
                                         "     del live\\OLD.TXT\r\n");
}

}  // namespace
}  // namespace pellix::testing
