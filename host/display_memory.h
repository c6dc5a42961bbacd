#pragma once
// The display memory: W x R cells, written directly by the text screen and by the
// teletype. Rows are reached through a row table so that scrolling a region moves
// row pointers instead of cells; a mirror of the display learns of such scrolls
// from the scroll note, so it can replay them cheaply. Lines that scroll in at
// the bottom of a region may be held back until the cells are next reached:
// every way to the cells stores them first, so what is read is always what the
// writes so far leave.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/cell.h"
#include "host/small_copy.h"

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
  Cell* row(int r) {
    reach_cells();
    return row_table_[r - 1];
  }
  const Cell* row(int r) const {
    settle();
    return row_table_[r - 1];
  }
  Cell& at(int r, int c) { return row(r)[c - 1]; }
  const Cell& at(int r, int c) const { return row(r)[c - 1]; }

  void fill_row(int r, Cell blank);
  // The `n` characters from `chars` into row r from column c, in attribute
  // `attr`; they stay within the row (c + n - 1 is at most W).
  void store_text(int r, int c, const char* chars, size_t n, uint8_t attr);
  // Rows top+1 to bottom move up by one; the bottom row is filled with `blank`.
  void scroll_up(int top, int bottom, Cell blank);
  // `text` (W characters at most) into the bottom row from column 1 in `attr`,
  // then scroll_up(top, bottom, blank): the record echo's line and its new line.
  // Where the bottom row is all `blank` (a scroll of the same region left it so)
  // the line is held back, and of lines that scroll by faster than the cells are
  // looked at, only those the region still shows are ever stored.
  void scroll_in_line(int top, int bottom, std::string_view text, uint8_t attr, Cell blank);
  // The next line of a hold under way, as scroll_in_line would take it; false, with
  // nothing done, where no hold under way takes it. In the header, for the record
  // echo gives its lines one after another (bench/run_bench.sh times the echo on
  // a terminal).
  bool hold_next_line(int top, int bottom, std::string_view text, uint8_t attr, Cell blank) {
    if (held_ == 0 || top != held_top_ || bottom != held_bottom_ || attr != held_attr_ ||
        !(blank == blank_) || text.size() > static_cast<size_t>(columns_)) {
      return false;
    }
    hold(text);
    // The hold's first line noted its region (or a mix); nothing takes the note
    // while a hold is under way, so this line only adds its scroll.
    if (!note_.mixed) ++note_.count;
    return true;
  }

  // What scrolled since the last look; the held lines are stored first.
  ScrollNote take_scroll_note();
  // Every cell, row after row, into `out` (resized to W x R).
  void copy_cells(std::vector<Cell>& out) const;

 private:
  // A way to the cells that may write them: the held lines are stored, and the
  // bottom row is no longer known to be blank.
  void reach_cells() {
    settle();
    blank_row_ = 0;
  }
  void settle() const {
    if (held_ != 0) store_held();
  }
  void store_held() const;
  void hold(std::string_view text) {
    const size_t slot = static_cast<size_t>(held_) & held_slot_mask_;
    copy_small(held_text_.data() + slot * columns_, text.data(), text.size());
    held_length_[slot] = static_cast<uint16_t>(text.size());
    ++held_;
  }
  void note_scroll(int top, int bottom) {
    if (note_.mixed) return;
    if (note_.count == 0) {
      note_ = ScrollNote{top, bottom, 1, false};
    } else if (note_.top == top && note_.bottom == bottom) {
      ++note_.count;
    } else {
      note_.mixed = true;
    }
  }
  void fill_cells(Cell* cells, Cell blank) const;
  void store_cells(Cell* cells, const char* chars, size_t n, uint8_t attr) const;

  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  mutable std::vector<Cell*> row_table_;
  ScrollNote note_;

  // The row known to be all `blank_` (0: none).
  int blank_row_ = 0;
  Cell blank_;
  // Lines held back, for the region from held_top_ to held_bottom_, held_ of them
  // in all since the cells were last reached: the last of them in a ring of rows
  // of W characters, at least rows_ rows and a power of two, the k-th line of the
  // hold (from 0) in slot k & held_slot_mask_.
  mutable long held_ = 0;
  int held_top_ = 0;
  int held_bottom_ = 0;
  uint8_t held_attr_ = 0;
  size_t held_slot_mask_ = 0;
  std::vector<char> held_text_;
  std::vector<uint16_t> held_length_;
};

}  // namespace pellix::host
