#pragma once
// The display memory: W x R cells, written directly by the text screen and by the
// teletype. Rows are reached through a row table so that scrolling a region moves
// row pointers instead of cells; a mirror of the display learns of such scrolls
// from the scroll note, so it can replay them cheaply.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/cell.h"

namespace pellix::host {

// What scrolled since the mirror last looked: one region moved up `count` rows.
// `mixed` means more than one region scrolled, and nothing can be replayed.
struct ScrollNote {
  int top = 0;
  int bottom = 0;
  int count = 0;
  bool mixed = false;
};

class DisplayMemory {
 public:
  DisplayMemory(int columns, int rows);

  // New dimensions; every cell becomes a space in attribute 0x07.
  void reset(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Row r (1 to R) as W consecutive cells.
  Cell* row(int r) { return row_table_[r - 1]; }
  const Cell* row(int r) const { return row_table_[r - 1]; }
  Cell& at(int r, int c) { return row_table_[r - 1][c - 1]; }
  const Cell& at(int r, int c) const { return row_table_[r - 1][c - 1]; }

  void fill_row(int r, Cell blank);
  // The `n` characters from `chars` into row r from column c, in attribute
  // `attr`; they stay within the row (c + n - 1 is at most W).
  void store_text(int r, int c, const char* chars, size_t n, uint8_t attr);
  // Rows top+1 to bottom move up by one; the bottom row is filled with `blank`.
  void scroll_up(int top, int bottom, Cell blank);

  ScrollNote take_scroll_note();
  // Every cell, row after row, into `out` (resized to W x R).
  void copy_cells(std::vector<Cell>& out) const;

 private:
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  std::vector<Cell*> row_table_;
  ScrollNote note_;
};

}  // namespace pellix::host
