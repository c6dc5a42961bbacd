#include "host/posix/frame_renderer.h"

#include <algorithm>

#include "host/posix/cp437.h"

namespace pellix::posix {

namespace {

using host::Cell;
constexpr uint32_t kUnknown = TerminalShadow::kUnknown;

uint32_t pack(Cell c) { return c.ch | (static_cast<uint32_t>(c.attr) << 8); }

void append_number(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}

// Writes the moves, colours and glyphs into `out`, keeping `shadow` true.
class Painter {
 public:
  Painter(TerminalShadow& shadow, std::string& out, const TerminalStyle& style)
      : sh_(shadow), out_(out), style_(style) {}

  void hide_cursor() {
    if (sh_.cursor_visible == 0) return;
    out_ += "\x1b[?25l";
    sh_.cursor_visible = 0;
  }

  void move_to(int row, int column) {
    if (sh_.cursor_known && sh_.cursor.row == row) {
      const int from = sh_.cursor.column;
      if (from == column) return;
      if (column == 1) {
        out_ += '\r';
      } else {
        out_ += "\x1b[";
        if (std::abs(column - from) > 1) append_number(out_, std::abs(column - from));
        out_ += column > from ? 'C' : 'D';
      }
    } else {
      out_ += "\x1b[";
      append_number(out_, row);
      out_ += ';';
      append_number(out_, column);
      out_ += 'H';
    }
    sh_.cursor_known = true;
    sh_.cursor = {row, column};
  }

  void set_attr(uint8_t attr) {
    if (sh_.attr_known && sh_.attr == attr) return;
    out_ += sgr_for(attr, style_.colour);
    sh_.attr_known = true;
    sh_.attr = attr;
  }

  // Writes `cell` at the cursor, which stands at (row, column).
  void put(int row, int column, Cell cell) {
    set_attr(cell.attr);
    out_ += style_.utf8 ? cp437_glyph(cell.ch) : cp437_ascii_glyph(cell.ch);
    sh_.cells[static_cast<size_t>(row - 1) * sh_.columns + (column - 1)] = pack(cell);
    if (column >= sh_.columns) {
      // The terminal may hold a pending wrap here; the next glyph goes after a move.
      sh_.cursor_known = false;
    } else {
      sh_.cursor.column = column + 1;
    }
  }

  bool attr_is(uint8_t attr) const { return sh_.attr_known && sh_.attr == attr; }

 private:
  TerminalShadow& sh_;
  std::string& out_;
  TerminalStyle style_;
};

// The largest run of equal cells written through rather than moved over.
constexpr int kRewriteGap = 3;

void paint_changes(TerminalShadow& shadow, const Frame& next, std::string& out,
                   const TerminalStyle& style) {
  Painter p(shadow, out, style);
  const int w = shadow.columns;  // the shown part of each row
  for (int r = 1; r <= shadow.rows; ++r) {
    const Cell* row = next.cells.data() + static_cast<size_t>(r - 1) * next.columns;
    const uint32_t* known = shadow.cells.data() + static_cast<size_t>(r - 1) * w;
    int c = 0;
    while (c < w) {
      if (pack(row[c]) == known[c]) {
        ++c;
        continue;
      }
      p.hide_cursor();
      p.move_to(r, c + 1);
      p.put(r, c + 1, row[c]);
      ++c;
      // Go on through short stretches of equal cells in the same colour.
      while (c < w) {
        int d = c;
        while (d < w && d - c <= kRewriteGap && pack(row[d]) == known[d]) ++d;
        if (d == w || d - c > kRewriteGap) break;
        bool same_colour = true;
        for (int i = c; i < d; ++i) same_colour = same_colour && p.attr_is(row[i].attr);
        if (!same_colour) break;
        for (int i = c; i <= d; ++i) p.put(r, i + 1, row[i]);
        c = d + 1;
      }
    }
  }
}

// The cursor goes where the frame has it; one outside the shown part goes to the
// nearest shown cell, so that whatever comes after the display (a child's output,
// the shell's prompt) starts within the picture and never below the terminal.
void place_final_cursor(TerminalShadow& shadow, const Frame& next, std::string& out) {
  Painter p(shadow, out, {});
  if (next.cursor_visible) {
    p.move_to(std::clamp(next.cursor.row, 1, shadow.rows),
              std::clamp(next.cursor.column, 1, shadow.columns));
    if (shadow.cursor_visible != 1) {
      out += "\x1b[?25h";
      shadow.cursor_visible = 1;
    }
  } else {
    p.hide_cursor();
  }
}

int terminal_columns(const Frame& f) { return f.terminal_columns > 0 ? f.terminal_columns : f.columns; }
int terminal_rows(const Frame& f) { return f.terminal_rows > 0 ? f.terminal_rows : f.rows; }

bool same_geometry(const TerminalShadow& shadow, const Frame& next) {
  return shadow.frame_columns == next.columns && shadow.frame_rows == next.rows &&
         shadow.terminal_columns == terminal_columns(next) && shadow.terminal_rows == terminal_rows(next);
}

// Clears the terminal when nothing is known of it, or the frame or the terminal
// changed size (a resized terminal may have moved or dropped what it showed).
void start_over(TerminalShadow& shadow, const Frame& next, std::string& out) {
  out += "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
  shadow.frame_columns = next.columns;
  shadow.frame_rows = next.rows;
  shadow.terminal_columns = terminal_columns(next);
  shadow.terminal_rows = terminal_rows(next);
  shadow.columns = std::min(next.columns, shadow.terminal_columns);
  shadow.rows = std::min(next.rows, shadow.terminal_rows);
  shadow.cells.assign(static_cast<size_t>(shadow.columns) * shadow.rows, kUnknown);
  shadow.cursor_known = true;
  shadow.cursor = {1, 1};
  shadow.attr_known = false;
  shadow.cursor_visible = 0;
}

// Replays `scroll`, a region within the shown rows, on the terminal: the region
// scrolls by line feeds at its bottom.
void replay_scroll(TerminalShadow& shadow, const host::ScrollNote& scroll, std::string& out) {
  Painter(shadow, out, {}).hide_cursor();
  out += "\x1b[";
  append_number(out, scroll.top);
  out += ';';
  append_number(out, scroll.bottom);
  out += 'r';
  out += "\x1b[";
  append_number(out, scroll.bottom);
  out += ";1H";
  out.append(static_cast<size_t>(scroll.count), '\n');
  out += "\x1b[r";
  shadow.cursor_known = false;  // setting or resetting the region homes the cursor

  const size_t w = static_cast<size_t>(shadow.columns);
  auto row_at = [&](int r) { return shadow.cells.begin() + static_cast<std::ptrdiff_t>((r - 1) * w); };
  std::copy(row_at(scroll.top + scroll.count), row_at(scroll.bottom + 1), row_at(scroll.top));
  std::fill(row_at(scroll.bottom - scroll.count + 1), row_at(scroll.bottom + 1), kUnknown);
}

// The display numbers its eight colours with blue in bit 0 and red in bit 2; the
// terminal's SGR colours have them the other way round.
int terminal_colour(int colour) { return (colour & 1) << 2 | (colour & 2) | (colour & 4) >> 2; }

// The part of a scrolled region the terminal shows: a region that runs below the
// shown rows scrolls there as one that ends on the last shown row, for the rows
// the display brings up from below it are new to the terminal either way.
host::ScrollNote shown_scroll(const TerminalShadow& shadow, host::ScrollNote s) {
  if (s.bottom <= shadow.frame_rows) s.bottom = std::min(s.bottom, shadow.rows);
  return s;
}

bool replayable(const TerminalShadow& shadow, const host::ScrollNote& s) {
  return !s.mixed && s.count > 0 && s.top >= 1 && s.bottom <= shadow.rows && s.top < s.bottom &&
         s.count <= s.bottom - s.top;
}

}  // namespace

std::string sgr_for(uint8_t attr, bool colour) {
  if (!colour) {
    // As a monochrome display draws the byte: no colour, only its renditions.
    std::string s = "\x1b[0";
    if ((attr & 0x70) == 0x70) s += ";7";
    if (attr & 0x08) s += ";1";
    if (attr & 0x80) s += ";5";
    return s + 'm';
  }
  std::string s = "\x1b[0;";
  const int fg = attr & 15;
  append_number(s, (fg < 8 ? 30 : 90) + terminal_colour(fg & 7));
  s += ';';
  append_number(s, 40 + terminal_colour((attr >> 4) & 7));
  if (attr & 0x80) s += ";5";
  s += 'm';
  return s;
}

void render_frame(TerminalShadow& shadow, const Frame& next, const host::ScrollNote& scroll,
                  std::string& out, const TerminalStyle& style) {
  if (!same_geometry(shadow, next)) {
    start_over(shadow, next, out);
  } else if (const host::ScrollNote shown = shown_scroll(shadow, scroll); replayable(shadow, shown)) {
    TerminalShadow scrolled = shadow;
    std::string via_scroll;
    replay_scroll(scrolled, shown, via_scroll);
    paint_changes(scrolled, next, via_scroll, style);
    std::string plain;
    TerminalShadow direct = shadow;
    paint_changes(direct, next, plain, style);
    if (via_scroll.size() < plain.size()) {
      out += via_scroll;
      shadow = std::move(scrolled);
    } else {
      out += plain;
      shadow = std::move(direct);
    }
    place_final_cursor(shadow, next, out);
    return;
  }
  paint_changes(shadow, next, out, style);
  place_final_cursor(shadow, next, out);
}

}  // namespace pellix::posix
