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
  held_ = 0;
  const size_t slots = std::bit_ceil(static_cast<size_t>(rows));
  held_slot_mask_ = slots - 1;
  held_text_.assign(slots * columns, ' ');
  held_length_.assign(slots, 0);
  blank_row_ = 0;
}

void DisplayMemory::fill_row(int r, Cell blank) { fill_cells(row(r), blank); }

void DisplayMemory::fill_cells(Cell* cells, Cell blank) const {
  // Every scroll blanks a row: eight cells a store, or four.
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, attr) == 1);
#if defined(__SSE2__)
  // The last store overlaps the one before it.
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
  store_cells(row(r) + (c - 1), chars, n, attr);
}

void DisplayMemory::store_cells(Cell* cells, const char* chars, size_t n, uint8_t attr) const {
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen characters at a time, each byte paired with the attribute byte: the
  // cells of a line of the record echo in a few stores. The last sixteen overlap
  // the ones before them where n is no multiple of 16.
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
  reach_cells();
  if (bottom > top) {
    // The row table turns by one: the top row's cells become the bottom row's.
    Cell* const top_row = row_table_[top - 1];
    std::copy(row_table_.begin() + top, row_table_.begin() + bottom,
              row_table_.begin() + (top - 1));
    row_table_[bottom - 1] = top_row;
  }
  fill_cells(row_table_[bottom - 1], blank);
  note_scroll(top, bottom);
  blank_row_ = bottom;
  blank_ = blank;
}

// Where the bottom row is known blank, the line starts a hold or is the next line
// of the hold under way (as hold_next_line takes it: while a hold is under way no
// way to the cells has run, so the bottom row is still the blank one); otherwise
// it is stored at once.
void DisplayMemory::scroll_in_line(int top, int bottom, std::string_view text, uint8_t attr,
                                   Cell blank) {
  const bool holds = blank_row_ == bottom && blank_ == blank && top < bottom &&
                     text.size() <= static_cast<size_t>(columns_) &&
                     (held_ == 0 || (held_top_ == top && held_bottom_ == bottom && held_attr_ == attr));
  if (!holds) {
    store_text(bottom, 1, text.data(), text.size(), attr);
    scroll_up(top, bottom, blank);
    return;
  }
  held_top_ = top;
  held_bottom_ = bottom;
  held_attr_ = attr;
  hold(text);
  note_scroll(top, bottom);
}

// What the held lines leave, each stored on a blank bottom row and scrolled up by
// one: the region's rows up by as many (the row table turned), the lines the
// region still shows on the rows above its bottom, and the bottom row blank.
void DisplayMemory::store_held() const {
  const long count = held_;
  held_ = 0;
  const int height = held_bottom_ - held_top_ + 1;
  const auto first = row_table_.begin() + (held_top_ - 1);
  std::rotate(first, first + count % height, first + height);
  const long shown = std::min<long>(count, height - 1);
  for (long j = 1; j <= shown; ++j) {
    const size_t slot = static_cast<size_t>(count - j) & held_slot_mask_;
    Cell* const cells = row_table_[held_bottom_ - j - 1];
    fill_cells(cells, blank_);
    store_cells(cells, held_text_.data() + slot * columns_, held_length_[slot], held_attr_);
  }
  fill_cells(row_table_[held_bottom_ - 1], blank_);
}

ScrollNote DisplayMemory::take_scroll_note() {
  settle();
  ScrollNote n = note_;
  note_ = ScrollNote{};
  return n;
}

void DisplayMemory::copy_cells(std::vector<Cell>& out) const {
  settle();
  out.resize(static_cast<size_t>(columns_) * rows_);
  for (int r = 0; r < rows_; ++r)
    std::copy_n(row_table_[r], columns_, out.begin() + static_cast<std::ptrdiff_t>(r) * columns_);
}

}  // namespace pellix::host
