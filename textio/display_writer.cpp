/*
 * Puts characters into the screen's cells and carries out control codes, moving the cursor held in
 * the shared ScreenDisplay. write_text copies a piece that fits the row directly; otherwise it
 * goes through display_char one byte at a time, as write_char does. Both entry points hide the
 * cursor before any cell changes.
 */
#include "textio/display_writer.h"

#include "textio/byte_scan.h"

namespace pellix {

namespace {

constexpr uint8_t kBlank = ' ';

}  // namespace

void DisplayWriter::store(uint8_t c) {
  ScreenDisplay& d = display_;
  // A full row leaves the column at width + 1, and only the next stored character moves to a new
  // line, so filling the last cell does not scroll by itself.
  if (d.column == d.width + 1) d.line_feed();
  d.memory.at(d.row, d.column) = host::Cell{c, d.attr};
  ++d.column;
}

void DisplayWriter::display_char(uint8_t c) {
  ScreenDisplay& d = display_;
  switch (c) {
    case 7:
      console_.direct_output(7);
      break;
    case 9:
      // At least one blank is stored: column 1 goes to 9, and column 9 goes to 17.
      do store(kBlank);
      while ((d.column - 1) % 8 != 0);
      break;
    case 10:
    case 13:
      d.line_feed();
      break;
    case 11:
      d.row = d.top;
      d.column = 1;
      break;
    case 12:
      d.clear(std::nullopt);
      return;
    case 28:
      if (d.column < d.width) {
        ++d.column;
      } else if (d.is_window_row(d.row) && d.row != d.bottom) {
        ++d.row;
        d.column = 1;
      } else {
        d.column = d.width;
      }
      break;
    case 29:
      if (d.column > d.width) {
        d.column = d.width;
      } else if (d.column > 1) {
        --d.column;
      } else if (d.is_window_row(d.row) && d.row != d.top) {
        --d.row;
        d.column = d.width;
      }
      break;
    case 30:
      if (d.is_window_row(d.row) && d.row != d.top) --d.row;
      break;
    case 31:
      if (d.is_window_row(d.row) && d.row != d.bottom) ++d.row;
      break;
    default:
      store(c);
      return;
  }
  d.sync_cursor();
}

void DisplayWriter::write_char(uint8_t c) {
  display_.first_operation();
  display_.hide_cursor();
  display_char(c);
  display_.video.touched();
}

void DisplayWriter::write_text(std::string_view text) {
  ScreenDisplay& d = display_;
  d.first_operation();
  d.hide_cursor();
  // At width 80 and column 78, three characters still fit, and they leave the column at 81 with
  // the wrap pending.
  const bool plain = d.column <= d.width &&
                     text.size() <= static_cast<size_t>(d.width - d.column + 1) &&
                     !byte_scan::has_byte_below(text, 32);
  if (plain) {
    // Shown with the line end that ends the statement: the display need not look
    // at its clock for every piece of a line.
    host::Cell* cell = d.memory.row(d.row) + (d.column - 1);
    const uint8_t attr = d.attr;
    for (char ch : text) *cell++ = host::Cell{static_cast<uint8_t>(ch), attr};
    d.column += static_cast<int>(text.size());
    return;
  }
  for (char ch : text) display_char(static_cast<uint8_t>(ch));
  d.video.touched();
}

}  // namespace pellix
