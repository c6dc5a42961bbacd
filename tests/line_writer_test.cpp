/*
 * Checks how items written one at a time become rows on a screen or bytes in a file. The separator
 * after an item decides what follows it: a comma moves to the next print zone of 14 columns, a
 * semicolon adds nothing, and a line end closes the statement. Output goes to the screen unless a
 * file has been selected, and that choice lasts for one statement, so the tests select the file
 * again before each one. The last tests compare a line of four fields written whole with the same
 * fields written singly, and check redirected output.
 */
#include "textio/line_writer.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// The target is declared before the writer because the writer is built on it, and members are
// built in the order of their declaration.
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
  // Closes the table before looking at the disk, so that bytes still in the file's buffer are
  // written out. Number 5 is closed afterwards, so this comes last in a test.
  std::string bytes() {
    table.close_all();
    return files.file_bytes("C:\\OUT.TXT");
  }
  sim::SimFiles files;
  sim::SimProcess process;
  FileTable table{files, process};
  FileTarget file{table};
};

// A number takes a blank or a minus sign in front and one space behind, so 53 fills four
// characters. The lowest value is written as a subtraction because 2147483648 does not fit an int.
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

// Zones start at columns 1, 15, 29, 43 and 57. A date of 10 characters gets 4 spaces and
// "SCREEN2.TXT" with 11 gets 3, which puts the last name at column 43.
TEST_F(LineWriterTest, RecordEchoFieldsStartAtPrintZones) {
  screen->place_cursor(5, 1);
  out.write("01-05-1995", Separator::comma);
  out.write("01-12-1995", Separator::comma);
  out.write("SCREEN2.TXT", Separator::comma);
  out.write("SCREEN.TXT", Separator::line_end);
  EXPECT_EQ(row(5), "01-05-1995    01-12-1995    SCREEN2.TXT   SCREEN.TXT");
  EXPECT_EQ(screen->cursor(), (CursorPos{6, 1}));
}

// The comma goes by the cursor after the item: beyond column 56 it starts a new row instead of
// filling with spaces. Here the items end at columns 20, 48 and 76, and the first two commas write
// 8 spaces each.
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

// After 14 characters the cursor already stands on a zone start, column 15, yet the comma still
// writes 14 spaces and goes on to 29. Two items are thus kept apart even when the first fills its
// zone.
TEST_F(LineWriterTest, CommaAtTheEndOfAZoneWritesAWholeZone) {
  screen->place_cursor(5, 1);
  out.write(std::string(14, 'a'), Separator::comma);
  EXPECT_EQ(screen->cursor(), (CursorPos{5, 29}));
}

// An item longer than the rest of the row moves to the next row whole; from column 43 there are 80
// - 43 + 1 = 38 columns left. An item of exactly 80 leaves no empty row behind it, as its line end
// goes only to the start of the next.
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

// The spaces are 14 less the remainder of the count by 14. For 266 bytes the count is 266 - 256 =
// 10, which gives 4 spaces; counted in full, 266 is 19 whole zones and would give 14.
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
  // The second line is 5 blanks, a command of 31 characters and the 2 bytes of the line end.
  EXPECT_EQ(all.size(), 20u + 38u);
}

// A number open for reading fails differently from one that is not open, and after a failed
// selection the writer is still on the screen.
TEST_F(LineWriterFileTest, SelectChecksTheNumberAndMode) {
  files.add_file("C:\\IN.TXT", "x");
  table.open("in.txt", 1, -1, FileMode::reading);
  EXPECT_FAILS_WITH(select_output_file(out, file, 1), code::bad_file_mode);
  EXPECT_FAILS_WITH(select_output_file(out, file, 2), code::bad_file_name_or_number);
  EXPECT_FAILS_WITH(select_output_file(out, file, 0), code::bad_file_name_or_number);
  EXPECT_TRUE(out.writing_to_screen());
}

TEST_F(LineWriterFileTest, FailureEndsTheStatementAndOutputGoesToTheScreen) {
  // The fixture has number 5 open already, so it is closed before the number is used again.
  table.close_all();
  table.open("small.txt", 5, 4, FileMode::writing);  // a 4-byte buffer
  // With room for 3 bytes on the disk and 4 in the buffer, the 8 characters cannot wait in memory,
  // so the disk fills during the write and not at a later close.
  files.set_capacity('C', 3);
  select_output_file(out, file, 5);
  EXPECT_FAILS_WITH(out.write("too long", Separator::line_end), code::disk_full);
  EXPECT_TRUE(out.writing_to_screen());
  // The failure also closes the file: its number is no longer in the table.
  EXPECT_EQ(table.find(5), nullptr);
  screen->place_cursor(4, 1);
  out.write("after", Separator::line_end);
  EXPECT_EQ(row(4), "after");
}

// A statement written whole and the same statement written item by item, each on
// a screen of its own, on the display or redirected.
struct TwoScreens {
  explicit TwoScreens(bool redirected) {
    for (sim::SimMachine* m : {&whole, &items}) m->console.stdout_console = !redirected;
  }
  sim::SimMachine whole;
  sim::SimMachine items;
  TextScreen whole_screen{whole.video, whole.console};
  TextScreen items_screen{items.video, items.console};
  ScreenTarget whole_target{whole_screen};
  ScreenTarget items_target{items_screen};
  LineWriter whole_writer{whole_target};
  LineWriter items_writer{items_target};
};

std::string cells(const sim::SimMachine& m) {
  std::string text;
  // The bar after each row keeps the row boundaries in the text, so the same characters broken at
  // another column compare as different.
  for (int r = 1; r <= m.video.cells().rows(); ++r) text += m.video.row_text(r) + "|";
  return text;
}

// Fields of every length about the print zones and the row's end, from any
// column and at the window's foot: the plain line writes the same as the items
// one by one, wherever its items go to another row.
TEST(LineWriterPlainLine, WritesWhatItemByItemWrites) {
  // The lengths lie on and beside the limits: zone ends at 14, 28, 42 and 56, the full row of 80,
  // and the 38 and 24 columns left from columns 43 and 57.
  const std::vector<size_t> lengths = {0, 1, 10, 13, 14, 15, 24, 25, 27, 28, 29, 38, 39,
                                       40, 41, 42, 43, 55, 56, 57, 66, 79, 80, 81, 90};
  for (const bool redirected : {false, true}) {
    for (const int column : {1, 2, 43, 57, 80, 81}) {
      for (const int row : {3, 25}) {
        TwoScreens two(redirected);
        for (TextScreen* s : {&two.whole_screen, &two.items_screen}) {
          s->clear();
          s->place_cursor(row, 1);
          // Column 81 stands for a row filled by 80 characters, a state that is reached by writing
          // and not by placing the cursor.
          if (column > 1) s->write_text(std::string(static_cast<size_t>(column - 1), '>'));
        }
        // The screens are not cleared between rounds, so the starting column bears on the first
        // line only and later ones start where the line before left the cursor.
        for (size_t k = 0; k < lengths.size() * 4; ++k) {
          std::array<std::string, 4> texts;
          for (size_t i = 0; i < 4; ++i) {
            // Each field steps through the lengths at its own stride, 3 to 6, which mixes short
            // and long ones: round 1 picks the indexes 3, 11, 19 and 2, that is lengths 13, 38, 57
            // and 10.
            const size_t n = lengths[(k * (i + 3) + i * 7) % lengths.size()];
            texts[i] = std::string(n, static_cast<char>('A' + i));
          }
          const std::array<std::string_view, 4> fields = {texts[0], texts[1], texts[2], texts[3]};
          two.whole_writer.write_plain_line(fields);
          for (size_t i = 0; i < 3; ++i) two.items_writer.write(fields[i], Separator::comma);
          two.items_writer.write(fields[3], Separator::line_end);
          SCOPED_TRACE((redirected ? "redirected" : "display") + std::string(", column ") +
                       std::to_string(column) + ", row " + std::to_string(row) + ", fields of " +
                       std::to_string(texts[0].size()) + ", " + std::to_string(texts[1].size()) +
                       ", " + std::to_string(texts[2].size()) + ", " +
                       std::to_string(texts[3].size()));
          // These are ASSERTs because the rounds build on each other: after one difference the
          // later ones would differ as well.
          ASSERT_EQ(two.whole.console.standard_output, two.items.console.standard_output);
          ASSERT_EQ(cells(two.whole), cells(two.items));
          ASSERT_EQ(two.whole_screen.cursor(), two.items_screen.cursor());
        }
      }
    }
  }
}

// The column rule holds although no display shows it: 60 characters pass column 56, so the comma
// becomes a line end. The 90 characters get no break at column 80, only their own line end.
TEST_F(LineWriterTest, RedirectedScreenStillCountsEightyColumns) {
  sim.console.stdout_console = false;
  start();
  // A target and writer of the test's own, made over the screen as it stands after start().
  ScreenTarget redirected(*screen);
  LineWriter w(redirected);
  w.write(std::string(60, 'r'), Separator::comma);  // past column 56: a line end
  w.write(std::string(90, 's'), Separator::line_end);
  EXPECT_EQ(sim.console.standard_output,
            std::string(60, 'r') + "\r\n" + std::string(90, 's') + "\r\n");
}

}  // namespace
}  // namespace pellix::testing
