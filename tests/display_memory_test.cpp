// The display memory's held lines: lines scrolled in at the bottom of a region
// leave, whenever the cells are looked at, what storing each at once leaves.
#include "host/display_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellix::testing {
namespace {

using host::Cell;
using host::DisplayMemory;
using host::ScrollNote;

std::vector<Cell> cells_of(const DisplayMemory& m) {
  std::vector<Cell> out;
  m.copy_cells(out);
  return out;
}

// The same display written twice: `held` by scroll_in_line, `stored` by
// store_text and scroll_up, then compared cell by cell and by scroll note.
struct Pair {
  DisplayMemory held{80, 25};
  DisplayMemory stored{80, 25};

  void both_scroll(int top, int bottom, Cell blank) {
    held.scroll_up(top, bottom, blank);
    stored.scroll_up(top, bottom, blank);
  }
  void line(int top, int bottom, const std::string& text, uint8_t attr, Cell blank) {
    held.scroll_in_line(top, bottom, text, attr, blank);
    stored.store_text(bottom, 1, text.data(), text.size(), attr);
    stored.scroll_up(top, bottom, blank);
  }
  void expect_same(const std::string& where) {
    const ScrollNote a = held.take_scroll_note();
    const ScrollNote b = stored.take_scroll_note();
    EXPECT_EQ(a.top, b.top) << where;
    EXPECT_EQ(a.count, b.count) << where;
    EXPECT_EQ(a.mixed, b.mixed) << where;
    EXPECT_TRUE(cells_of(held) == cells_of(stored)) << where;
  }
};

std::string text_of(int n) {
  std::string t = "line " + std::to_string(n) + " ";
  t.append(static_cast<size_t>(n % 70), static_cast<char>('A' + n % 26));
  return t;
}

TEST(DisplayMemoryHeldLines, LeaveWhatStoringEachAtOnceLeaves) {
  const Cell blank{' ', 0x1E};
  struct Case {
    int top, bottom, lines;
  };
  // Fewer lines than the region shows, as many, one more, and many times more;
  // a region of two rows; the whole display.
  for (const Case c : {Case{5, 24, 1}, {5, 24, 18}, {5, 24, 19}, {5, 24, 20}, {5, 24, 21},
                       {5, 24, 107}, {3, 4, 1}, {3, 4, 5}, {1, 25, 60}}) {
    Pair p;
    for (int r = 1; r <= 25; ++r) {
      const std::string old = "old row " + std::to_string(r);
      p.held.store_text(r, 1, old.data(), old.size(), 0x07);
      p.stored.store_text(r, 1, old.data(), old.size(), 0x07);
    }
    p.both_scroll(c.top, c.bottom, blank);  // the bottom row blank, as the echo finds it
    for (int n = 1; n <= c.lines; ++n) p.line(c.top, c.bottom, text_of(n), 0x1E, blank);
    p.expect_same("region " + std::to_string(c.top) + "-" + std::to_string(c.bottom) + ", " +
                  std::to_string(c.lines) + " lines");
  }
}

TEST(DisplayMemoryHeldLines, EveryWayToTheCellsStoresThemFirst) {
  const Cell blank{' ', 0x07};
  Pair p;
  p.both_scroll(5, 24, blank);
  for (int n = 1; n <= 30; ++n) p.line(5, 24, text_of(n), 0x07, blank);
  // A frame's look at the scroll note and the cells, then lines again.
  p.expect_same("a frame in the middle of lines");
  for (int n = 1; n <= 3; ++n) p.line(5, 24, text_of(n), 0x07, blank);
  p.expect_same("a frame three lines later");
  // A look at the scroll note alone, the cells not looked at.
  for (int n = 1; n <= 4; ++n) p.line(5, 24, text_of(n), 0x07, blank);
  EXPECT_EQ(p.held.take_scroll_note().count, p.stored.take_scroll_note().count);
  for (int n = 1; n <= 5; ++n) p.line(5, 24, text_of(n), 0x07, blank);
  p.expect_same("five lines after a look at the note alone");
  // A write through a row, a read of one cell, a scroll of another region, a
  // new attribute, a bottom row no longer blank: each in the middle of lines.
  p.held.at(10, 3) = Cell{'#', 0x07};
  p.stored.at(10, 3) = Cell{'#', 0x07};
  for (int n = 31; n <= 45; ++n) p.line(5, 24, text_of(n), 0x07, blank);
  EXPECT_EQ(p.held.at(23, 1).ch, p.stored.at(23, 1).ch);
  for (int n = 46; n <= 50; ++n) p.line(5, 24, text_of(n), 0x07, blank);
  p.both_scroll(2, 10, blank);
  for (int n = 51; n <= 80; ++n) p.line(5, 24, text_of(n), 0x4F, blank);
  p.held.store_text(24, 70, "tail", 4, 0x07);
  p.stored.store_text(24, 70, "tail", 4, 0x07);
  for (int n = 81; n <= 99; ++n) p.line(5, 24, text_of(n), 0x07, blank);
  p.expect_same("after every kind of access");
}

// The display writer's way with the echo's lines: the next line of a hold under
// way taken by hold_next_line, any other by scroll_in_line. It must leave what
// scroll_in_line alone leaves, through the hold's start, its lines, a look at the
// cells, a new attribute and another region.
TEST(DisplayMemoryHeldLines, TheNextLineTakenInlineIsTheOneScrollInLineTakes) {
  const Cell blank{' ', 0x07};
  DisplayMemory inline_first{80, 25};
  DisplayMemory general{80, 25};
  int taken_inline = 0;
  auto line = [&](int top, int bottom, const std::string& text, uint8_t attr) {
    if (inline_first.hold_next_line(top, bottom, text, attr, blank)) {
      ++taken_inline;
    } else {
      inline_first.scroll_in_line(top, bottom, text, attr, blank);
    }
    general.scroll_in_line(top, bottom, text, attr, blank);
  };
  auto expect_same = [&](const std::string& where) {
    const ScrollNote a = inline_first.take_scroll_note();
    const ScrollNote b = general.take_scroll_note();
    EXPECT_TRUE(a.top == b.top && a.bottom == b.bottom && a.count == b.count && a.mixed == b.mixed)
        << where;
    EXPECT_TRUE(cells_of(inline_first) == cells_of(general)) << where;
  };
  for (DisplayMemory* m : {&inline_first, &general}) m->scroll_up(5, 24, blank);
  for (int n = 1; n <= 45; ++n) line(5, 24, text_of(n), 0x07);
  expect_same("45 lines");
  for (int n = 46; n <= 50; ++n) line(5, 24, text_of(n), 0x07);
  for (int n = 51; n <= 60; ++n) line(5, 24, text_of(n), 0x4F);
  for (int n = 61; n <= 70; ++n) line(2, 10, text_of(n), 0x4F);
  expect_same("a new attribute, then another region");
  EXPECT_GE(taken_inline, 55);
}

}  // namespace
}  // namespace pellix::testing
