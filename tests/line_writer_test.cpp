#include "textio/line_writer.h"

#include <string>

#include "tests/screen_fixture.h"
#include "textio/number_text.h"
#include "textio/screen_target.h"

namespace pellix::testing {
namespace {

using host::CursorPos;

class LineWriterTest : public ScreenTest {
 protected:
  LineWriterTest() : target(*screen), out(target) { screen->clear(); }
  ScreenTarget target;
  LineWriter out;
};

// A target that behaves like a file open for writing: every byte kept, an 8-bit
// column, no line width.
class FileLikeTarget final : public OutputTarget {
 public:
  void write_text(std::string_view text) override {
    if (fail_after >= 0 && static_cast<int>(bytes.size() + text.size()) > fail_after)
      raise(61);
    for (char c : text) {
      bytes += c;
      if (c == '\r') column = 0;
      else if (static_cast<uint8_t>(c) >= 32) ++column;
    }
  }
  void line_end() override { write_text("\r\n"); }
  int position() const override { return column; }
  int line_width() const override { return kNoLineLimit; }
  void end_statement() override { ++statements; }

  std::string bytes;
  uint8_t column = 0;
  int statements = 0;
  int fail_after = -1;
};

TEST(NumberText, SignDigitsAndSpace) {
  struct Case {
    int32_t v;
    const char* text;
  };
  for (Case c : {Case{0, " 0 "}, {-7, "-7 "}, {53, " 53 "}, {5, " 5 "}, {-32768, "-32768 "},
                 {32767, " 32767 "}, {-2147483647 - 1, "-2147483648 "},
                 {2147483647, " 2147483647 "}}) {
    EXPECT_EQ(number_text(c.v).view(), c.text);
  }
}

TEST_F(LineWriterTest, RecordEchoFieldsStartAtPrintZones) {
  screen->place_cursor(5, 1);
  out.write("01-05-1995", Separator::comma);
  out.write("01-12-1995", Separator::comma);
  out.write("SCREEN2.TXT", Separator::comma);
  out.write("SCREEN.TXT", Separator::line_end);
  EXPECT_EQ(row(5), "01-05-1995    01-12-1995    SCREEN2.TXT   SCREEN.TXT");
  EXPECT_EQ(screen->cursor(), (CursorPos{6, 1}));
}

TEST_F(LineWriterTest, CommaAfterColumn56StartsANewRowWithoutSpaces) {
  screen->place_cursor(5, 1);
  const std::string f(20, 'f');
  out.write(f, Separator::comma);
  out.write(f, Separator::comma);
  out.write(f, Separator::comma);  // ends at column 76: no zone of 14 left
  out.write("tenletters", Separator::line_end);
  EXPECT_EQ(row(5), f + std::string(8, ' ') + f + std::string(8, ' ') + f);
  EXPECT_EQ(row(6), "tenletters");
  EXPECT_EQ(screen->cursor(), (CursorPos{7, 1}));

  // An item that ends at column 56 still gets its comma's new row.
  screen->place_cursor(10, 1);
  out.write(std::string(56, 'g'), Separator::comma);
  EXPECT_EQ(screen->cursor(), (CursorPos{11, 1}));
  // One that ends at column 55 goes on to column 57.
  screen->place_cursor(12, 1);
  out.write(std::string(55, 'h'), Separator::comma);
  EXPECT_EQ(screen->cursor(), (CursorPos{12, 57}));
}

TEST_F(LineWriterTest, CommaAtTheEndOfAZoneWritesAWholeZone) {
  screen->place_cursor(5, 1);
  out.write(std::string(14, 'a'), Separator::comma);
  EXPECT_EQ(screen->cursor(), (CursorPos{5, 29}));
}

TEST_F(LineWriterTest, FitTestMovesItemsThatDoNotFit) {
  screen->place_cursor(5, 43);
  out.write(std::string(40, 'x'), Separator::semicolon);  // 40 > 38 left
  EXPECT_EQ(row(6), std::string(40, 'x'));
  EXPECT_EQ(screen->cursor(), (CursorPos{6, 41}));

  screen->place_cursor(8, 1);
  out.write(std::string(80, 't'), Separator::line_end);  // fits exactly: one row
  EXPECT_EQ(screen->cursor(), (CursorPos{9, 1}));
  EXPECT_EQ(row(9), "");

  screen->place_cursor(12, 1);
  out.write(std::string(90, 'w'), Separator::line_end);  // longer than a line: wraps
  EXPECT_EQ(row(12), std::string(80, 'w'));
  EXPECT_EQ(row(13), std::string(10, 'w'));
  EXPECT_EQ(screen->cursor(), (CursorPos{14, 1}));

  screen->place_cursor(15, 1);
  out.write("", Separator::line_end);  // an empty row
  EXPECT_EQ(screen->cursor(), (CursorPos{16, 1}));
}

TEST_F(LineWriterTest, FileTargetCommaAlwaysWritesSpacesAndCountsModulo256) {
  FileLikeTarget file;
  out.select(file);
  out.write(std::string(70, 'a'), Separator::comma);  // no line width in a file
  out.write(std::string(100, 'b'), Separator::line_end);
  EXPECT_EQ(file.bytes, std::string(70, 'a') + std::string(14 - 70 % 14, ' ') +
                            std::string(100, 'b') + "\r\n");
  EXPECT_EQ(file.statements, 1);

  // After 266 bytes the comma writes what it writes after 10 bytes.
  file.bytes.clear();
  out.select(file);
  out.write(std::string(266, 'c'), Separator::comma);
  out.write("", Separator::line_end);
  EXPECT_EQ(file.bytes, std::string(266, 'c') + "    \r\n");

  // After the statement, output goes to the screen again.
  screen->place_cursor(3, 1);
  out.write("screen", Separator::line_end);
  EXPECT_EQ(row(3), "screen");
}

TEST_F(LineWriterTest, ErrorReportLineBytes) {
  FileLikeTarget file;
  out.select(file);
  out.write("12-22-2026", Separator::comma);
  out.write(int16_t{53}, Separator::line_end);
  EXPECT_EQ(file.bytes, "12-22-2026     53 \r\n");
  EXPECT_EQ(file.bytes.size(), 20u);
  file.bytes.clear();
  out.select(file);
  out.write("     ", Separator::semicolon);
  out.write("copy C:\\NEW\\A.TXT C:\\LIVE\\B.TXT", Separator::line_end);
  EXPECT_EQ(file.bytes.size(), 38u);
}

TEST_F(LineWriterTest, FailureEndsTheStatementAndOutputGoesToTheScreen) {
  FileLikeTarget file;
  file.fail_after = 3;
  out.select(file);
  EXPECT_FAILS_WITH(out.write("too long", Separator::line_end), 61);
  EXPECT_TRUE(out.writing_to_screen());
  screen->place_cursor(4, 1);
  out.write("after", Separator::line_end);
  EXPECT_EQ(row(4), "after");
}

TEST_F(LineWriterTest, RedirectedScreenStillCountsEightyColumns) {
  sim.console.stdout_console = false;
  start();
  ScreenTarget redirected(*screen);
  LineWriter w(redirected);
  w.write(std::string(60, 'r'), Separator::comma);  // past column 56: a line end
  w.write(std::string(90, 's'), Separator::line_end);
  EXPECT_EQ(sim.console.standard_output,
            std::string(60, 'r') + "\r\n" + std::string(90, 's') + "\r\n");
}

}  // namespace
}  // namespace pellix::testing
