/*
 * Keeps the display's state in members and counts calls for inspection, while teletype output
 * passes through the shared host routine into the same memory and cursor.
 */
#include "host/sim/sim_video.h"

#include <string>

#include "host/teletype.h"

namespace pellix::sim {

SimVideo::SimVideo() : memory_(80, 25) {}

void SimVideo::configure(host::Adapter adapter, host::VideoMode mode, int page) {
  adapter_ = adapter;
  mode_ = mode;
  page_ = page;
  // Other adapters get 25 rows of memory whatever mode.rows says, though mode_ keeps the value
  // given.
  const bool rows_reported = adapter == host::Adapter::ega || adapter == host::Adapter::vga;
  memory_.reset(mode.columns, rows_reported ? mode.rows : 25);
}

void SimVideo::set_text_mode(int columns) {
  mode_sets.push_back(columns);
  mode_ = host::VideoMode{static_cast<uint8_t>(columns == 40 ? 1 : 3), true, columns, 25};
  memory_.reset(columns, 25);
  cursor_ = {1, 1};
}

void SimVideo::select_page(int page) {
  page_selects.push_back(page);
  page_ = page;
}

void SimVideo::show_cursor(host::CursorShape shape) {
  shape_ = shape;
  visible_ = true;
}

void SimVideo::hide_cursor() {
  ++hides;
  visible_ = false;
}

void SimVideo::teletype(uint8_t byte) {
  if (host::teletype_write(memory_, cursor_, byte)) ++bells;
}

std::string SimVideo::row_text(int row) const {
  std::string s;
  // Rows and columns count from 1; attributes are dropped and trailing blanks kept.
  for (int c = 1; c <= memory_.columns(); ++c) s += static_cast<char>(memory_.at(row, c).ch);
  return s;
}

}  // namespace pellix::sim
