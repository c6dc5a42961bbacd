#include "textio/text_screen.h"

#include <algorithm>
#include <cstring>

#include "textio/failure.h"

namespace pellix {

using host::Adapter;

namespace {

constexpr uint8_t kBlank = ' ';

bool has_palette(Adapter a) { return a == Adapter::ega || a == Adapter::vga; }

// Whether a reported mode is one the system keeps as it stands.
bool mode_kept(const host::VideoMode& m, Adapter a, int rows) {
  if (!m.text) return false;
  if (rows == 25) return m.columns == 40 || m.columns == 80;
  if (m.columns != 80) return false;
  return (rows == 43 && has_palette(a)) || (rows == 50 && a == Adapter::vga);
}

[[noreturn]] void out_of_range() { raise(code::illegal_function_call); }

// Whether any byte of `bytes` lies below `least` (at most 128). Texts are mostly
// plain, so this is asked a word of eight bytes at a time, the last word
// overlapping the one before it.
bool has_byte_below(std::string_view bytes, uint8_t least) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  const auto below_in_word = [&](size_t at) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return ((word - kOnes * least) & ~word & kHighBits) != 0;
  };
  const size_t size = bytes.size();
  if (size < 8) {
    for (const char ch : bytes) {
      if (static_cast<uint8_t>(ch) < least) return true;
    }
    return false;
  }
  for (size_t at = 0; at + 8 < size; at += 8) {
    if (below_in_word(at)) return true;
  }
  return below_in_word(size - 8);
}

}  // namespace

TextScreen::TextScreen(host::Video& video, host::Console& console)
    : video_(video), console_(console), memory_(video.memory()), adapter_(video.adapter()) {
  redirected_ = !console_.stdout_is_console();

  const host::VideoMode m = video_.mode();
  const int reported_rows = has_palette(adapter_) ? m.rows : 25;
  if (mode_kept(m, adapter_, reported_rows)) {
    width_ = m.columns;
    rows_ = reported_rows;
  } else {
    width_ = m.columns == 40 ? 40 : 80;
    rows_ = 25;
    replacement_columns_ = width_;
  }
  start_page_ = video_.active_page();

  top_ = 1;
  bottom_ = rows_ - 1;

  const host::CursorPos at = video_.cursor();
  row_ = std::clamp(at.row, 1, rows_);
  column_ = std::clamp(at.column, 1, width_);
  if (row_ == rows_) {
    row_ = rows_ - 1;
    scroll_pending_ = true;
  }
  start_shape_ = video_.cursor_shape();
}

void TextScreen::start_display() {
  started_ = true;
  if (replacement_columns_) {
    video_.set_text_mode(*replacement_columns_);
    row_ = 1;
    column_ = 1;
  }
  if (scroll_pending_) scroll_window();
  if (has_palette(adapter_)) video_.load_palette();
}

void TextScreen::hide_shown_cursor() {
  video_.hide_cursor();
  cursor_shown_ = false;
}

void TextScreen::sync_cursor() { video_.set_cursor({row_, std::min(column_, width_)}); }

void TextScreen::blank_rows(int first, int last) {
  for (int r = first; r <= last; ++r) memory_.fill_row(r, host::Cell{kBlank, attr_});
}

void TextScreen::scroll_window() {
  if (top_ == bottom_) {
    blank_rows(top_, top_);
  } else {
    memory_.scroll_up(top_, bottom_, host::Cell{kBlank, attr_});
  }
}

void TextScreen::clear(std::optional<int> mode) {
  if (mode && (*mode < 0 || *mode > 2)) out_of_range();
  first_operation();
  hide_cursor();
  if (mode && *mode == 1) {
    video_.touched();
    return;
  }
  if (!mode) {
    blank_rows(top_, bottom_);
    blank_rows(rows_, rows_);
  } else if (*mode == 0) {
    blank_rows(1, rows_);
  } else {
    blank_rows(top_, bottom_);
  }
  row_ = top_;
  column_ = 1;
  sync_cursor();
  video_.touched();
}

void TextScreen::set_colours(std::optional<int> foreground, std::optional<int> background,
                             std::optional<int> border) {
  if (!foreground && !background && !border) out_of_range();
  if (foreground && (*foreground < 0 || *foreground > 31)) out_of_range();
  if (background && (*background < 0 || *background > 15)) out_of_range();
  if (border && (*border < 0 || *border > 15)) out_of_range();
  first_operation();
  if (foreground) foreground_ = *foreground;
  if (background) background_ = *background;
  attr_ = static_cast<uint8_t>((background_ & 7) * 16 + (foreground_ & 15) +
                               (foreground_ >= 16 ? 128 : 0));
  if (adapter_ == Adapter::cga) {
    if (border) border_ = *border;
    video_.set_border(static_cast<uint8_t>(border_ | ((background_ & 8) << 1)));
  }
}

void TextScreen::place_cursor(std::optional<int> row, std::optional<int> column) {
  if (row && !(*row >= 1 && (is_window_row(*row) || *row == rows_))) out_of_range();
  if (column && (*column < 1 || *column > width_)) out_of_range();
  first_operation();
  hide_cursor();
  if (row) row_ = *row;
  if (column) column_ = *column;
  sync_cursor();
  video_.touched();
}

void TextScreen::set_window() {
  if (redirected_) return;
  set_window(1, rows_);
}

void TextScreen::set_window(int top, int bottom) {
  if (redirected_) return;
  if (top < 1 || top > bottom || bottom > rows_) out_of_range();
  first_operation();
  hide_cursor();
  top_ = top;
  bottom_ = bottom;
  row_ = top_;
  column_ = 1;
  sync_cursor();
  video_.touched();
}

void TextScreen::line_feed() {
  column_ = 1;
  if (row_ == rows_) row_ = bottom_;
  if (row_ == bottom_) {
    scroll_window();
  } else {
    ++row_;
  }
}

void TextScreen::store(uint8_t c) {
  if (column_ == width_ + 1) line_feed();
  memory_.at(row_, column_) = host::Cell{c, attr_};
  ++column_;
}

void TextScreen::display_char(uint8_t c) {
  switch (c) {
    case 7:
      console_.direct_output(7);
      break;
    case 9:
      do store(kBlank);
      while ((column_ - 1) % 8 != 0);
      break;
    case 10:
    case 13:
      line_feed();
      break;
    case 11:
      row_ = top_;
      column_ = 1;
      break;
    case 12:
      clear();
      return;
    case 28:
      if (column_ < width_) {
        ++column_;
      } else if (is_window_row(row_) && row_ != bottom_) {
        ++row_;
        column_ = 1;
      } else {
        column_ = width_;
      }
      break;
    case 29:
      if (column_ > width_) {
        column_ = width_;
      } else if (column_ > 1) {
        --column_;
      } else if (is_window_row(row_) && row_ != top_) {
        --row_;
        column_ = width_;
      }
      break;
    case 30:
      if (is_window_row(row_) && row_ != top_) --row_;
      break;
    case 31:
      if (is_window_row(row_) && row_ != bottom_) ++row_;
      break;
    default:
      store(c);
      return;
  }
  sync_cursor();
}

void TextScreen::write_char(uint8_t c) {
  const char byte = static_cast<char>(c);
  if (redirected_) {
    redirected_write(std::string_view(&byte, 1));
    used_ = true;
  } else {
    first_operation();
    hide_cursor();
    display_char(c);
    video_.touched();
  }
  if (printer_echo_) echo(std::string_view(&byte, 1));
}

void TextScreen::echo(std::string_view bytes) {
  for (const char ch : bytes) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (!console_.print(c) || (c == 13 && !console_.print(10))) raise(code::device_io_error);
  }
}

void TextScreen::report_line_end() {
  used_ = true;
  if (redirected_) {
    console_.direct_output(13);
    console_.direct_output(10);
    return;
  }
  first_operation();
  if (row_ == bottom_ || row_ == rows_) {
    row_ = bottom_;
  } else if (row_ < rows_) {
    ++row_;
  }
  column_ = 1;
  sync_cursor();
}

void TextScreen::report_text(std::string_view text) {
  used_ = true;
  if (!redirected_) {
    first_operation();
    sync_cursor();
  }
  for (const char ch : text) console_.direct_output(static_cast<uint8_t>(ch));
  if (redirected_) return;
  // The teletype moved the display's cursor; the text screen follows it.
  const host::CursorPos at = video_.cursor();
  row_ = std::clamp(at.row, 1, rows_);
  column_ = std::clamp(at.column, 1, width_);
}

void TextScreen::write_text_in_full(std::string_view text) {
  if (text.empty()) return;
  if (printer_echo_) {
    // The screen first, then the printer, byte by byte.
    for (const char ch : text) write_char(static_cast<uint8_t>(ch));
    return;
  }
  first_operation();
  hide_cursor();
  const bool plain = column_ <= width_ &&
                     text.size() <= static_cast<size_t>(width_ - column_ + 1) &&
                     !has_byte_below(text, 32);
  if (plain) {
    // Shown with the line end that ends the statement: the display need not look
    // at its clock for every piece of a line.
    host::Cell* cell = memory_.row(row_) + (column_ - 1);
    const uint8_t attr = attr_;
    for (char ch : text) *cell++ = host::Cell{static_cast<uint8_t>(ch), attr};
    column_ += static_cast<int>(text.size());
    return;
  }
  for (char ch : text) display_char(static_cast<uint8_t>(ch));
  video_.touched();
}

void TextScreen::redirected_write(std::string_view bytes) {
  // Bytes go out unchanged, except that 10 and 13 each become CR LF; a text
  // without bytes below 14 only moves the column on.
  if (!has_byte_below(bytes, 14)) {
    redirected_column_ = static_cast<uint8_t>(redirected_column_ + bytes.size());
    console_.write_stdout(bytes.data(), bytes.size());
    return;
  }
  // The column is counted in a local: stores through the bytes could alias it.
  uint8_t column = redirected_column_;
  size_t from = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(bytes[i]);
    if (c >= 14) {
      ++column;
      continue;
    }
    if (c == 10 || c == 13) {
      if (i > from) console_.write_stdout(bytes.data() + from, i - from);
      console_.write_stdout("\r\n", 2);
      from = i + 1;
    }
    if (c >= 10) {
      column = 1;
    } else if (c != 9) {
      ++column;
    }
  }
  redirected_column_ = column;
  if (bytes.size() > from) console_.write_stdout(bytes.data() + from, bytes.size() - from);
}

void TextScreen::hand_over() {
  used_ = true;
  sync_cursor();
  video_.show_cursor(start_shape_);
  cursor_shown_ = true;
  video_.flush();
}

void TextScreen::take_back() {
  used_ = true;
  const host::CursorPos at = video_.cursor();
  row_ = std::clamp(at.row, 1, rows_);
  column_ = std::clamp(at.column, 1, width_);
  video_.hide_cursor();
  cursor_shown_ = false;
  if (row_ > bottom_) new_line();
  sync_cursor();
  video_.touched();
}

void TextScreen::finish() {
  if (!used_) return;
  if (has_palette(adapter_)) video_.load_palette();
  video_.select_page(start_page_);
  sync_cursor();
  video_.show_cursor(start_shape_);
  cursor_shown_ = true;
  video_.flush();
}

}  // namespace pellix
