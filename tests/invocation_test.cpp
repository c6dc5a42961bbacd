// What the arguments of pellix ask for: the options in each of their spellings,
// `--` ending them, and every other argument refused with what was wrong.
#include "rotation/invocation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pellix::testing {
namespace {

using Action = Invocation::Action;

// A value may be attached to its option or be the next argument, and the next argument is taken
// whatever it looks like: {"-C", "--help"} is a run in a directory called "--help". Letters can
// share one dash, so "-nh" reaches the h and asks for help.
TEST(Invocation, OptionsInEachSpelling) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> directories;
  };
  // Each item names Case, which lets the loop deduce the element type of the braced list.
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
           Case{{"-h"}, Action::help, {}},
           Case{{"-nh"}, Action::help, {}},
           Case{{"--version"}, Action::version, {}},
           Case{{"--version", "--help"}, Action::version, {}},
           Case{{"-C", "x", "--", }, Action::run, {"x"}},
       }) {
    const Invocation got = read_invocation(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    // The refusal is printed with a wrong action, since it says why the arguments were turned
    // down.
    EXPECT_EQ(got.action, c.action) << shown << ": " << got.refusal;
    EXPECT_EQ(got.directories, c.directories) << shown;
  }
}

// A long option must be spelt in full, so "--dir" is not taken for "--directory", and an unknown
// one is reported without its "=value". The escape byte in an argument comes back as the four
// characters \x1B, so the message holds no raw control byte.
TEST(Invocation, AnythingElseIsRefusedWithWhatWasWrong) {
  // The tail shared by the invalid date messages. The cases sit just outside its limits,
  // 12-31-1979 and 2100-01-01, and include a day that does not exist: 2027 is no leap year, so
  // 02-29-2027 is refused although its form is right.
  const std::string never = ": give a day from 1980 to 2099 as MM-DD-YYYY or YYYY-MM-DD";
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
           // The dry run's options are for nothing else; its day must come.
           Case{{"--date=12-24-2026"}, "option '--date' needs -n (--dry-run)"},
           Case{{"--json"}, "option '--json' needs -n (--dry-run)"},
           Case{{"-n", "--date"}, "option '--date' needs a value (DATE)"},
           Case{{"-n", "--date=02-29-2027"}, "invalid date '02-29-2027'" + never},
           Case{{"-n", "--date=2026-13-01"}, "invalid date '2026-13-01'" + never},
           Case{{"-n", "--date=12-31-1979"}, "invalid date '12-31-1979'" + never},
           Case{{"-n", "--date=2100-01-01"}, "invalid date '2100-01-01'" + never},
           Case{{"-n", "--date=12/24/2026"}, "invalid date '12/24/2026'" + never},
           Case{{"-n", "--date=tomorrow"}, "invalid date 'tomorrow'" + never},
           Case{{"-n", "--date="}, "invalid date ''" + never},
       }) {
    const Invocation got = read_invocation(c.args);
    EXPECT_EQ(got.action, Action::refused) << ::testing::PrintToString(c.args);
    // The message is compared whole, so a change of wording in the parser has to be made here as
    // well.
    EXPECT_EQ(got.refusal, c.refusal);
  }
}

// A dry run's day in both forms, from the option in both spellings; -n runs
// together with other letters.
TEST(Invocation, DryRunAndItsDay) {
  struct Case {
    std::vector<std::string> args;
    std::optional<host::Date> date;
    bool json;
  };
  // The need for -n can only be judged once the arguments have been read through, because
  // {"--date", "2026-12-24", "-n"} is accepted with -n last. In "-nC" the n takes no value and the
  // C takes the next argument, "x". 2028 is a leap year, so its 02-29 is a day, and the first and
  // last days of the range are both accepted.
  for (const Case& c : {
           Case{{"-n"}, std::nullopt, false},
           Case{{"--dry-run", "--json"}, std::nullopt, true},
           Case{{"-n", "--date=12-24-2026"}, host::Date{2026, 12, 24}, false},
           Case{{"--date", "2026-12-24", "-n"}, host::Date{2026, 12, 24}, false},
           Case{{"-nC", "x", "--date=02-29-2028", "--json"}, host::Date{2028, 2, 29}, true},
           Case{{"-n", "--date=01-01-1980"}, host::Date{1980, 1, 1}, false},
           Case{{"-n", "--date=2099-12-31"}, host::Date{2099, 12, 31}, false},
       }) {
    const Invocation got = read_invocation(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    // A refused line has no options worth comparing, so the test stops here and shows the refusal.
    ASSERT_EQ(got.action, Action::run) << shown << ": " << got.refusal;
    EXPECT_TRUE(got.dry_run) << shown;
    EXPECT_EQ(got.json, c.json) << shown;
    // This must be an ASSERT: past it, a day expected means a day present, which is what makes
    // reading through got.date below defined.
    ASSERT_EQ(got.date.has_value(), c.date.has_value()) << shown;
    if (c.date) {
      EXPECT_EQ(got.date->year, c.date->year) << shown;
      EXPECT_EQ(got.date->month, c.date->month) << shown;
      EXPECT_EQ(got.date->day, c.date->day) << shown;
    }
  }
  EXPECT_FALSE(read_invocation({}).dry_run);
  // Help asked for wins over a dry run, as over a run.
  EXPECT_EQ(read_invocation({"-n", "--help"}).action, Action::help);
}

// The usage line must come first, while the option lines may stand in any order after it.
TEST(Invocation, UsageNamesEveryOption) {
  const std::string usage = usage_text();
  EXPECT_TRUE(usage.starts_with("Usage: pellix [-C DIR] [-n [--date=DATE] [--json]]\n"));
  // The leading line break ties each piece to the start of a line, so the same words inside
  // another description do not count. The blanks are part of the match and hold the indent and the
  // description column in place.
  for (const char* line : {"\n  -C DIR, --directory=DIR   run in DIR",
                           "\n  -n, --dry-run             show what the run would do",
                           "\n      --date=DATE           with -n", "\n      --json                with -n",
                           "\n  -h, --help                show this help", "\n      --version           "}) {
    EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
  }
}

}  // namespace
}  // namespace pellix::testing
