#include "textio/text_screen.h"

#include "textio/display_writer.h"
#include "textio/failure.h"
#include "textio/redirected_writer.h"

namespace pellix {

namespace {

[[noreturn]] void out_of_range() { raise(code::illegal_function_call); }

std::unique_ptr<ScreenWriter> writer_for(bool redirected, ScreenDisplay& display,
                                         host::Console& console) {
  if (redirected) return std::make_unique<RedirectedWriter>(console);
  return std::make_unique<DisplayWriter>(display, console);
}

}  // namespace

// Members are built in the order the class declares them: the writer needs redirected_ and
// display_, and echo_ wraps the finished writer.
TextScreen::TextScreen(host::Video& video, host::Console& console)
    : console_(console),
      redirected_(!console.stdout_is_console()),
      display_(video),
      base_(writer_for(redirected_, display_, console)),
      echo_(*base_, console),
      writer_(base_.get()) {}

void TextScreen::set_printer_echo(bool on) {
  writer_ = on ? static_cast<ScreenWriter*>(&echo_) : base_.get();
}

void TextScreen::clear(std::optional<int> mode) {
  if (mode && (*mode < 0 || *mode > 2)) out_of_range();
  used_ = true;
  display_.clear(mode);
}

void TextScreen::set_colours(std::optional<int> foreground, std::optional<int> background,
                             std::optional<int> border) {
  if (!foreground && !background && !border) out_of_range();
  if (foreground && (*foreground < 0 || *foreground > 31)) out_of_range();
  if (background && (*background < 0 || *background > 15)) out_of_range();
  if (border && (*border < 0 || *border > 15)) out_of_range();
  used_ = true;
  display_.first_operation();
  if (foreground) foreground_ = *foreground;
  if (background) background_ = *background;
  // Foreground 20 on background 9 gives (9 & 7) * 16 + 4 + 128 = 148; the background's 8 has no
  // place in the attribute.
  display_.attr = static_cast<uint8_t>((background_ & 7) * 16 + (foreground_ & 15) +
                                       (foreground_ >= 16 ? 128 : 0));
  if (display_.adapter == host::Adapter::cga) {
    if (border) border_ = *border;
    // The background's 8 becomes 16 here, so border 2 with background 9 sends 18.
    display_.video.set_border(static_cast<uint8_t>(border_ | ((background_ & 8) << 1)));
  }
}

void TextScreen::place_cursor(std::optional<int> row, std::optional<int> column) {
  // The last row is allowed even outside the window: with window rows 5 to 10 of 25, row 25 passes
  // but 4 and 11 are refused.
  if (row && !(*row >= 1 && (display_.is_window_row(*row) || *row == display_.rows))) {
    out_of_range();
  }
  if (column && (*column < 1 || *column > display_.width)) out_of_range();
  used_ = true;
  display_.first_operation();
  display_.hide_cursor();
  if (row) display_.row = *row;
  if (column) display_.column = *column;
  display_.sync_cursor();
  display_.video.touched();
}

void TextScreen::set_window() {
  if (redirected_) return;
  set_window(1, display_.rows);
}

void TextScreen::set_window(int top, int bottom) {
  // Stands before the range check, so a bad range raises nothing while output is redirected.
  if (redirected_) return;
  if (top < 1 || top > bottom || bottom > display_.rows) out_of_range();
  used_ = true;
  display_.first_operation();
  display_.hide_cursor();
  display_.top = top;
  display_.bottom = bottom;
  display_.row = top;
  display_.column = 1;
  display_.sync_cursor();
  display_.video.touched();
}

void TextScreen::report_line_end() {
  used_ = true;
  if (redirected_) {
    console_.direct_output(13);
    console_.direct_output(10);
    return;
  }
  ScreenDisplay& d = display_;
  d.first_operation();
  // With window rows 1 to 24 of 25, row 10 moves to 11, while 24 and 25 both end at 24.
  if (d.row == d.bottom || d.row == d.rows) {
    d.row = d.bottom;
  } else if (d.row < d.rows) {
    ++d.row;
  }
  d.column = 1;
  d.sync_cursor();
}

void TextScreen::report_text(std::string_view text) {
  used_ = true;
  if (!redirected_) {
    display_.first_operation();
    // Direct console output starts at the display's own cursor, which must first stand where the
    // screen's does.
    display_.sync_cursor();
  }
  for (const char ch : text) console_.direct_output(static_cast<uint8_t>(ch));
  // The teletype moved the display's cursor; the text screen follows it.
  if (!redirected_) display_.adopt_cursor();
}

void TextScreen::hand_over() {
  used_ = true;
  display_.show_cursor();
  display_.video.flush();
  display_.lend_display();
}

void TextScreen::take_back() {
  used_ = true;
  display_.adopt_cursor();
  display_.hide_cursor_again();
  // The new line goes through writer_, so with printer echo on it reaches the printer too.
  if (display_.row > display_.bottom) new_line();
  display_.sync_cursor();
  display_.video.touched();
}

void TextScreen::finish() {
  if (used_) display_.restore();
}

}  // namespace pellix
