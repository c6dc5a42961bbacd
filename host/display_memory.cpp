#include "host/display_memory.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
  // Eight cells a store, the last store overlapping the one before it.
  if (columns_ >= 8) {
    const __m128i eight = _mm_set1_epi16(static_cast<short>(blank.ch | blank.attr << 8));
    for (int c = 0; c + 8 < columns_; c += 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + c), eight);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + columns_ - 8), eight);
    return;
  }
#endif
  const uint16_t one = static_cast<uint16_t>(blank.ch | blank.attr << 8);
  const uint64_t four = UINT64_C(0x0001000100010001) * one;
  const int words = std::endian::native == std::endian::little ? columns_ / 4 : 0;
  for (int w = 0; w < words; ++w) std::memcpy(static_cast<void*>(cells + 4 * w), &four, 8);
  std::fill(cells + 4 * words, cells + columns_, blank);
}

void DisplayMemory::store_text(int r, int c, const char* chars, size_t n, uint8_t attr) {
  Cell* cells = row(r) + (c - 1);
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen characters at a time, each byte paired with the attribute byte: the
  // cells of a line of the record echo in a few stores.
  // The last sixteen overlap the ones before them where n is no multiple of 16.
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  auto store16 = [&](size_t at) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + at), _mm_unpacklo_epi8(text, attrs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + at + 8), _mm_unpackhi_epi8(text, attrs));
  };
  if (n >= 16) {
    for (; i + 16 < n; i += 16) store16(i);
    store16(n - 16);
    return;
  }
#endif
  for (; i < n; ++i) cells[i] = Cell{static_cast<uint8_t>(chars[i]), attr};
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
