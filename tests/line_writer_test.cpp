#include "textio/line_writer.h"

#include <string>

#include "host/sim/sim_files.h"
#include "host/sim/sim_process.h"
#include "tests/support/screen_fixture.h"
#include "textio/file_table.h"
#include "textio/file_target.h"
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

// The line writer onto a real file target: a file open for writing on the
// simulated disk under number 5.
class LineWriterFileTest : public LineWriterTest {
 protected:
  LineWriterFileTest() { table.open("out.txt", 5, -1, FileMode::writing); }
  std::string bytes() {
    table.close_all();
    return files.file_bytes("C:\\OUT.TXT");
  }
  sim::SimFiles files;
  sim::SimProcess process;
  FileTable table{files, process};
  FileTarget file{table};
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

TEST_F(LineWriterFileTest, CommaAlwaysWritesSpacesAndCountsModulo256) {
  select_output_file(out, file, 5);
  out.write(std::string(70, 'a'), Separator::comma);  // no line width in a file
  out.write(std::string(100, 'b'), Separator::line_end);
  // After 266 bytes the comma writes what it writes after 10 bytes.
  select_output_file(out, file, 5);
  out.write(std::string(266, 'c'), Separator::comma);
  out.write("", Separator::line_end);
  // After the statement, output goes to the screen again.
  screen->place_cursor(3, 1);
  out.write("screen", Separator::line_end);
  EXPECT_EQ(row(3), "screen");
  EXPECT_EQ(bytes(), std::string(70, 'a') + std::string(14 - 70 % 14, ' ') +
                         std::string(100, 'b') + "\r\n" + std::string(266, 'c') + "    \r\n");
}

TEST_F(LineWriterFileTest, ErrorReportAndLogLineBytes) {
  select_output_file(out, file, 5);
  out.write("12-22-2026", Separator::comma);
  out.write(int16_t{53}, Separator::line_end);
  select_output_file(out, file, 5);
  out.write("     ", Separator::semicolon);
  out.write("copy C:\\NEW\\A.TXT C:\\LIVE\\B.TXT", Separator::line_end);
  const std::string all = bytes();
  EXPECT_EQ(all.substr(0, 20), "12-22-2026     53 \r\n");
  EXPECT_EQ(all.size(), 20u + 38u);
}

TEST_F(LineWriterFileTest, SelectChecksTheNumberAndMode) {
  files.add_file("C:\\IN.TXT", "x");
  table.open("in.txt", 1, -1, FileMode::reading);
  EXPECT_FAILS_WITH(select_output_file(out, file, 1), code::bad_file_mode);
  EXPECT_FAILS_WITH(select_output_file(out, file, 2), code::bad_file_name_or_number);
  EXPECT_FAILS_WITH(select_output_file(out, file, 0), code::bad_file_name_or_number);
  EXPECT_TRUE(out.writing_to_screen());
}

TEST_F(LineWriterFileTest, FailureEndsTheStatementAndOutputGoesToTheScreen) {
  table.close_all();
  table.open("small.txt", 5, 4, FileMode::writing);  // a 4-byte buffer
  files.set_capacity('C', 3);
  select_output_file(out, file, 5);
  EXPECT_FAILS_WITH(out.write("too long", Separator::line_end), code::disk_full);
  EXPECT_TRUE(out.writing_to_screen());
  EXPECT_EQ(table.find(5), nullptr);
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
