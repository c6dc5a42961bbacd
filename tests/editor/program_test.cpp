// The built pellix-edit, and a run of the built pellix on what it wrote: the
// record added for today is acted on.
#include <gtest/gtest.h>

#include "host/posix/posix_clock.h"
#include "host/version.h"
#include "schedule/date_text.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

// Runs the built programs as child processes in a temporary tree and checks exit status, both
// output streams and the files left behind. in_tree gives a child its working directory and
// environment, run_child starts it directly, and through_shell puts a shell in between where a
// stream has to be redirected. The runs within a test share one tree, so what an earlier run wrote
// is what a later one reads, and the file checks at the end cover the runs together.
const std::string kPellix = PELLIX_PATH;
const std::string kEdit = PELLIX_EDIT_PATH;

// A run in the tree, where pellix finds the interpreter beside it.
ChildOptions in_tree(const TempTree& tree) {
  // A COMSPEC inherited from the environment of the tests could name another interpreter, so the
  // child starts without it.
  return {.directory = tree.root(), .unset = {"COMSPEC"}};
}

TEST(ProgramTest, ABadCommandLineEndsWithStatus2AndItsMessageOnStandardError) {
  TempTree tree;
  const ChildRun run = run_child(kEdit, {"sett", "log", "on"}, in_tree(tree));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "pellix-edit: unknown command 'sett'\n"
            "Try 'pellix-edit --help' for more information.\n");
  const ChildRun help = run_child(kEdit, {"--help"}, in_tree(tree));
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: pellix-edit [OPTION]... COMMAND")) << help.out;
  // Neither a refused command nor --help may create a settings or schedule file.
  EXPECT_TRUE(tree.files().empty());
}

TEST(ProgramTest, ARunActsOnTheRecordsThatPellixEditWrote) {
  TempTree tree;
  tree.write("screens/NEW.TXT", "new screen\r\n");
  tree.write("live/OLD.TXT", "old screen\r\n");
  posix::PosixClock clock;
  const std::string today = date_text(clock);
  // The child reads the real clock, so the dates are built around today. The first record's copy
  // date and the second's delete date both fall on it, so one run has to copy and delete. GONE.TXT
  // needs no source file, for its copy date is long past.
  const std::vector<std::vector<std::string>> edits = {
      {"set", "live", "live"},
      {"set", "source", "screens"},
      {"set", "log", "on"},
      {"add", today, "12-31-2099", "NEW.TXT", "SCREEN.TXT"},
      {"add", "1980-01-01", today, "GONE.TXT", "OLD.TXT"},
  };
  for (const auto& arguments : edits) {
    const ChildRun run = run_child(kEdit, arguments, in_tree(tree));
    // ASSERT, not EXPECT: the later edits and the run of pellix build on this one.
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

// The shell runs the program, so that its standard output can be a full disk.
ChildRun through_shell(const std::string& line, const TempTree& tree) {
  // After -c and its script, sh takes the next argument as $0, so the quoted "$0" starts kEdit
  // even when its path holds spaces. The line itself is pasted in unquoted, because the shell has
  // to split its words and carry out its redirections.
  return run_child("/bin/sh", {"-c", "\"$0\" " + line, kEdit}, in_tree(tree));
}

TEST(ProgramTest, WhatACommandIsRunForFailsWhenItCannotBeWritten) {
  TempTree tree;
  tree.write("pellix.CFG", "live\r\nscreens\r\nON\r\n");
  tree.write("screens/A.TXT", "");
  tree.write("live/.keep", "");
  const std::string full = "pellix-edit: cannot write standard output: No space left on device\n";
  // The cases run in this order in one tree, and the two adds leave their records for the check of
  // post.dat below.
  const struct {
    const char* line;
    int status;
    std::string err;
  } cases[] = {
      {"show >/dev/full", 1, full},
      {"check >/dev/full", 1, full},
      {"--help >/dev/full", 1, full},
      {"--version >/dev/full", 1, full},
      // A change is made all the same: what it prints only tells of it.
      {"add 01-05-2025 01-12-2025 A.TXT B.TXT >/dev/full", 0, ""},
      // A warning (the source screen is not there) that cannot be written.
      {"add 01-05-2098 01-12-2098 NEW.TXT C.TXT 2>/dev/full", 0, ""},
  };
  for (const auto& c : cases) {
    const ChildRun run = through_shell(c.line, tree);
    EXPECT_EQ(run.status, c.status) << c.line;
    EXPECT_EQ(run.err, c.err) << c.line;
  }
  // Both records are there, although one add lost its report and the other its warning.
  EXPECT_EQ(tree.read("post.dat"),
            "01-05-2025,01-12-2025,A.TXT,B.TXT\r\n01-05-2098,01-12-2098,NEW.TXT,C.TXT\r\n");
}

TEST(ProgramTest, OptionsStandBeforeOrAfterTheCommandAndChooseTheDirectory) {
  const std::string kHint = "Try 'pellix-edit --help' for more information.\n";
  TempTree tree;
  tree.write("site/pellix.CFG", "live\r\nscreens\r\nOFF\r\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      {{"-C", "site", "add", "2025-01-05", "2025-01-12", "A.TXT", "B.TXT"}, 0, ""},
      {{"add", "2025-01-06", "2025-01-13", "C.TXT", "D.TXT", "--directory=site"}, 0, ""},
      {{"--directory", "site", "add", "--", "2025-01-07", "2025-01-14", "-E.TXT", "F.TXT"}, 0, ""},
      {{"-Cnowhere", "check"},
       2,
       "pellix-edit: cannot work in nowhere: No such file or directory\n"},
      {{"check", "-C"}, 2, "pellix-edit: -C takes a directory\n" + kHint},
      {{"check", "-x"}, 2, "pellix-edit: unknown option '-x'\n" + kHint},
      {{"check", "--keep-after-mark"},
       2,
       "pellix-edit: --keep-after-mark and --drop-after-mark go with add and remove\n" + kHint},
  };
  for (const auto& c : cases) {
    const ChildRun run = run_child(kEdit, c.arguments, in_tree(tree));
    EXPECT_EQ(run.status, c.status) << c.arguments[0];
    EXPECT_EQ(run.err, c.err) << c.arguments[0];
  }
  // Dates typed with the year first are written month first: 2025-01-05 becomes 01-05-2025. The
  // "--" before the third record's dates lets -E.TXT pass as a name and not as an option.
  EXPECT_EQ(tree.read("site/post.dat"),
            "01-05-2025,01-12-2025,A.TXT,B.TXT\r\n01-06-2025,01-13-2025,C.TXT,D.TXT\r\n"
            "01-07-2025,01-14-2025,-E.TXT,F.TXT\r\n");
  // The refused command lines created nothing, and the three adds left no helper file beside the
  // schedule.
  EXPECT_EQ(tree.files(), (std::set<std::string>{"site/pellix.CFG", "site/post.dat"}));
  const ChildRun version = run_child(kEdit, {"--version"}, in_tree(tree));
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("pellix-edit ") + kVersion + "\n");
}

}  // namespace
}  // namespace pellix::testing
