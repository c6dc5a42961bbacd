// What the arguments of pellix ask for: the options in each of their spellings,
// `--` ending them, and every other argument refused with what was wrong.
#include "rotation/invocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellix::testing {
namespace {

using Action = Invocation::Action;

TEST(Invocation, OptionsInEachSpelling) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> directories;
  };
  for (const Case& c : {
           Case{{}, Action::run, {}},
           Case{{"-C", "/srv/pellix"}, Action::run, {"/srv/pellix"}},
           Case{{"-C/srv/pellix"}, Action::run, {"/srv/pellix"}},
           Case{{"--directory=/srv/pellix"}, Action::run, {"/srv/pellix"}},
           Case{{"--directory", "/srv/pellix"}, Action::run, {"/srv/pellix"}},
           // A value may look like an option, and be empty.
           Case{{"-C", "--help"}, Action::run, {"--help"}},
           Case{{"--directory="}, Action::run, {""}},
           // Several go one inside the other, in their order.
           Case{{"-C", "/srv", "-C", "pellix"}, Action::run, {"/srv", "pellix"}},
           Case{{"--help"}, Action::help, {}},
           Case{{"--version"}, Action::version, {}},
           Case{{"--version", "--help"}, Action::version, {}},
           Case{{"-C", "x", "--", }, Action::run, {"x"}},
       }) {
    const Invocation got = read_invocation(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(got.action, c.action) << shown << ": " << got.refusal;
    EXPECT_EQ(got.directories, c.directories) << shown;
  }
}

TEST(Invocation, AnythingElseIsRefusedWithWhatWasWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string refusal;
  };
  for (const Case& c : {
           Case{{"anything"}, "unexpected argument 'anything': a run takes no arguments"},
           Case{{"-"}, "unexpected argument '-': a run takes no arguments"},
           Case{{"--", "--help"}, "unexpected argument '--help': a run takes no arguments"},
           Case{{"--bogus"}, "unknown option '--bogus'"},
           Case{{"--bogus=1"}, "unknown option '--bogus'"},
           Case{{"--dir=x"}, "unknown option '--dir'"},
           Case{{"-x"}, "unknown option '-x'"},
           Case{{"-C"}, "option '-C' needs a value (DIR)"},
           Case{{"--directory"}, "option '--directory' needs a value (DIR)"},
           Case{{"--help=yes"}, "option '--help' takes no value"},
           // A refusal wins over a request for help met before it.
           Case{{"--help", "--bogus"}, "unknown option '--bogus'"},
           Case{{"--bo\x1bgus"}, "unknown option '--bo\\x1Bgus'"},
       }) {
    const Invocation got = read_invocation(c.args);
    EXPECT_EQ(got.action, Action::refused) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.refusal, c.refusal);
  }
}

TEST(Invocation, UsageNamesEveryOption) {
  const std::string usage = usage_text();
  EXPECT_TRUE(usage.starts_with("usage: pellix [-C DIR]\n"));
  for (const char* line : {"\n  -C DIR, --directory=DIR   run in DIR",
                           "\n      --help              ", "\n      --version           "}) {
    EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
  }
}

}  // namespace
}  // namespace pellix::testing
