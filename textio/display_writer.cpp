#include "textio/display_writer.h"

#include <algorithm>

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

// A run of bytes of 32 and above, each stored as store() would: as much as the
// row holds in one go, the deferred wrap before the rest. True when it wrapped.
bool DisplayWriter::store_run(std::string_view run) {
  ScreenDisplay& d = display_;
  bool wrapped = false;
  while (!run.empty()) {
    if (d.column == d.width + 1) {
      d.line_feed();
      wrapped = true;
    }
    const size_t n = std::min(run.size(), static_cast<size_t>(d.width - d.column + 1));
    d.memory.store_text(d.row, d.column, run.data(), n, d.attr);
    d.column += static_cast<int>(n);
    run.remove_prefix(n);
  }
  return wrapped;
}

void DisplayWriter::write_line(std::string_view line) {
  ScreenDisplay& d = display_;
  const std::string_view text(line.data(), line.size() - 2);
  // The echo's usual line, the next of a hold under way at the window's foot, is
  // taken here (bench/run_bench.sh times the echo on a terminal); any other line
  // goes to write_any_line, whose scroll_in_line takes every case.
  if (d.scrolls_in_alone(text.size()) &&
      d.memory.hold_next_line(d.top, d.bottom, text, d.attr, host::Cell{kBlank, d.attr})) {
    d.video.touched();
    return;
  }
  write_any_line(text);
}

void DisplayWriter::write_any_line(std::string_view text) {
  ScreenDisplay& d = display_;
  d.first_operation();
  d.hide_cursor();
  // The display memory may hold a line that scrolls in back, as the echo's lines
  // scroll by faster than any frame shows them.
  if (d.scrolls_in(text.size())) {
    d.memory.scroll_in_line(d.top, d.bottom, text, d.attr, host::Cell{kBlank, d.attr});
    d.sync_cursor();
    d.video.touched();
    return;
  }
  store_run(text);
  display_char(13);
  d.video.touched();
}

void DisplayWriter::write_text(std::string_view text) {
  ScreenDisplay& d = display_;
  d.first_operation();
  d.hide_cursor();
  // Text that stays on the row is shown with the line end that ends the
  // statement: the display need not look at its clock for every piece of a line.
  bool moved = false;
  for (;;) {
    const size_t run = byte_scan::run_at_or_above(text, 32);
    if (run > 0) {
      moved |= store_run(text.substr(0, run));
      text.remove_prefix(run);
    }
    if (text.empty()) break;
    display_char(static_cast<uint8_t>(text.front()));
    text.remove_prefix(1);
    moved = true;
  }
  if (moved) d.video.touched();
}

}  // namespace pellix
