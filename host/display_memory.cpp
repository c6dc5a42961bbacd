#include "host/display_memory.h"

#include <algorithm>
#include <cstddef>

namespace pellix::host {

DisplayMemory::DisplayMemory(int columns, int rows) { reset(columns, rows); }

void DisplayMemory::reset(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  cells_.assign(static_cast<size_t>(columns) * rows, Cell{});
  row_table_.resize(rows);
  for (int r = 0; r < rows; ++r) row_table_[r] = cells_.data() + static_cast<size_t>(r) * columns;
  note_ = ScrollNote{0, 0, 0, true};  // everything may have changed
}

void DisplayMemory::fill_row(int r, Cell blank) { std::fill_n(row(r), columns_, blank); }

void DisplayMemory::scroll_up(int top, int bottom, Cell blank) {
  if (bottom > top) {
    std::rotate(row_table_.begin() + (top - 1), row_table_.begin() + top,
                row_table_.begin() + bottom);
  }
  fill_row(bottom, blank);
  if (!note_.mixed) {
    if (note_.count == 0) {
      note_ = ScrollNote{top, bottom, 1, false};
    } else if (note_.top == top && note_.bottom == bottom) {
      ++note_.count;
    } else {
      note_.mixed = true;
    }
  }
}

ScrollNote DisplayMemory::take_scroll_note() {
  ScrollNote n = note_;
  note_ = ScrollNote{};
  return n;
}

void DisplayMemory::copy_cells(std::vector<Cell>& out) const {
  out.resize(static_cast<size_t>(columns_) * rows_);
  for (int r = 0; r < rows_; ++r)
    std::copy_n(row_table_[r], columns_, out.begin() + static_cast<std::ptrdiff_t>(r) * columns_);
}

}  // namespace pellix::host
