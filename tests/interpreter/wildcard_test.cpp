// Wildcards of the last component: `*` any run, `?` one character, any case.
#include "interpreter/wildcard.h"

#include <gtest/gtest.h>

namespace pellix::testing {
namespace {

TEST(WildcardTest, MatchesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.TXT", "screen.txt", true},
      {"*.TXT", "SCREEN.TXT", true},
      {"*.TXT", "screen.txt.bak", false},
      {"*.TXT", ".txt", true},
      {"*", "anything.at.all", true},
      {"*", "", true},
      {"*.*", "README", true},  // as on DOS, "*.*" takes names without a dot
      {"*.*", "a.b.c", true},
      {"README.*", "readme", true},
      {"README.*", "readme.md", true},
      {"README.*", "readmex", false},
      {"?.TXT", "a.txt", true},
      {"?.TXT", "ab.txt", false},
      {"?.TXT", ".txt", false},
      {"SCREEN?.TXT", "screen2.txt", true},
      {"S*N*.T?T", "SCREEN2.TXT", true},
      {"S*N*.T?T", "SCREEN2.TT", false},
      {"*A*A*A*B", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"A.TXT", "a.txt", true},
      {"A.TXT", "a.txtx", false},
      {"[ab].txt", "a.txt", false},  // brackets are ordinary characters
      {"[ab].txt", "[AB].TXT", true},
      {"ä.txt", "Ä.TXT", false},  // only a to z fold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interpreter::matches_wildcard(c.pattern, c.name), c.matches)
        << c.pattern << " against " << c.name;
  }
}

}  // namespace
}  // namespace pellix::testing
