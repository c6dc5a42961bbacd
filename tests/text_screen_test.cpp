/*
 * Drives the text screen on a simulated machine and checks what reaches the cells, the display
 * cursor, the console, standard output and the printer. Calls go in through `screen`; results come
 * back through `row` and `attr` for the cells and through what `sim` records for the devices. A
 * test that needs another adapter, start mode, start cursor or redirected output changes `sim`
 * first and then calls start(), as the screen's start state depends on it. Rows and columns count
 * from 1. Several tests set a window of rows 2 to 22, so that rows 1 and 23 to 25 show what
 * scrolling leaves alone.
 */
#include <string>

#include "tests/support/screen_fixture.h"

namespace pellix::testing {
namespace {

using host::CursorPos;

TEST_F(ScreenTest, EightyCharactersThenNewLineIsOneNewLine) {
  screen->clear();
  screen->write_text(std::string(80, 'x'));
  EXPECT_EQ(screen->cursor(), (CursorPos{1, 81}));  // the deferred wrap
  EXPECT_EQ(row(2), "");
  // The wrap is still owed here and is not added to the new line: the cursor goes from column 81
  // of row 1 to row 2, not row 3.
  screen->new_line();
  EXPECT_EQ(screen->cursor(), (CursorPos{2, 1}));
  screen->write_text("next");
  EXPECT_EQ(row(2), "next");
}

TEST_F(ScreenTest, EightyFirstCharacterWrapsToNextRow) {
  screen->clear();
  // The 81st character finds the cursor at column 81, so the line feed comes first and "y" lands
  // at row 2, column 1.
  screen->write_text(std::string(80, 'x') + "y");
  EXPECT_EQ(row(2), "y");
  EXPECT_EQ(screen->cursor(), (CursorPos{2, 2}));
  // Byte by byte gives the same as one text.
  screen->place_cursor(5, 79);
  // "ab" fills columns 79 and 80 as a run; byte 1 is below 32, so it is stored on its own by
  // another path, which must make the same wrap to row 6.
  screen->write_text("ab\x01");
  EXPECT_EQ(row(5).substr(78), "ab");
  EXPECT_EQ(row(6), "\x01");
}

TEST_F(ScreenTest, ScrollMovesOnlyTheWindowAndBlanksInColoursInForce) {
  screen->clear();
  screen->set_window(2, 22);
  mark_rows();
  // Set after the rows are marked, so that attribute 0x70 on row 22 can only come from the
  // blanking done by the scroll.
  screen->set_colours(0, 7);
  screen->place_cursor(22, 5);
  screen->new_line();
  EXPECT_EQ(screen->cursor(), (CursorPos{22, 1}));
  EXPECT_EQ(row(1), "row1");
  EXPECT_EQ(row(2), "row3");
  EXPECT_EQ(row(21), "row22");
  EXPECT_EQ(row(22), "");
  EXPECT_EQ(attr(22, 1), 0x70);
  EXPECT_EQ(attr(22, 80), 0x70);
  for (int r : {23, 24, 25}) EXPECT_EQ(row(r), "row" + std::to_string(r));
}

TEST_F(ScreenTest, NewLineFromRowsOutsideTheWindow) {
  screen->clear();
  screen->set_window(2, 22);
  mark_rows();
  // Row 25 can be reached although the window ends at row 22; place_cursor accepts it as the one
  // row outside.
  screen->place_cursor(25, 7);  // row R: taken as the window bottom, then scrolled
  screen->new_line();
  EXPECT_EQ(screen->cursor(), (CursorPos{22, 1}));
  EXPECT_EQ(row(2), "row3");
  EXPECT_EQ(row(25), "row25");

  screen->set_window(1, 24);  // rows 23 and 24 are window rows here
  screen->place_cursor(23, 1);
  screen->set_window(2, 22);  // leaves the cursor at row 2; go below the window:
  screen->place_cursor(25, 1);
  screen->write_char(31);  // cursor down never leaves row 25 outside the window
  EXPECT_EQ(screen->cursor(), (CursorPos{25, 1}));
}

TEST_F(ScreenTest, WindowOfOneRowIsBlankedNotScrolled) {
  screen->clear();
  mark_rows();
  // Setting the window also moves the cursor to its top row, so "hello" goes to row 5 without a
  // place_cursor call.
  screen->set_window(5, 5);
  screen->write_text("hello");
  // With top and bottom both 5 there is no row to move up: the new line blanks row 5 and returns
  // to column 1, and rows 4 and 6 must keep their text.
  screen->new_line();
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(4), "row4");
  EXPECT_EQ(row(6), "row6");
  EXPECT_EQ(screen->cursor(), (CursorPos{5, 1}));
}

TEST_F(ScreenTest, ControlCharacters) {
  screen->clear();
  screen->set_window(2, 22);
  screen->place_cursor(10, 1);

  screen->write_char(7);  // the bell: sent to the console, no cell, no move
  EXPECT_EQ(sim.console.console_output, "\x07");
  EXPECT_EQ(screen->cursor(), (CursorPos{10, 1}));
  EXPECT_EQ(row(10), "");

  struct TabCase {
    int from;
    int to;
  };
  // A tab stores one blank before it tests for a stop, so from column 9 it goes on to 17 instead
  // of staying. From 73 it stores eight blanks and ends at 81, the owed wrap, still on the same
  // row.
  for (TabCase t : {TabCase{1, 9}, {2, 9}, {9, 17}, {72, 73}, {73, 81}}) {
    screen->place_cursor(10, t.from);
    screen->write_char(9);
    EXPECT_EQ(screen->cursor().column, t.to) << "tab from " << t.from;
  }
  screen->place_cursor(10, 1);
  // The tab starts at column 2 and stores seven blanks, which puts "b" in column 9.
  screen->write_text("a\tb");
  EXPECT_EQ(row(10).substr(0, 10), "a       b");

  screen->write_char(11);
  EXPECT_EQ(screen->cursor(), (CursorPos{2, 1}));
  // Both codes act as a full new line: the column goes back to 1 as well.
  for (uint8_t lf : {10, 13}) {
    screen->place_cursor(10, 30);
    screen->write_char(lf);
    EXPECT_EQ(screen->cursor(), (CursorPos{11, 1}));
  }

  struct MoveCase {
    uint8_t code;
    CursorPos from;
    CursorPos to;
  };
  // At column 80, code 28 goes on to the next row from row 10, but stays put on row 22, the window
  // bottom, and on row 25, outside the window. Code 29 mirrors this at column 1 and the window
  // top. Codes 30 and 31 keep the column and stop at the window's edges.
  const MoveCase moves[] = {
      {28, {10, 5}, {10, 6}},  {28, {10, 80}, {11, 1}}, {28, {22, 80}, {22, 80}},
      {28, {25, 80}, {25, 80}}, {29, {10, 5}, {10, 4}},  {29, {10, 1}, {9, 80}},
      {29, {2, 1}, {2, 1}},     {30, {10, 5}, {9, 5}},   {30, {2, 5}, {2, 5}},
      {31, {10, 5}, {11, 5}},   {31, {22, 5}, {22, 5}},
  };
  for (const MoveCase& m : moves) {
    screen->place_cursor(m.from.row, m.from.column);
    screen->write_char(m.code);
    // The code is printed as an int because a uint8_t would be streamed as a raw control
    // character.
    EXPECT_EQ(screen->cursor(), m.to) << "code " << int(m.code) << " from " << m.from.row << ","
                                      << m.from.column;
  }

  // Other control codes show as characters.
  screen->place_cursor(12, 1);
  // The explicit length is needed: the text starts with a zero byte, at which a plain literal
  // would end.
  screen->write_text(std::string("\x00\x01\x1b\x1a", 4));
  EXPECT_EQ(row(12), std::string("\x00\x01\x1b\x1a", 4));

  mark_rows();
  screen->write_char(12);  // clear screen without a mode
  EXPECT_EQ(row(1), "row1");
  EXPECT_EQ(row(10), "");
  EXPECT_EQ(row(23), "row23");
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(screen->cursor(), (CursorPos{2, 1}));
}

TEST_F(ScreenTest, ClearScreenModes) {
  screen->clear();
  screen->set_window(2, 22);
  struct Case {
    std::optional<int> mode;
    const char* blanked;  // rows 1, 2, 22, 23, 24, 25
    bool homes;
  };
  // Without a mode the window and row 25 are blanked, with 0 every row looked at, with 1 none, and
  // with 2 the window alone. Where the cursor homes, it goes to the window's top row, not to row
  // 1, even after mode 0.
  const Case cases[] = {
      {std::nullopt, ".bb..b", true},
      {0, "bbbbbb", true},
      {1, "......", false},
      {2, ".bb...", true},
  };
  for (const Case& c : cases) {
    // Marked again for each case, since the case before may have blanked rows.
    mark_rows();
    screen->place_cursor(10, 10);
    screen->clear(c.mode);
    const int rows[] = {1, 2, 22, 23, 24, 25};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(row(rows[i]).empty(), c.blanked[i] == 'b')
          << "mode " << c.mode.value_or(-1) << " row " << rows[i];
    EXPECT_EQ(screen->cursor(), (c.homes ? CursorPos{2, 1} : CursorPos{10, 10}));
  }
  mark_rows();
  screen->place_cursor(10, 10);
  // A refused mode must raise before it touches a cell or the cursor, which the two checks below
  // confirm.
  for (int bad : {3, -1}) EXPECT_FAILS_WITH(screen->clear(bad), 5);
  EXPECT_EQ(row(5), "row5");
  EXPECT_EQ(screen->cursor(), (CursorPos{10, 10}));
}

TEST_F(ScreenTest, PlaceCursorChecksRowAndColumn) {
  screen->clear();
  for (int r = 1; r <= 25; ++r) screen->place_cursor(r, 1);  // start window: all rows
  screen->set_window(2, 22);
  screen->place_cursor(7, 9);
  // Row 25 is missing from this list on purpose of the rule: it stays allowed under any window
  // tried here, while rows 23 and 24 do not.
  for (int bad_row : {0, 1, 23, 24, 26, -3}) EXPECT_FAILS_WITH(screen->place_cursor(bad_row, 1), 5);
  for (int bad_col : {0, 81, -1}) EXPECT_FAILS_WITH(screen->place_cursor(3, bad_col), 5);
  EXPECT_EQ(screen->cursor(), (CursorPos{7, 9}));
  // An omitted row or column keeps its current value, here column 9 and then row 25.
  screen->place_cursor(25, std::nullopt);
  EXPECT_EQ(screen->cursor(), (CursorPos{25, 9}));
  screen->place_cursor(std::nullopt, 80);
  EXPECT_EQ(screen->cursor(), (CursorPos{25, 80}));
}

TEST_F(ScreenTest, SetColoursAttributeRuleAndChecks) {
  struct Case {
    std::optional<int> fg, bg;
    uint8_t attr;
  };
  // The low four bits of the foreground and the low three of the background make up the attribute,
  // and a foreground of 16 or more sets the top bit: 30 on 1 is 0x0E + 0x10 + 0x80 = 0x9E. The
  // fourth case relies on the third, as it keeps foreground 30, and background 9 counts as 1.
  const Case cases[] = {{0, 7, 0x70}, {7, 0, 0x07}, {30, 1, 0x9E}, {std::nullopt, 9, 0x9E},
                        {16, 0, 0x80}, {15, 15, 0x7F}};
  for (const Case& c : cases) {
    screen->set_colours(c.fg, c.bg);
    EXPECT_EQ(screen->text_attribute(), c.attr);
  }
  screen->set_colours(0, 7);
  // Each tuple has one value out of range, just above or just below, so each of the three
  // arguments is checked by itself.
  for (auto bad : {std::make_tuple(32, 0, 0), std::make_tuple(0, 16, 0), std::make_tuple(0, 0, 16),
                   std::make_tuple(-1, 0, 0), std::make_tuple(0, -1, 0),
                   std::make_tuple(0, 0, -1)}) {
    EXPECT_FAILS_WITH(
        screen->set_colours(std::get<0>(bad), std::get<1>(bad), std::get<2>(bad)), 5);
  }
  EXPECT_FAILS_WITH(screen->set_colours(std::nullopt, std::nullopt, std::nullopt), 5);
  EXPECT_EQ(screen->text_attribute(), 0x70);
  screen->write_text("a");
  // The write has moved the cursor one past the character, hence the column less one.
  EXPECT_EQ(attr(screen->cursor().row, screen->cursor().column - 1), 0x70);
  EXPECT_TRUE(sim.video.border_calls.empty());  // VGA: the border is not set
}

TEST_F(ScreenTest, BorderIsSetOnlyOnCga) {
  sim.video.configure(host::Adapter::cga, host::VideoMode{3, true, 80, 25});
  start();
  screen->set_colours(std::nullopt, 9, 4);  // bit 3 of the background goes to bit 4
  screen->set_colours(1, std::nullopt);
  // Border 4 with 0x10 added for bit 3 of background 9 gives 0x14. The second call changes only
  // the foreground, yet sets the border again from the values kept.
  EXPECT_EQ(sim.video.border_calls, (std::vector<uint8_t>{0x14, 0x14}));
  EXPECT_EQ(sim.video.palette_loads, 0);
}

TEST_F(ScreenTest, SetScrollingWindow) {
  screen->clear();
  mark_rows();
  screen->set_window(2, 22);
  EXPECT_EQ(screen->cursor(), (CursorPos{2, 1}));
  EXPECT_EQ(row(2), "row2");  // nothing cleared
  // A top below the bottom, a row 0, a row past 25 and a negative row; none of them may change the
  // window set before.
  for (const auto& rows : {std::pair{23, 22}, {0, 10}, {5, 26}, {-1, 5}})
    EXPECT_FAILS_WITH(screen->set_window(rows.first, rows.second), 5);
  EXPECT_EQ(screen->window_top(), 2);
  EXPECT_EQ(screen->window_bottom(), 22);
  // Without arguments the window reaches row 25, one row further down than the window a start
  // gives, whose bottom is the last row but one.
  screen->set_window();
  EXPECT_EQ(screen->window_bottom(), 25);
}

TEST_F(ScreenTest, CursorHiddenAndNotMovedByPlainStores) {
  sim.video.place_display_cursor({4, 4});
  start();
  EXPECT_TRUE(sim.video.cursor_visible());
  screen->clear();
  EXPECT_FALSE(sim.video.cursor_visible());
  EXPECT_EQ(sim.video.cursor(), (CursorPos{1, 1}));
  // The screen's own position is now row 2, column 6, but storing characters does not move the
  // display cursor, not even across the wrap.
  screen->write_text(std::string(85, 'z'));  // across the deferred wrap
  EXPECT_EQ(sim.video.cursor(), (CursorPos{1, 1}));
  screen->new_line();  // an explicit new line moves it
  EXPECT_EQ(sim.video.cursor(), (CursorPos{3, 1}));
  // Every write asks for the cursor to be hidden; the display must see only the first request.
  EXPECT_EQ(sim.video.hides, 1);
}

TEST_F(ScreenTest, StartModeKeptOrReplaced) {
  // `mode_sets` holds the width asked for in each mode change; an empty list means that the start
  // mode is kept.
  struct Case {
    host::Adapter adapter;
    host::VideoMode mode;
    int width, rows;
    std::vector<int> mode_sets;
  };
  using host::Adapter;
  // On VGA 50 rows are kept, on EGA 43 are but 50 are not. A replaced mode becomes 25 rows at 80
  // columns, or at 40 if it had 40; 132 columns come down to 80.
  const Case cases[] = {
      {Adapter::vga, {3, true, 80, 25}, 80, 25, {}},
      {Adapter::vga, {1, true, 40, 25}, 40, 25, {}},
      {Adapter::vga, {3, true, 80, 50}, 80, 50, {}},
      {Adapter::ega, {3, true, 80, 43}, 80, 43, {}},
      {Adapter::ega, {3, true, 80, 50}, 80, 25, {80}},
      {Adapter::cga, {3, true, 80, 43}, 80, 25, {}},  // rows are not read on CGA
      {Adapter::vga, {0x12, false, 80, 30}, 80, 25, {80}},
      {Adapter::vga, {0x0D, false, 40, 25}, 40, 25, {40}},
      {Adapter::vga, {3, true, 132, 43}, 80, 25, {80}},
  };
  for (const Case& c : cases) {
    // A fresh machine for each case, so that the recorded mode sets and palette loads start from
    // none.
    sim = sim::SimMachine{};
    sim.video.configure(c.adapter, c.mode);
    start();
    EXPECT_EQ(screen->width(), c.width);
    EXPECT_EQ(screen->rows(), c.rows);
    EXPECT_EQ(screen->window_bottom(), c.rows - 1);
    EXPECT_TRUE(sim.video.mode_sets.empty());  // not before the first operation
    screen->set_colours(7, 0);
    screen->clear();
    EXPECT_EQ(sim.video.mode_sets, c.mode_sets) << c.mode.columns << "x" << c.mode.rows;
    // Two calls have run by now, but the palette is loaded once at most.
    EXPECT_EQ(sim.video.palette_loads, c.adapter == Adapter::cga ? 0 : 1);
  }
}

TEST_F(ScreenTest, CursorOnLastRowAtStartLeavesScrollPending) {
  mark_rows();
  sim.video.place_display_cursor({25, 3});
  start();
  // The screen starts on row 24, the window bottom, and owes one scroll for the row it gave up.
  EXPECT_EQ(screen->cursor(), (CursorPos{24, 3}));
  EXPECT_EQ(row(1), "row1");  // nothing happens before the first operation
  screen->write_text("x");
  EXPECT_EQ(row(1), "row2");  // the window (rows 1 to 24) scrolled once
  EXPECT_EQ(row(23), "row24");
  // The owed scroll blanked row 24 first, so "x" stands alone in column 3, where the cursor was at
  // the start.
  EXPECT_EQ(row(24).substr(2), "x");
  EXPECT_EQ(row(25), "row25");
}

TEST_F(ScreenTest, HandOverAndTakeBack) {
  screen->clear();
  screen->set_window(2, 22);
  screen->place_cursor(10, 4);
  screen->hand_over();
  EXPECT_TRUE(sim.video.cursor_visible());
  EXPECT_EQ(sim.video.cursor(), (CursorPos{10, 4}));
  EXPECT_GE(sim.video.flushes, 1);
  // Stands in for a child that writes straight to the display: six characters from column 4 of row
  // 10, then CR LF, so that take_back must pick up the display's cursor at row 11, column 1.
  for (char c : std::string("copied\r\n")) sim.video.teletype(static_cast<uint8_t>(c));
  screen->take_back();
  EXPECT_FALSE(sim.video.cursor_visible());
  EXPECT_EQ(screen->cursor(), (CursorPos{11, 1}));
  EXPECT_EQ(row(10).substr(3), "copied");

  struct Case {
    CursorPos child_left;
    CursorPos after;
  };
  // A cursor left outside the window is moved as by a new line: row 25 counts as the window bottom
  // and gives row 22, row 23 gives row 24. Inside the window it stays where the child left it.
  for (Case c : {Case{{25, 17}, {22, 1}}, Case{{23, 5}, {24, 1}}, Case{{22, 9}, {22, 9}}}) {
    screen->hand_over();
    sim.video.set_cursor(c.child_left);
    screen->take_back();
    EXPECT_EQ(screen->cursor(), c.after);
  }
}

TEST_F(ScreenTest, EndRestoresPaletteCursorShapeAndPage) {
  sim.video.configure(host::Adapter::vga, host::VideoMode{3, true, 80, 25}, 2);
  start();
  // Read before the first operation, which hides the cursor.
  const host::CursorShape shape = sim.video.cursor_shape();
  screen->clear();
  screen->write_text("last");
  screen->new_line();
  screen->finish();
  // One load at the first operation and one at the end, which puts the palette back.
  EXPECT_EQ(sim.video.palette_loads, 2);
  EXPECT_EQ(sim.video.page_selects, std::vector<int>{2});
  EXPECT_TRUE(sim.video.cursor_visible());
  EXPECT_EQ(sim.video.shown_shape(), shape);
  EXPECT_EQ(sim.video.cursor(), (CursorPos{2, 1}));
  EXPECT_EQ(row(1), "last");  // nothing cleared

  sim = sim::SimMachine{};
  start();
  screen->finish();  // no screen operation ran: nothing to restore
  EXPECT_EQ(sim.video.palette_loads, 0);
  EXPECT_TRUE(sim.video.page_selects.empty());
}

TEST_F(ScreenTest, RedirectedOutputBytesAndColumn) {
  sim.console.stdout_console = false;
  start();
  mark_rows();
  screen->set_window(0, 99);  // does nothing and checks nothing
  screen->write_text(std::string(85, 'a'));
  EXPECT_EQ(screen->current_column(), 86);  // nothing wraps
  // LF and CR each go out as CR LF, while the bell byte passes unchanged.
  screen->write_text("b\nc\rd\x07");
  screen->new_line();
  EXPECT_EQ(sim.console.standard_output, std::string(85, 'a') + "b\r\nc\r\nd\x07\r\n");
  EXPECT_EQ(sim.console.console_output, "");  // the bell is sent, not sounded
  EXPECT_EQ(row(1), "row1");                  // nothing reaches the display

  struct Case {
    std::string bytes;
    int column;
  };
  // A tab does not count in the column, so "ab" and a tab give 3; codes 11 and 12 set it back to
  // 1; byte 1 counts like a letter. The new line before each case starts it at column 1.
  for (const Case& c : {Case{"abc", 4}, Case{"ab\t", 3}, Case{"xy\x0b", 1}, Case{"xy\x0c", 1},
                        Case{"x\x01", 3}}) {
    screen->new_line();
    screen->write_text(c.bytes);
    EXPECT_EQ(screen->current_column(), c.column) << c.bytes;
  }
  screen->clear();  // still acts on the display
  EXPECT_EQ(row(1), "");
  sim.console.fail_stdout = true;
  screen->write_text("lost");  // a failed write is ignored
}

// Printer echo switched on and off in the middle of a line, on the display and on
// redirected output: the screen's bytes and column go on as without echo, and the
// printer gets the bytes written while it was on, CR as CR LF. A failed printer
// write raises 57 once the screen has taken that byte, before the next one.
TEST_F(ScreenTest, PrinterEchoSwitchedMidLine) {
  for (const bool redirected : {false, true}) {
    SCOPED_TRACE(redirected ? "redirected" : "display");
    sim = sim::SimMachine{};
    sim.console.stdout_console = !redirected;
    start();
    screen->clear();
    screen->write_text("ab");
    screen->set_printer_echo(true);
    screen->write_text("cd");
    EXPECT_EQ(screen->current_column(), 5);
    screen->set_printer_echo(false);
    screen->write_text("ef");
    EXPECT_EQ(screen->current_column(), 7);
    screen->set_printer_echo(true);
    // The echo is on only for "cd" and this line end, so the printer gets "cd" and CR LF, but not
    // "ef".
    screen->new_line();
    screen->set_printer_echo(false);
    EXPECT_EQ(sim.console.printer_output, "cd\r\n");

    sim.console.fail_printer = true;
    screen->set_printer_echo(true);
    // "g" reaches the screen, its printer write fails, and "h" is never written. The "i" sent with
    // the echo off therefore follows "g" and leaves column 3.
    EXPECT_FAILS_WITH(screen->write_text("gh"), code::device_io_error);
    screen->set_printer_echo(false);
    screen->write_text("i");
    EXPECT_EQ(screen->current_column(), 3);
    if (redirected) {
      EXPECT_EQ(sim.console.standard_output, "abcdef\r\ngi");
    } else {
      EXPECT_EQ(row(1), "abcdef");
      EXPECT_EQ(row(2), "gi");
    }
  }
}

}  // namespace
}  // namespace pellix::testing
