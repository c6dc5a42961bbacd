#include "textio/plain_line_scan.h"

#include <algorithm>

namespace pellix::plain_line {

namespace {

bool is_special(uint8_t c) { return c <= kSpace || c == kComma || c == kQuote; }

// The special bytes of a line in order, taken one at a time: a mask of 64 bytes
// at a time from its start, each made when the scan first reaches its bytes.
class SpecialBytes {
 public:
  SpecialBytes(std::string_view bytes, const uint64_t* first_block) : bytes_(bytes) {
    if (first_block != nullptr) {
      mask_ = *first_block;
    } else {
      load(0);
    }
  }

  // Where the next special byte stands; the size of the bytes where none is left.
  std::size_t take() {
    while (mask_ == 0) {
      if (base_ + kShortLine >= bytes_.size()) return bytes_.size();
      load(base_ + kShortLine);
    }
    const std::size_t at = base_ + static_cast<std::size_t>(std::countr_zero(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  // The mask of the block from `base`. Where the bytes end inside it, their end
  // is flagged too, so that take() gives it.
  void load(std::size_t base) {
    base_ = base;
    const std::size_t end = std::min(bytes_.size(), base + kShortLine);
    if constexpr (std::endian::native == std::endian::little) {
      if (end - base == kShortLine) {
        mask_ = short_line_specials(bytes_.data() + base);
        return;
      }
    }
    uint64_t mask = 0;
    std::size_t at = base;
    if constexpr (std::endian::native == std::endian::little) {
      for (; at + 16 <= end; at += 16) {
        mask |= uint64_t{special_bytes(bytes_.data() + at)} << (at - base);
      }
    }
    for (; at < end; ++at) {
      if (is_special(static_cast<uint8_t>(bytes_[at]))) mask |= uint64_t{1} << (at - base);
    }
    if (end - base < kShortLine) mask |= uint64_t{1} << (end - base);
    mask_ = mask;
  }

  std::string_view bytes_;
  std::size_t base_ = 0;
  uint64_t mask_ = 0;
};

}  // namespace

PlainLine scan_fields(std::string_view bytes, std::size_t count, const uint64_t* first_block,
                      std::string_view* fields) {
  const std::size_t size = bytes.size();
  const char* const b = bytes.data();
  const auto at_byte = [b](std::size_t at) { return static_cast<uint8_t>(b[at]); };
  constexpr PlainLine cut{PlainLine::cut_short, 0};
  SpecialBytes specials(bytes, first_block);
  std::size_t start = 0;
  std::size_t next = specials.take();  // the first special byte from `start` on
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = start;
    std::size_t end = size;  // where the field's separator stands
    bool quoted = false;
    if (next == at) {
      // The field starts with a special byte: blanks before it, or its quote.
      bool tab = false;
      while (next == at && at < size && (at_byte(at) == kSpace || at_byte(at) == kTab)) {
        tab |= at_byte(at) == kTab;
        ++at;
        next = specials.take();
      }
      if (at == size) return cut;
      quoted = next == at && at_byte(at) == kQuote;
      if (quoted) {
        // A double quote after a tab starts a value that only reading field by
        // field shapes.
        if (tab) return {};
        // Spaces and commas belong to the quoted text; anything else special
        // but its closing quote makes no plain line.
        next = specials.take();
        while (next < size && (at_byte(next) == kSpace || at_byte(next) == kComma)) {
          next = specials.take();
        }
        if (next == size) return cut;
        if (at_byte(next) != kQuote) return {};
        fields[i] = std::string_view(b + at + 1, next - at - 1);
        end = next + 1;
        next = specials.take();
        while (next == end && end < size && at_byte(end) == kSpace) {
          ++end;
          next = specials.take();
        }
        if (end == size) return cut;
        if (next != end) return {};  // a byte of its own after the closing quote
      }
    }
    if (!quoted) {
      // Spaces and double quotes belong to an unquoted value; its first other
      // special byte is its separator.
      while (next < size && (at_byte(next) == kSpace || at_byte(next) == kQuote)) {
        next = specials.take();
      }
      if (next == size) return cut;
      end = next;
      std::size_t last = end;
      while (last > at && at_byte(last - 1) == kSpace) --last;
      fields[i] = std::string_view(b + at, last - at);
    }
    if (i + 1 < count) {
      if (at_byte(end) != kComma) return {};
      start = end + 1;
      next = specials.take();
      continue;
    }
    if (at_byte(end) != kCarriageReturn) return {};
    if (end + 1 == size) return cut;
    if (at_byte(end + 1) != kLineFeed) return {};
    return {PlainLine::whole, end + 2};
  }
  return {};
}

}  // namespace pellix::plain_line
