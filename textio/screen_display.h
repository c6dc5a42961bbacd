#pragma once
// The display as the text screen keeps it: the grid of W columns and R rows, the
// cursor, the scrolling window and the attribute, and the steps on the display
// that the screen's own operations and its display writer share. Set at start as
// the display reports itself; the first operation that reaches the display sets a
// replaced mode, does a pending scroll and loads the palette.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/cell.h"
#include "host/display_memory.h"
#include "host/video.h"

namespace pellix {

class ScreenDisplay {
 public:
  // The start-up: the mode read (kept or marked for replacement), the window rows 1
  // to R-1, the cursor taken from the display.
  explicit ScreenDisplay(host::Video& v);

  // An EGA or VGA display, whose palette the screen loads.
  bool has_palette() const;
  bool is_window_row(int r) const { return r >= top && r <= bottom; }

  // Both run at every operation that reaches the display: what they do after the
  // first time is checked here, the rest is out of line.
  void first_operation() {
    if (!started_) start();
  }
  void hide_cursor() {
    if (cursor_shown_) hide_cursor_again();
  }
  // Hides the display's cursor even where the screen left it hidden: a child
  // program may have shown it.
  void hide_cursor_again();
  // Shows the cursor at the cursor position, in the shape it had at start.
  void show_cursor();
  // The display's cursor to the cursor position. Only the screen moves the
  // display's cursor while it holds the display, so a position it has set
  // already is not set again: the record echo syncs once a line.
  void sync_cursor() {
    const host::CursorPos at{row, column < width ? column : width};
    if (!(at == synced_)) set_display_cursor(at);
  }
  // From the start of the window's bottom row, a line of `length` characters (the
  // width at most) and its new line are one scroll of the window with the line
  // coming in.
  bool scrolls_in(size_t length) const {
    return column == 1 && row == bottom && top < bottom && length <= static_cast<size_t>(width);
  }
  // As scrolls_in(), on a started display with the cursor hidden and the display's
  // cursor there already: the line changes the window's cells and nothing else.
  bool scrolls_in_alone(size_t length) const {
    return started_ && !cursor_shown_ && synced_ == host::CursorPos{bottom, 1} && scrolls_in(length);
  }
  // Where the display's cursor stands (a child program or the teletype moved it)
  // becomes the cursor.
  void adopt_cursor();
  // The display goes to a child program, which may move its cursor anywhere.
  void lend_display() { synced_ = kUnknownCursor; }

  void line_feed();
  void scroll_window();
  void blank_rows(int first, int last);
  // Clear screen with a mode already checked (0 to 2, or none).
  void clear(std::optional<int> mode);
  // What the end of the program leaves: the palette, the start page, the cursor.
  void restore();

  host::Video& video;
  host::DisplayMemory& memory;
  host::Adapter adapter;

  int width = 80;
  int rows = 25;
  int row = 1;
  int column = 1;  // 1 to W+1: W+1 is the deferred wrap
  int top = 1;
  int bottom = 24;
  uint8_t attr = 0x07;  // text and fill attribute: always equal

 private:
  void start();
  void set_display_cursor(host::CursorPos at);

  // No position on the display: the display's cursor is not known.
  static constexpr host::CursorPos kUnknownCursor{0, 0};
  host::CursorPos synced_ = kUnknownCursor;  // where the screen last set the display's cursor
  host::CursorShape start_shape_;
  int start_page_ = 0;
  std::optional<int> replacement_columns_;
  bool scroll_pending_ = false;
  bool started_ = false;  // the first operation on the display has run
  bool cursor_shown_ = true;
};

}  // namespace pellix
