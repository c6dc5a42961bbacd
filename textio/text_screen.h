#pragma once
// The text screen: the system's display, a W x R grid of character cells written
// directly, with the cursor, the deferred wrap, the scrolling window, the colours
// and redirected standard output. Whether its writes go to the display or to
// standard output is decided once, at start; printer echo is switched around
// either while the run goes on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "host/cell.h"
#include "host/console.h"
#include "host/video.h"
#include "textio/printer_echo.h"
#include "textio/screen_display.h"
#include "textio/screen_writer.h"

namespace pellix {

class TextScreen {
 public:
  // The start-up sequence: redirection decided, the mode read (kept or marked for
  // replacement), colours and window set, the cursor taken from the display.
  TextScreen(host::Video& video, host::Console& console);
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  void clear(std::optional<int> mode = std::nullopt);
  void set_colours(std::optional<int> foreground, std::optional<int> background,
                   std::optional<int> border = std::nullopt);
  void place_cursor(std::optional<int> row, std::optional<int> column);
  void set_window();  // rows 1 to R
  void set_window(int top, int bottom);

  void write_char(uint8_t c) {
    used_ = true;
    writer_->write_char(c);
  }
  void write_text(std::string_view text) {
    if (text.empty()) return;
    used_ = true;
    writer_->write_text(text);
  }
  void new_line() { write_char(13); }
  // A text of bytes 32 and above only, then a new line, given as the text
  // followed by CR LF.
  void write_line(std::string_view line) {
    used_ = true;
    writer_->write_line(line);
  }

  // The cursor column (1 to W+1), or the redirected column while output is redirected.
  int current_column() const { return writer_->column(); }
  int width() const { return display_.width; }

  // Printer echo: every byte written to the screen also goes to the standard
  // printer, a carriage return as CR LF; a failed printer write raises 57.
  void set_printer_echo(bool on);
  bool printer_echo() const { return writer_ == &echo_; }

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
  host::CursorPos cursor() const { return {display_.row, display_.column}; }
  int rows() const { return display_.rows; }
  int window_top() const { return display_.top; }
  int window_bottom() const { return display_.bottom; }
  uint8_t text_attribute() const { return display_.attr; }
  bool redirected() const { return redirected_; }

 private:
  host::Console& console_;
  const bool redirected_;
  ScreenDisplay display_;
  // The display writer or the redirected writer, and printer echo around it;
  // `writer_` is the one writes go to.
  std::unique_ptr<ScreenWriter> base_;
  PrinterEcho echo_;
  ScreenWriter* writer_;

  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  bool used_ = false;  // any screen operation has run
};

}  // namespace pellix
