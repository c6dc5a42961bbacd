// Full paths from file names: drive, current directory, capitals, "." and "..",
// the 8 + 3 rule, the length limit, wildcards and invalid characters.
#include "textio/full_path.h"

#include <gtest/gtest.h>

#include "host/sim/sim_files.h"
#include "tests/support/expect_failure.h"

namespace pellix::testing {
namespace {

// Runs file names through make_full_path against a simulated file system and compares the two
// results, the capitalised path and the path as spelled, or the error code it fails with. A table
// of cases feeds a parameterised fixture whose current directory on drive C is PELLIX, so relative
// names come out below C:\PELLIX. The length and root tests build their own SimFiles instead, with
// another current directory or none set.
struct PathCase {
  const char* name;
  const char* capitalised;  // null when it fails
  ErrorCode code = 0;
  const char* spelled = nullptr;  // when it differs from the capitalised path
};

class FullPathTest : public ::testing::TestWithParam<PathCase> {
 protected:
  // Only C is given a current directory. The table expects A:X to fail with 68, while A:\X, which
  // starts from the root, succeeds.
  FullPathTest() {
    files.add_directory("C:\\PELLIX");
    files.set_current_directory('C', "PELLIX");
  }
  sim::SimFiles files;
};

TEST_P(FullPathTest, MakesThePathOrFails) {
  const PathCase& c = GetParam();
  if (c.capitalised == nullptr) {
    EXPECT_FAILS_WITH(make_full_path(c.name, files), c.code);
    return;
  }
  const FullPath path = make_full_path(c.name, files);
  EXPECT_EQ(path.capitalised, c.capitalised);
  // A case that leaves spelled null expects no difference between the two results, so both are
  // held against the same string.
  EXPECT_EQ(path.spelled, c.spelled ? c.spelled : c.capitalised);
}

// A name without a dot splits after eight characters and keeps three more: ABCDEFGHIJKL becomes
// ABCDEFGH.IJK and loses its L. ABCDEFGHI.TXT has nine before its dot and fails instead. Wildcards
// count against the part that ends up last: DIR*\X passes, but a*\b\.. fails, since the .. takes b
// away and leaves a*.
INSTANTIATE_TEST_SUITE_P(
    Names, FullPathTest,
    ::testing::Values(
        PathCase{"post.dat", "C:\\PELLIX\\POST.DAT", 0, "C:\\PELLIX\\post.dat"},
        PathCase{"pellix.CFG", "C:\\PELLIX\\PELLIX.CFG", 0, "C:\\PELLIX\\pellix.CFG"},
        PathCase{"c:\\Dir/Sub\\x.txt", "C:\\DIR/SUB\\X.TXT", 0, "C:\\Dir/Sub\\x.txt"},
        PathCase{"\\ROOT.TXT", "C:\\ROOT.TXT"},
        PathCase{"ABCDEFGH.TXT", "C:\\PELLIX\\ABCDEFGH.TXT"},
        PathCase{"ABCDEFGHIJKL", "C:\\PELLIX\\ABCDEFGH.IJK"},
        PathCase{"abcdefghijkl", "C:\\PELLIX\\ABCDEFGH.IJK", 0, "C:\\PELLIX\\abcdefgh.ijk"},
        PathCase{"ABC.DEFG", "C:\\PELLIX\\ABC.DEF"},
        PathCase{"LONGDIRECTORY\\X", "C:\\PELLIX\\LONGDIRE.CTO\\X"},
        PathCase{"ABCDEFGHI.TXT", nullptr, 64},
        PathCase{"A.B.C", nullptr, 64},
        PathCase{"ABC.", "C:\\PELLIX\\ABC."},
        PathCase{"LPT1", "C:\\PELLIX\\LPT1"},
        PathCase{"LPTX:", nullptr, 64},
        PathCase{"A:X", nullptr, 68},
        PathCase{"q:x", nullptr, 68},
        PathCase{"A:\\X", "A:\\X"},
        PathCase{".\\A\\.\\B", "C:\\PELLIX\\A\\B"},
        PathCase{"..\\X", "C:\\X"},
        PathCase{"A\\..\\B", "C:\\PELLIX\\B"},
        PathCase{"\\A\\..\\B", "C:\\B"},
        PathCase{"..\\..\\X", nullptr, 64},
        PathCase{"\\..\\X", nullptr, 64},
        PathCase{".", "C:\\PELLIX"},
        PathCase{"X\\..", "C:\\PELLIX"},
        PathCase{"..", "C:\\"},
        PathCase{".PROFILE", nullptr, 64},
        PathCase{"...", nullptr, 64},
        PathCase{"A\\.X\\B", nullptr, 64},
        PathCase{"*.TXT", nullptr, 64},
        PathCase{"DIR\\SCREEN?.TXT", nullptr, 64},
        PathCase{"DIR*\\X", "C:\\PELLIX\\DIR*\\X"},
        PathCase{"A+B", nullptr, 64}, PathCase{"A,B", nullptr, 64}, PathCase{"A;B", nullptr, 64},
        PathCase{"A=B", nullptr, 64}, PathCase{"A[B", nullptr, 64}, PathCase{"A]B", nullptr, 64},
        PathCase{"A|B", nullptr, 64}, PathCase{"A\"B", nullptr, 64}, PathCase{"A<B", nullptr, 64},
        PathCase{"A>B", nullptr, 64}, PathCase{"A\tB", nullptr, 64},
        PathCase{"A\x01", nullptr, 64}, PathCase{"DIR:X", nullptr, 64},
        PathCase{"C:\\ab?\\.", nullptr, 64}, PathCase{"a*\\b\\..", nullptr, 64},
        PathCase{"@:x", nullptr, 68}, PathCase{"1:x", nullptr, 68}));

// "C:" and a name of 127 characters make 129, which is allowed; one more is too
// long, even when a ".." later would have made it short again.
TEST(FullPathLength, AtMost129Characters) {
  sim::SimFiles files;
  std::string name = "\\";
  for (int i = 0; i < 13; ++i) name += "ABCDEFGH\\";
  ASSERT_EQ(name.size(), 118u);
  EXPECT_EQ(make_full_path(name + "ABCDEF.XY", files).capitalised.size(), 129u);
  EXPECT_FAILS_WITH(make_full_path(name + "ABCDEF.XYZ", files), code::bad_file_name);
  EXPECT_FAILS_WITH(make_full_path(name + "ABCDEF.XYZ\\..", files), code::bad_file_name);
  // As typed the name has 118 + 10 = 128 characters; without the W it has 127, and C: makes 129.
  EXPECT_EQ(make_full_path(name + "ABCDE.XYZW", files).capitalised.size(), 129u)
      << "dropped extension characters do not count";
}

TEST(FullPathLength, CurrentDirectoryCounts) {
  sim::SimFiles files;
  std::string directory;
  while (directory.size() < 120) directory += "ABCDEFGH\\";
  // Fourteen rounds give 126 characters; the cut to 120 leaves thirteen whole names and ABC, with
  // no backslash at the end. C:\, the directory, a backslash and ABCDE make 3 + 120 + 1 + 5 = 129.
  directory.resize(120);
  files.add_directory("C:\\" + directory);
  files.set_current_directory('C', directory);
  EXPECT_EQ(make_full_path("ABCDE", files).capitalised.size(), 129u);
  EXPECT_FAILS_WITH(make_full_path("ABCDEF", files), code::bad_file_name);
}

TEST(FullPathDirectory, RootHasOneBackslash) {
  sim::SimFiles files;
  // The root's path already ends in a backslash, so joining the name with another one would give
  // two.
  EXPECT_EQ(make_full_path("x", files).capitalised, "C:\\X");
}

}  // namespace
}  // namespace pellix::testing
