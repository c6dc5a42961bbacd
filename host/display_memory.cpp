/*
 * Holds the grid in one block of cells and reaches it through a table of row pointers, so that a
 * scroll turns pointers and blanks one row. After a scroll the block is no longer in display
 * order, so rows are read through the table. Scrolls also gather in a note, which taking it
 * clears.
 */
#include "host/display_memory.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

void DisplayMemory::fill_row(int r, Cell blank) {
  // Every scroll blanks a row: four cells are stored at a time.
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, attr) == 1);
  Cell* const cells = row(r);
  const uint16_t one = static_cast<uint16_t>(blank.ch | blank.attr << 8);
  // A space in attribute 0x07 gives 0x0720, repeated here in all four 16-bit lanes. The character
  // is the low byte, which comes first in memory only on a little-endian machine; elsewhere the
  // fill below stores the whole row.
  const uint64_t four = UINT64_C(0x0001000100010001) * one;
  const int words = std::endian::native == std::endian::little ? columns_ / 4 : 0;
  for (int w = 0; w < words; ++w) std::memcpy(static_cast<void*>(cells + 4 * w), &four, 8);
  std::fill(cells + 4 * words, cells + columns_, blank);
}

void DisplayMemory::scroll_up(int top, int bottom, Cell blank) {
  if (bottom > top) {
    // The row table turns by one: the top row's cells become the bottom row's.
    Cell* const top_row = row_table_[top - 1];
    std::copy(row_table_.begin() + top, row_table_.begin() + bottom,
              row_table_.begin() + (top - 1));
    row_table_[bottom - 1] = top_row;
  }
  fill_row(bottom, blank);
  if (!note_.mixed) {
    // A count of 0 marks a note without scrolls; a mixed note stays mixed until it is taken.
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
