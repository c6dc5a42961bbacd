// How the interpreter takes apart its arguments, command lines and DOS names.
#include <gtest/gtest.h>

#include "interpreter/command_line.h"
#include "interpreter/dos_name.h"
#include "interpreter/invocation.h"

namespace pellix::testing {
namespace {

using interpreter::Invocation;

// Space, tab, CR and LF are all blanks, and a run of them counts as one: "  DEL\tx.txt  \r\n"
// gives the word "DEL" and the single argument "x.txt", with no empty arguments from its ends. An
// empty or blank line gives an empty word and no arguments. The word keeps its case.
TEST(CommandLineTest, SplitsAtBlanksOnly) {
  struct Case {
    const char* line;
    const char* word;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"copy C:\\NEW\\A.TXT C:\\LIVE\\B.TXT", "copy", {"C:\\NEW\\A.TXT", "C:\\LIVE\\B.TXT"}},
      {"  DEL\tx.txt  \r\n", "DEL", {"x.txt"}},
      {"", "", {}},
      {" \t\r\n", "", {}},
      {"exit", "exit", {}},
      // No redirection, pipes or separators: they are characters of the words.
      {"copy a b > out", "copy", {"a", "b", ">", "out"}},
      {"del a;b&c|d<e", "del", {"a;b&c|d<e"}},
      {"copy>x a", "copy>x", {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto split = interpreter::split_command_line(c.line);
    EXPECT_EQ(split.word, c.word);
    EXPECT_EQ(split.arguments, c.arguments);
  }
}

// Arguments after /C are joined with one space, but blanks inside one argument stay, so "del  x"
// keeps both. /C alone is one_line with empty text, which only the mode tells from a prompt. For a
// refusal, text holds the message instead of a command.
TEST(InvocationTest, TakesTheLineAfterSlashC) {
  struct Case {
    std::vector<std::string> arguments;
    Invocation::Mode mode;
    const char* text;
  };
  const Case cases[] = {
      {{}, Invocation::Mode::prompt, ""},
      {{"/C", "copy a b"}, Invocation::Mode::one_line, "copy a b"},
      {{"/c", "copy", "a", "b"}, Invocation::Mode::one_line, "copy a b"},
      {{"/C", "del  x"}, Invocation::Mode::one_line, "del  x"},
      {{"/C"}, Invocation::Mode::one_line, ""},
      {{"-h"}, Invocation::Mode::help, ""},
      {{"/?"}, Invocation::Mode::help, ""},
      {{"--version"}, Invocation::Mode::version, ""},
      {{"/K", "copy a b"}, Invocation::Mode::refused, "unknown option '/K'"},
      {{"--bogus"}, Invocation::Mode::refused, "unknown option '--bogus'"},
      {{"copy", "a", "b"},
       Invocation::Mode::refused,
       "unexpected argument 'copy': a command line follows /C"},
  };
  for (const Case& c : cases) {
    const auto invocation = interpreter::read_invocation(c.arguments);
    EXPECT_EQ(invocation.mode, c.mode) << c.text;
    EXPECT_EQ(invocation.text, c.text);
  }
}

// The separator before the last component is dropped unless it marks a root: "C:\A.TXT" must give
// "C:\", because "C:" alone means the current directory of that drive. A trailing separator leaves
// the last component empty.
TEST(DosNameTest, SplitsOffTheLastComponent) {
  struct Case {
    const char* name;
    const char* directory;
    const char* last;
  };
  const Case cases[] = {
      {"C:\\NEW\\*.TXT", "C:\\NEW", "*.TXT"},
      {"new/a.txt", "new", "a.txt"},
      {"A.TXT", "", "A.TXT"},
      {"\\A.TXT", "\\", "A.TXT"},
      {"C:\\A.TXT", "C:\\", "A.TXT"},
      {"C:A.TXT", "C:", "A.TXT"},
      {"LIVE\\", "LIVE", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto split = interpreter::split_dos_name(c.name);
    EXPECT_EQ(split.directory, c.directory);
    EXPECT_EQ(split.last, c.last);
  }
}

// A separator is added only after a directory that needs one. An empty directory, one already
// ending in either slash and a bare "C:" get none; "C:" with a backslash would turn a name
// relative to the drive's current directory into one at its root.
TEST(DosNameTest, JoinsWithOneSeparator) {
  EXPECT_EQ(interpreter::join_dos_name("C:\\LIVE", "A.TXT"), "C:\\LIVE\\A.TXT");
  EXPECT_EQ(interpreter::join_dos_name("live/", "A.TXT"), "live/A.TXT");
  EXPECT_EQ(interpreter::join_dos_name("C:\\", "A.TXT"), "C:\\A.TXT");
  EXPECT_EQ(interpreter::join_dos_name("C:", "A.TXT"), "C:A.TXT");
  EXPECT_EQ(interpreter::join_dos_name("", "A.TXT"), "A.TXT");
}

// Blanks within a name are accepted, but the empty name, the two directory names "." and ".." and
// a tab are refused too.
TEST(DosNameTest, RefusesNamesThatWouldHoldRedirectionOrWildcards) {
  for (const char* good : {"B.TXT", "screen-2.txt", "a b", "x+y"}) {
    EXPECT_TRUE(interpreter::valid_new_name(good)) << good;
  }
  for (const char* bad :
       {"", ".", "..", "x>y", "<y", "a|b", "a&b", "a;b", "\"a\"", "*.TXT", "A?.TXT", "a\tb"}) {
    EXPECT_FALSE(interpreter::valid_new_name(bad)) << bad;
  }
}

}  // namespace
}  // namespace pellix::testing
