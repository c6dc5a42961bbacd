#pragma once
// The text screen: the system's display, a W x R grid of character cells written
// directly, with the cursor, the deferred wrap, the scrolling window, the colours
// and redirected standard output.
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/cell.h"
#include "host/console.h"
#include "host/video.h"

namespace pellix {

class TextScreen {
 public:
  // The start-up sequence: redirection decided, the mode read (kept or marked for
  // replacement), colours and window set, the cursor taken from the display.
  TextScreen(host::Video& video, host::Console& console);

  void clear(std::optional<int> mode = std::nullopt);
  void set_colours(std::optional<int> foreground, std::optional<int> background,
                   std::optional<int> border = std::nullopt);
  void place_cursor(std::optional<int> row, std::optional<int> column);
  void set_window();  // rows 1 to R
  void set_window(int top, int bottom);

  void write_char(uint8_t c);
  void write_text(std::string_view text) {
    // Redirected text without printer echo, most of what a large run writes, is
    // handled here; write_text_in_full does the display and the printer.
    if (redirected_ && !printer_echo_ && !text.empty()) {
      redirected_write(text);
      used_ = true;
      return;
    }
    write_text_in_full(text);
  }
  void new_line() { write_char(13); }

  // The cursor column (1 to W+1), or the redirected column while output is redirected.
  int current_column() const { return redirected_ ? redirected_column_ : column_; }
  int width() const { return width_; }

  // Printer echo: every byte written to the screen also goes to the standard
  // printer, a carriage return as CR LF; a failed printer write raises 57.
  void set_printer_echo(bool on) { printer_echo_ = on; }
  bool printer_echo() const { return printer_echo_; }

  // The fatal report's own output: a line end that moves the cursor to column 1
  // of the next row, or from the window's bottom row or the last row to column 1
  // of the window's bottom row, without scrolling; and text through direct
  // console output from the cursor.
  void report_line_end();
  void report_text(std::string_view text);

  void hand_over();
  void take_back();
  // What the end of the program leaves on the display.
  void finish();

  // The screen state, for the rest of the system and for tests.
  host::CursorPos cursor() const { return {row_, column_}; }
  int rows() const { return rows_; }
  int window_top() const { return top_; }
  int window_bottom() const { return bottom_; }
  uint8_t text_attribute() const { return attr_; }
  bool redirected() const { return redirected_; }

 private:
  // Both run at every write to the display: what they do after the first time is
  // checked here, the rest is out of line.
  void first_operation() {
    used_ = true;
    if (!started_) start_display();
  }
  void hide_cursor() {
    if (cursor_shown_) hide_shown_cursor();
  }
  void start_display();
  void hide_shown_cursor();
  void sync_cursor();
  void display_char(uint8_t c);
  void store(uint8_t c);
  void line_feed();
  void scroll_window();
  void blank_rows(int first, int last);
  void write_text_in_full(std::string_view text);
  void redirected_write(std::string_view bytes);
  void echo(std::string_view bytes);
  bool is_window_row(int row) const { return row >= top_ && row <= bottom_; }

  host::Video& video_;
  host::Console& console_;
  host::DisplayMemory& memory_;

  int width_ = 80;
  int rows_ = 25;
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = 24;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  uint8_t attr_ = 0x07;  // text and fill attribute: always equal
  bool redirected_ = false;
  bool printer_echo_ = false;
  uint8_t redirected_column_ = 1;

  host::Adapter adapter_;
  host::CursorShape start_shape_;
  int start_page_ = 0;
  std::optional<int> replacement_columns_;
  bool scroll_pending_ = false;
  bool started_ = false;  // the first screen operation has run
  bool used_ = false;     // any screen operation has run
  bool cursor_shown_ = true;
};

}  // namespace pellix
