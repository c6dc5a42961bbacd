#include "textio/screen_display.h"

#include <algorithm>

namespace pellix {

namespace {

constexpr uint8_t kBlank = ' ';

using host::Adapter;

bool has_palette(Adapter a) { return a == Adapter::ega || a == Adapter::vga; }

// Whether a reported mode is one the system keeps as it stands.
bool mode_kept(const host::VideoMode& m, Adapter a, int rows) {
  if (!m.text) return false;
  if (rows == 25) return m.columns == 40 || m.columns == 80;
  if (m.columns != 80) return false;
  return (rows == 43 && has_palette(a)) || (rows == 50 && a == Adapter::vga);
}

}  // namespace

ScreenDisplay::ScreenDisplay(host::Video& v) : video(v), memory(v.memory()), adapter(v.adapter()) {
  const host::VideoMode m = video.mode();
  const int reported_rows = has_palette() ? m.rows : 25;
  if (mode_kept(m, adapter, reported_rows)) {
    width = m.columns;
    rows = reported_rows;
  } else {
    // A mode that is not kept gives way to 25 rows of 40 or 80 columns: 80 by 30 becomes 80 by 25.
    width = m.columns == 40 ? 40 : 80;
    rows = 25;
    replacement_columns_ = width;
  }
  start_page_ = video.active_page();

  top = 1;
  bottom = rows - 1;

  adopt_cursor();
  // A cursor on the last row moves up into the window; the scroll that makes room for it waits for
  // start().
  if (row == rows) {
    row = rows - 1;
    scroll_pending_ = true;
  }
  start_shape_ = video.cursor_shape();
}

bool ScreenDisplay::has_palette() const { return pellix::has_palette(adapter); }

void ScreenDisplay::start() {
  started_ = true;
  if (replacement_columns_) {
    video.set_text_mode(*replacement_columns_);
    synced_ = kUnknownCursor;
    row = 1;
    column = 1;
  }
  if (scroll_pending_) scroll_window();
  if (has_palette()) video.load_palette();
}

void ScreenDisplay::hide_cursor_again() {
  video.hide_cursor();
  cursor_shown_ = false;
}

void ScreenDisplay::show_cursor() {
  sync_cursor();
  video.show_cursor(start_shape_);
  cursor_shown_ = true;
}

void ScreenDisplay::set_display_cursor(host::CursorPos at) {
  video.set_cursor(at);
  synced_ = at;
}

void ScreenDisplay::adopt_cursor() {
  const host::CursorPos at = video.cursor();
  synced_ = kUnknownCursor;
  row = std::clamp(at.row, 1, rows);
  column = std::clamp(at.column, 1, width);
}

void ScreenDisplay::line_feed() {
  column = 1;
  // With rows 25 and bottom 24, a feed on row 25 moves to 24, scrolls the window and stays there.
  if (row == rows) row = bottom;
  if (row == bottom) {
    scroll_window();
  } else {
    ++row;
  }
}

void ScreenDisplay::blank_rows(int first, int last) {
  for (int r = first; r <= last; ++r) memory.fill_row(r, host::Cell{kBlank, attr});
}

void ScreenDisplay::scroll_window() {
  if (top == bottom) {
    blank_rows(top, top);
  } else {
    memory.scroll_up(top, bottom, host::Cell{kBlank, attr});
  }
}

void ScreenDisplay::clear(std::optional<int> mode) {
  first_operation();
  hide_cursor();
  if (mode && *mode == 1) {
    video.touched();
    return;
  }
  // No mode blanks the window and the last row, 0 every row, and any other value but 1 the window
  // alone.
  if (!mode) {
    blank_rows(top, bottom);
    blank_rows(rows, rows);
  } else if (*mode == 0) {
    blank_rows(1, rows);
  } else {
    blank_rows(top, bottom);
  }
  row = top;
  column = 1;
  sync_cursor();
  video.touched();
}

void ScreenDisplay::restore() {
  if (has_palette()) video.load_palette();
  video.select_page(start_page_);
  show_cursor();
  video.flush();
}

}  // namespace pellix
