// The frame renderer's bytes, played on a small terminal model: whatever the
// display memory holds, the terminal must show after the bytes, with the cursor
// where the frame puts it, and for few bytes when little changed.
#include "host/posix/frame_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "host/display_memory.h"
#include "host/posix/cp437.h"
#include "tests/support/vt_screen.h"

namespace pellix::testing {
namespace {

using host::Cell;
using host::DisplayMemory;
using posix::Frame;
using posix::TerminalShadow;

// Drives one terminal from one display memory, frame after frame. The terminal
// may be of another size than the memory: it shows the memory's top-left corner.
class FrameRig {
 public:
  FrameRig(int columns = 80, int rows = 25) : FrameRig(columns, rows, columns, rows) {}
  FrameRig(int columns, int rows, int terminal_columns, int terminal_rows)
      : memory(columns, rows), vt(terminal_columns, terminal_rows) {}

  // Renders the memory's present state; returns the bytes sent.
  std::string render(host::CursorPos cursor = {1, 1}, bool visible = true) {
    Frame frame;
    frame.columns = memory.columns();
    frame.rows = memory.rows();
    memory.copy_cells(frame.cells);
    frame.cursor = cursor;
    frame.cursor_visible = visible;
    frame.terminal_columns = vt.columns();
    frame.terminal_rows = vt.rows();
    std::string out;
    posix::render_frame(shadow, frame, memory.take_scroll_note(), out, style);
    vt.feed(out);
    expect_shown(frame);
    return out;
  }

  // The shown part holds the frame's cells; on a terminal larger than the frame
  // nothing is drawn beyond it (blank since the clear, or moved by a region's scroll).
  void expect_shown(const Frame& frame) {
    for (int r = 1; r <= vt.rows(); ++r) {
      for (int c = 1; c <= vt.columns(); ++c) {
        const VtCell& got = vt.at(r, c);
        if (r > frame.rows || c > frame.columns) {
          if (got.code_point != U' ' && got.code_point != VtScreen::kScrolledInGlyph) {
            ADD_FAILURE() << "cell " << r << "," << c << " outside the frame was drawn";
            return;
          }
          continue;
        }
        const Cell want = frame.cells[static_cast<size_t>(r - 1) * frame.columns + (c - 1)];
        const char32_t glyph = style.utf8 ? glyph_code_point(want.ch)
                                          : static_cast<char32_t>(posix::cp437_ascii_glyph(want.ch)[0]);
        // Without colour the cell shows in the renditions a monochrome display gives
        // its attribute, over the terminal's own colours.
        const bool drawn = style.colour ? got.attr == want.attr
                                        : got.attr == VtScreen::kDefaultColours &&
                                              got.rendition == monochrome(want.attr);
        if (got.code_point != glyph || !drawn) {
          ADD_FAILURE() << "cell " << r << "," << c << ": want code " << int(want.ch)
                        << " attr " << int(want.attr) << ", terminal shows U+" << std::hex
                        << uint32_t(got.code_point) << " attr " << std::dec << got.attr
                        << " rendition " << int(got.rendition);
          return;
        }
      }
    }
    EXPECT_EQ(vt.cursor_visible(), frame.cursor_visible);
    if (frame.cursor_visible) {
      // A cursor outside the shown part shows on its nearest cell.
      EXPECT_EQ(vt.cursor().row, std::min(frame.cursor.row, vt.rows()));
      EXPECT_EQ(vt.cursor().column, std::min(frame.cursor.column, vt.columns()));
      EXPECT_FALSE(vt.wrap_pending());
    }
    EXPECT_FALSE(vt.region_set()) << "a scroll region was left set";
  }

  void write(int row, int column, std::string_view text, uint8_t attr) {
    for (char ch : text) memory.at(row, column++) = Cell{static_cast<uint8_t>(ch), attr};
  }

  // Reverse video for background 7, bold for the intensity bit, blink for blink.
  static uint8_t monochrome(uint8_t attr) {
    return static_cast<uint8_t>(((attr & 0x70) == 0x70 ? VtScreen::kReverse : 0) |
                                (attr & 0x08 ? VtScreen::kBold : 0) |
                                (attr & 0x80 ? VtScreen::kBlink : 0));
  }

  DisplayMemory memory;
  VtScreen vt;
  TerminalShadow shadow;
  posix::TerminalStyle style;
};

TEST(FrameRenderer, EveryCodeAndEveryAttributeReachesTheTerminal) {
  FrameRig rig;
  // 2000 cells: each code appears in several attributes, each attribute byte at least once.
  for (int i = 0; i < 80 * 25; ++i) {
    rig.memory.at(i / 80 + 1, i % 80 + 1) =
        Cell{static_cast<uint8_t>(i % 256), static_cast<uint8_t>((i / 256 * 37 + i) % 256)};
  }
  const std::string bytes = rig.render({25, 80});
  EXPECT_EQ(bytes.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "the first frame clears";
}

// The glyph table the terminal model reads back with is the system's own, so it is
// pinned here: known glyphs of the code page, and one glyph for each code.
TEST(FrameRenderer, CodePageGlyphs) {
  EXPECT_EQ(glyph_code_point(0x01), U'\u263A');
  EXPECT_EQ(glyph_code_point(0x41), U'A');
  EXPECT_EQ(glyph_code_point(0x80), U'\u00C7');
  EXPECT_EQ(glyph_code_point(0xB0), U'\u2591');
  EXPECT_EQ(glyph_code_point(0xC9), U'\u2554');
  EXPECT_EQ(glyph_code_point(0xDB), U'\u2588');
  EXPECT_EQ(glyph_code_point(0xE1), U'\u00DF');
  EXPECT_EQ(glyph_code_point(0xFE), U'\u25A0');
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(cp437_code(glyph_code_point(static_cast<uint8_t>(code))), code) << code;
  }
}

TEST(FrameRenderer, ColoursAreAbsoluteSgrWithBlink) {
  EXPECT_EQ(posix::sgr_for(0x70), "\x1b[0;30;47m");
  EXPECT_EQ(posix::sgr_for(0x07), "\x1b[0;37;40m");
  // The display's colour numbers run blue, green, red; the terminal's red, green, blue.
  EXPECT_EQ(posix::sgr_for(0x1E), "\x1b[0;93;44m");
  EXPECT_EQ(posix::sgr_for(0x4C), "\x1b[0;91;41m");
  EXPECT_EQ(posix::sgr_for(0x62), "\x1b[0;32;43m");
  EXPECT_EQ(posix::sgr_for(0xB9), "\x1b[0;94;46;5m");
}

// NO_COLOR: every cell as a monochrome display draws its attribute, and not one
// colour parameter sent.
TEST(FrameRenderer, MonochromeDrawsRenditionsWithoutColour) {
  EXPECT_EQ(posix::sgr_for(0x70, false), "\x1b[0;7m");
  EXPECT_EQ(posix::sgr_for(0x07, false), "\x1b[0m");
  EXPECT_EQ(posix::sgr_for(0x0F, false), "\x1b[0;1m");
  EXPECT_EQ(posix::sgr_for(0xF8, false), "\x1b[0;7;1;5m");
  EXPECT_EQ(posix::sgr_for(0x1E, false), "\x1b[0;1m");
  FrameRig rig;
  rig.style.colour = false;
  for (int i = 0; i < 80 * 25; ++i) {
    rig.memory.at(i / 80 + 1, i % 80 + 1) =
        Cell{static_cast<uint8_t>(i % 256), static_cast<uint8_t>((i / 256 * 37 + i) % 256)};
  }
  rig.render({25, 80});
  for (int c = 1; c <= 80; ++c) rig.memory.at(1, c) = Cell{'t', 0x70};
  rig.render({2, 1});
  EXPECT_EQ(rig.vt.colour_parameters(), 0);
}

// A locale without UTF-8: nothing above 7F hex is sent, and each glyph outside
// ASCII shows in its nearest ASCII form.
TEST(FrameRenderer, AsciiFormsOfTheGlyphs) {
  for (const auto& [code, ascii] : std::vector<std::pair<int, char>>{
           {0x00, ' '}, {0x41, 'A'}, {0x7E, '~'}, {0x7F, '?'}, {0x01, '?'}, {0x82, '?'},
           {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '-'}, {0xDA, '+'}, {0xC9, '+'},
           {0xC5, '+'}, {0xCE, '+'}, {0xB4, '+'}, {0xD9, '+'}, {0xB0, '#'}, {0xB2, '#'},
           {0xDB, '#'}, {0xDF, '#'}, {0xE0, '?'}, {0xFE, '?'}, {0xFF, ' '}}) {
    EXPECT_EQ(posix::cp437_ascii_glyph(static_cast<uint8_t>(code)), std::string(1, ascii))
        << std::hex << code;
  }
  FrameRig rig;
  rig.style.utf8 = false;
  for (int i = 0; i < 80 * 25; ++i) {
    rig.memory.at(i / 80 + 1, i % 80 + 1) = Cell{static_cast<uint8_t>(i % 256), 0x70};
  }
  const std::string bytes = rig.render({25, 80});
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                          [](char b) { return static_cast<uint8_t>(b) < 0x80; }));
}

TEST(FrameRenderer, UnchangedFrameSendsNothingAndOneCellFewBytes) {
  FrameRig rig;
  rig.write(1, 1, "   Orvelle", 0x70);
  rig.render({5, 1});
  EXPECT_EQ(rig.render({5, 1}), "");

  rig.write(3, 1, "w", 0x70);
  const std::string one = rig.render({5, 1});
  EXPECT_LE(one.size(), 40u) << "one changed cell cost " << one.size() << " bytes";
}

// The terminal's last row and column, whether the frame ends there or runs on
// beyond a smaller terminal: no glyph wraps and nothing scrolls.
TEST(FrameRenderer, BottomRightCellNeverScrollsTheTerminal) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{80, 25}, {80, 21}, {60, 20}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    FrameRig rig(80, 25, w, h);
    rig.render();
    for (int r = h; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) rig.memory.at(r, c) = Cell{'x', 0x07};
    }
    rig.render({25, 80});
    // The cell after a last-column write lands where it belongs.
    rig.memory.at(h, w) = Cell{'y', 0x1F};
    rig.memory.at(h, w + (w < 80)) = Cell{'y', 0x1F};
    rig.memory.at(h - 1, 1) = Cell{'z', 0x1F};
    rig.render({h - 1, 2});
    rig.memory.at(10, w) = Cell{'q', 0x07};
    rig.memory.at(10, w - 1) = Cell{'p', 0x07};
    rig.render({11, 1}, false);
  }
}

// The terminal model fails a renderer that would make the terminal wrap, scroll
// its picture away or lose its cursor at an edge; a region's own scroll is fine.
TEST(FrameRenderer, TerminalModelRejectsWhatWouldWrapOrScroll) {
  for (const char* bytes : {"\x1b[3;10Hxy", "\x1b[3;1H\n", "\x1b[4;1H", "\x1b[1;11H",
                            "\x1b[3;9H\x1b[2C", "\x1b[1;2H\x1b[2D", "\x1b[1;4r"}) {
    VtScreen vt(10, 3);
    EXPECT_THROW(vt.feed(bytes), VtError) << bytes;
  }
  VtScreen vt(10, 3);
  EXPECT_NO_THROW(vt.feed("\x1b[3;10Hx\x1b[3;1H\x1b[1;3r\x1b[3;1H\n\x1b[r"));
  EXPECT_EQ(vt.at(2, 10).code_point, U'x') << "the region's line feed scrolled it";
}

TEST(FrameRenderer, WindowScrollIsReplayedWithFewBytes) {
  FrameRig rig;
  rig.write(1, 1, "   Orvelle", 0x70);
  for (int r = 2; r <= 22; ++r) {
    rig.write(r, 1, std::to_string(r + 10) + "-05-1995, 01-12-1995, SCREEN2.TXT, SCREEN.TXT", 7);
  }
  rig.write(24, 1, "status line", 0x1E);
  rig.render({22, 1});

  rig.memory.scroll_up(2, 22, Cell{' ', 0x07});
  rig.write(22, 1, "33-05-1995, 01-12-1995, SCREEN3.TXT, SCREEN.TXT", 7);
  const std::string bytes = rig.render({22, 1});
  EXPECT_NE(bytes.find("\x1b[2;22r"), std::string::npos) << "the scroll was not replayed";
  EXPECT_LE(bytes.size(), 160u) << "a one-line scroll (against over 1,000 to repaint) cost " << bytes.size() << " bytes";
}

// On a terminal shorter than the window the scroll is replayed within the shown
// rows: the region ends on the terminal's last row, which then shows the row the
// display brought up into it, and the title stays on row 1.
TEST(FrameRenderer, ScrollOnAShorterTerminalStaysWithinTheShownRows) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{80, 21}, {60, 20}, {40, 10}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    FrameRig rig(80, 25, w, h);
    // Lines that differ in every column, so that a scroll is cheaper replayed.
    const auto line = [](int n) {
      std::string text;
      for (int i = 0; i < 60; ++i) text += static_cast<char>('A' + (n * 7 + i) % 26);
      return text;
    };
    rig.write(1, 1, "   Orvelle", 0x70);
    for (int r = 2; r <= 22; ++r) rig.write(r, 1, line(r), 7);
    rig.render({22, 1});
    int next = 23;
    for (const int count : {1, 3}) {
      for (int i = 0; i < count; ++i) {
        rig.memory.scroll_up(2, 22, Cell{' ', 0x07});
        rig.write(22, 1, line(next++), 7);
      }
      const std::string bytes = rig.render({22, 1});
      EXPECT_NE(bytes.find("\x1b[2;" + std::to_string(h) + "r"), std::string::npos)
          << "the scroll of " << count << " was not replayed";
    }
  }
}

TEST(FrameRenderer, ScrollNotWorthReplayingIsRepainted) {
  FrameRig rig;
  rig.render();  // a blank screen: scrolling it changes nothing
  rig.memory.scroll_up(2, 22, Cell{' ', 0x07});
  EXPECT_EQ(rig.render().find("r"), std::string::npos);
}

// A new mode, or a terminal resized while the mode stays: the terminal is cleared
// and the part it now shows drawn anew, whatever it kept of its old picture.
TEST(FrameRenderer, GeometryChangeStartsOver) {
  struct Change {
    int columns_before, columns_after, terminal_before[2], terminal_after[2];
  };
  for (const Change& change : std::vector<Change>{{40, 80, {40, 25}, {80, 25}},
                                                 {80, 80, {80, 25}, {60, 20}},
                                                 {80, 80, {60, 20}, {80, 25}},
                                                 {80, 80, {80, 21}, {80, 20}},
                                                 {80, 80, {80, 25}, {100, 30}}}) {
    SCOPED_TRACE(std::to_string(change.terminal_after[0]) + " x " +
                 std::to_string(change.terminal_after[1]));
    FrameRig rig(change.columns_before, 25, change.terminal_before[0], change.terminal_before[1]);
    rig.write(1, 1, "before", 0x07);
    rig.render();
    if (change.columns_after != change.columns_before) rig.memory.reset(change.columns_after, 25);
    rig.vt = VtScreen(change.terminal_after[0], change.terminal_after[1]);
    rig.write(2, 2, "after", 0x70);
    const std::string bytes = rig.render({2, 8});
    EXPECT_EQ(bytes.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  }
}

// Random edits, runs of text, window scrolls (one or several per frame, or in
// two regions), cursor moves and hides, in each terminal style: after every frame
// the terminal shows it.
TEST(FrameRenderer, RandomFramesAlwaysMatchTheTerminal) {
  std::mt19937 rng(1995);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Terminals of the display's size, shorter, narrower, narrower and taller, smaller
  // than a scroll region, and larger.
  const std::vector<std::pair<int, int>> terminals{{80, 25}, {80, 21}, {60, 20},
                                                   {60, 30}, {40, 10}, {100, 30}};
  for (int round = 0; round < 48; ++round) {
    const auto [w, h] = terminals[round / 4 % terminals.size()];
    FrameRig rig(80, 25, w, h);
    rig.style = {round % 2 == 0, round % 4 < 2};  // in colour or not, UTF-8 or not
    for (int step = 0; step < 60; ++step) {
      const int edits = pick(0, 3) == 0 ? pick(0, 400) : pick(0, 6);
      for (int e = 0; e < edits; ++e) {
        // Few attributes and codes so that unchanged runs and rewrites both happen.
        const uint8_t attr = static_cast<uint8_t>(pick(0, 2) == 0 ? pick(0, 255) : 0x07);
        const uint8_t ch = static_cast<uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : pick('a', 'd'));
        rig.memory.at(pick(1, 25), pick(1, 80)) = Cell{ch, attr};
      }
      const int scrolls = pick(0, 4) == 0 ? pick(1, 3) : 0;
      const bool mixed = pick(0, 5) == 0;
      for (int s = 0; s < scrolls; ++s) {
        if (mixed && s == 1) {
          rig.memory.scroll_up(1, 25, Cell{' ', 0x07});
        } else {
          rig.memory.scroll_up(2, 22, Cell{static_cast<uint8_t>(pick(0, 1) ? ' ' : '#'), 0x07});
        }
      }
      rig.render({pick(1, 25), pick(1, 80)}, pick(0, 4) != 0);
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "round " << round << " step " << step << " on " << w << " x " << h;
        return;
      }
    }
  }
}

}  // namespace
}  // namespace pellix::testing
