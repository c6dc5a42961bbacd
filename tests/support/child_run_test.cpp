// The child runner itself: what the test programs rely on when they run a built
// program, beyond what their own runs happen to need.
#include "tests/support/child_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

namespace pellix::testing {
namespace {

TEST(ChildRunTest, InputAndOutputLargerThanAPipeDoNotHoldEitherSide) {
  std::string input;
  for (int i = 0; input.size() < 1024 * 1024; ++i) input += std::to_string(i) + "\n";
  const ChildRun run = run_child("/bin/cat", {}, {.input = input});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, input);
  EXPECT_EQ(run.err, "");
}

TEST(ChildRunTest, KeepsStandardErrorApartAndAppliesTheEnvironment) {
  setenv("PELLIX_KEPT", "kept", 1);
  setenv("PELLIX_GONE", "gone", 1);
  setenv("PELLIX_NEW", "old", 1);
  const ChildRun run = run_child(
      "/bin/sh",
      {"-c", "echo \"$PELLIX_KEPT ${PELLIX_GONE-unset} $PELLIX_NEW\"; echo oops >&2; exit 3"},
      {.environment = {"PELLIX_NEW=new"}, .unset = {"PELLIX_GONE"}});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.out, "kept unset new\n");
  EXPECT_EQ(run.err, "oops\n");
  for (const char* name : {"PELLIX_KEPT", "PELLIX_GONE", "PELLIX_NEW"}) unsetenv(name);
}

TEST(ChildRunTest, AChildThatOverstaysIsKilledAndSaysSo) {
  const ChildRun run = run_child("/bin/sleep", {"30"}, {.timeout_seconds = 1});
  EXPECT_TRUE(run.timed_out);
  EXPECT_EQ(run.signal, SIGKILL);
  EXPECT_EQ(run.status, -1);
}

}  // namespace
}  // namespace pellix::testing
