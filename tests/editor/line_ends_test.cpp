// Files typed with line feeds alone: check names every such line, a change
// refuses to write the file until --fix-line-ends is given, and with it the file
// is written with CR LF and read by a run as its author meant.
#include <gtest/gtest.h>

#include "tests/support/editor_fixture.h"

namespace pellix::testing {
namespace {

class LineEndsTest : public EditorTest {
 protected:
  void SetUp() override {
    make_directories();
    write("pellix.CFG", "live\nscreens\nON\n");
    write("post.dat", kSchedule);
  }
  static constexpr const char* kSchedule =
      "01-05-2025,12-31-2099,A.TXT,B.TXT\n01-06-2025,12-31-2099,C.TXT,D.TXT\n";
};

TEST_F(LineEndsTest, CheckNamesEveryLineThatARunJoins) {
  const EditRun run = edit({"check"});
  EXPECT_EQ(run.status, 1);
  for (const char* line : {"pellix.CFG line 1: ends with a line feed alone, so a run joins it to "
                           "the next line (--fix-line-ends writes CR LF)\n",
                           "pellix.CFG line 2: ends with a line feed alone",
                           "pellix.CFG line 3: ends with a line feed alone",
                           "post.dat line 1: ends with a line feed alone",
                           "post.dat line 2: ends with a line feed alone"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  // What a run makes of it: one setting, then the end of the data.
  EXPECT_EQ(read_as_run().settings, (std::vector<std::string>{"livescreensON"}));
  EXPECT_EQ(read_as_run().failure, code::input_past_end);
}

TEST_F(LineEndsTest, AChangeIsRefusedWithoutTheOption) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"add", "01-07-2025", "01-14-2025", "E.TXT", "F.TXT"},
        std::vector<std::string>{"remove", "1"}}) {
    const EditRun run = edit(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "pellix-edit: post.dat: lines end with a line feed alone, which a run joins; pass "
              "--fix-line-ends to have the file written with CR LF first\n");
  }
  EXPECT_EQ(edit({"set", "log", "off"}).status, 1);
  EXPECT_EQ(read("post.dat"), kSchedule);
  EXPECT_EQ(read("pellix.CFG"), "live\nscreens\nON\n");
}

TEST_F(LineEndsTest, WithTheOptionTheFilesAreFixedAndTheChangeMade) {
  const EditRun run =
      edit({"--fix-line-ends", "add", "01-07-2025", "01-14-2025", "E.TXT", "F.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "pellix.CFG: lines now end with CR LF\n"
            "post.dat: lines now end with CR LF\n"
            "post.dat: record 3 added: 01-07-2025,01-14-2025,E.TXT,F.TXT\n");
  EXPECT_EQ(read("pellix.CFG"), kGoodSettings);
  EXPECT_EQ(read("post.dat"),
            "01-05-2025,12-31-2099,A.TXT,B.TXT\r\n01-06-2025,12-31-2099,C.TXT,D.TXT\r\n"
            "01-07-2025,01-14-2025,E.TXT,F.TXT\r\n");
  const RunReading reading = read_as_run();
  EXPECT_EQ(reading.failure, 0);
  EXPECT_EQ(reading.settings, (std::vector<std::string>{"live", "screens", "ON"}));
  EXPECT_EQ(reading.records.size(), 3u);
  EXPECT_EQ(edit({"check"}).status, 0);
}

TEST_F(LineEndsTest, CheckWithTheOptionFixesTheFilesAndFindsNothingElse) {
  write("post.dat", std::string(kSchedule) + "\x1a" + "after\nthe mark\n");
  const EditRun run = edit({"check", "--fix-line-ends"});
  // Only the data is mended; what follows the mark is no part of it.
  EXPECT_EQ(read("post.dat"),
            "01-05-2025,12-31-2099,A.TXT,B.TXT\r\n01-06-2025,12-31-2099,C.TXT,D.TXT\r\n\x1a"
            "after\nthe mark\n");
  EXPECT_EQ(run.out,
            "pellix.CFG: lines now end with CR LF\npost.dat: lines now end with CR LF\n"
            "post.dat line 3: an end-of-file mark (byte 1A hex) ends the data here; a run never "
            "reads the 15 bytes after it\n");
  EXPECT_EQ(run.status, 1);
}

// A line feed inside a quoted field is part of its value: check says so, and
// the mending leaves it while it mends the line ends around it.
TEST_F(LineEndsTest, ALineFeedInsideQuotesIsLeftAsItIs) {
  write("post.dat", "01-05-2025,12-31-2099,\"A\nB\",C.TXT\n");
  const EditRun run = edit({"check", "--fix-line-ends"});
  EXPECT_EQ(read("post.dat"), "01-05-2025,12-31-2099,\"A\nB\",C.TXT\r\n");
  EXPECT_NE(run.out.find("post.dat line 1: ends with a line feed alone inside a quoted field"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("joins"), std::string::npos) << run.out;
  EXPECT_EQ(read_as_run().records.at(0)[2], "A\nB");
}

}  // namespace
}  // namespace pellix::testing
