#pragma once
// The plain-line scan: the fields of a plain line, found among the bytes of a
// read buffer sixteen at a time. A plain line is fields joined by commas, with a
// carriage return and line feed after the last; each field is either unquoted
// (spaces and tabs before it, then bytes of 32 and above but the comma, the
// first of them not a double quote, and spaces after it) or quoted (spaces
// before it, a double quote, bytes of 32 and above but the double quote, a
// double quote, and spaces after it). Its value, as reading field by field
// gives it, is then the field's bytes less what stands around them, every byte
// of it 32 or above, so that the echo can take it as it stands.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/byte_scan.h"

namespace pellix::plain_line {

inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kLineFeed = 10;
inline constexpr uint8_t kCarriageReturn = 13;
inline constexpr uint8_t kSpace = 32;
inline constexpr uint8_t kQuote = 34;
inline constexpr uint8_t kComma = 44;

// The bytes the scan of a short line looks at. Where a buffer holds fewer, a
// reader that can read on behind them does so first, for the usual line to take
// that scan.
inline constexpr std::size_t kShortLine = 64;

// What a scan found: a line whole in the bytes, with its length (its carriage
// return and line feed counted); a line that the bytes' end cuts short, plain as
// far as it goes; or no plain line.
struct PlainLine {
  enum Kind { whole, cut_short, not_plain } kind = not_plain;
  std::size_t length = 0;
};

// The bytes that a plain line holds only where a field ends (a comma, the
// carriage return and line feed), around a field's value (the space and the tab,
// which a value may hold too, and the double quote) or nowhere (the rest below
// 32), among the 16 bytes from `at`: a bit each, the first byte's lowest.
inline uint32_t special_bytes(const char* at) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(kSpace)), bytes);
  const __m128i comma = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kComma));
  const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kQuote));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(comma, quote))));
#else
  auto flags = [](uint64_t word) {
    const uint64_t flagged = byte_scan::exactly_below(word, kSpace + 1) |
                             byte_scan::exactly_equal(word, kComma) |
                             byte_scan::exactly_equal(word, kQuote);
    return byte_scan::gathered_flags(flagged);
  };
  return flags(byte_scan::word_at(at)) | flags(byte_scan::word_at(at + 8)) << 8;
#endif
}

// The special bytes of the first kShortLine bytes from `at`.
inline uint64_t short_line_specials(const char* at) {
  uint64_t specials = 0;
  for (std::size_t k = 0; k < kShortLine; k += 16) {
    specials |= uint64_t{special_bytes(at + k)} << k;
  }
  return specials;
}

// The spaces and the tabs among the first kShortLine bytes from `at`, a bit each.
struct Blanks {
  uint64_t spaces = 0;
  uint64_t tabs = 0;
};

inline Blanks short_line_blanks(const char* at) {
  Blanks blanks;
  for (std::size_t k = 0; k < kShortLine; k += 16) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k));
    const auto space = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kSpace)));
    const auto tab = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kTab)));
    blanks.spaces |= uint64_t{static_cast<uint32_t>(space)} << k;
    blanks.tabs |= uint64_t{static_cast<uint32_t>(tab)} << k;
#else
    for (std::size_t w = k; w < k + 16; w += 8) {
      const uint64_t word = byte_scan::word_at(at + w);
      blanks.spaces |= uint64_t{byte_scan::gathered_flags(byte_scan::exactly_equal(word, kSpace))} << w;
      blanks.tabs |= uint64_t{byte_scan::gathered_flags(byte_scan::exactly_equal(word, kTab))} << w;
    }
#endif
  }
  return blanks;
}

// The bits from `first` to before `last` (at most 63) of a mask.
inline uint64_t bits_between(std::size_t first, std::size_t last) {
  return ((uint64_t{1} << last) - 1) & ~((uint64_t{1} << first) - 1);
}

// Whether the byte at `end` (below `looked`) of the first `looked` bytes from `b`
// ends field `i` of `count`: a comma, or after the last field the carriage
// return and line feed.
template <std::size_t count>
bool ends_field(const char* b, std::size_t looked, std::size_t i, std::size_t end) {
  if (i + 1 < count) return static_cast<uint8_t>(b[end]) == kComma;
  return static_cast<uint8_t>(b[end]) == kCarriageReturn && end + 1 < looked &&
         static_cast<uint8_t>(b[end + 1]) == kLineFeed;
}

// The usual plain line, within the first kShortLine bytes of `bytes`, which holds
// as many at least, unquoted and without a space or a tab: where each of its
// `count` fields ends into `ends`, judged from the special bytes of those bytes.
// The first `count` of them taken in turn and judged together rather than one by
// one (bench/run_bench.sh counts the instructions a record takes). not_plain
// where they are not the fields' ends, for the scans after it to judge.
template <std::size_t count>
PlainLine scan_short(std::string_view bytes, uint64_t specials, std::size_t* ends) {
  constexpr std::size_t kLooked = kShortLine;
  bool plain = true;
#pragma GCC unroll 8
  for (std::size_t i = 0; i + 1 < count; ++i) {
    ends[i] = static_cast<std::size_t>(std::countr_zero(specials));  // 64 when none is left
    specials &= specials - 1;
    plain &= ends[i] < kLooked && bytes[ends[i] % kLooked] == kComma;
  }
  const auto last = static_cast<std::size_t>(std::countr_zero(specials));
  ends[count - 1] = last;
  plain &= last + 1 < kLooked && bytes[last % kLooked] == kCarriageReturn &&
           bytes[(last + 1) % kLooked] == kLineFeed;
  if (!plain) return {};
  return {PlainLine::whole, last + 2};
}

// The usual plain line again, longer than kShortLine bytes but within twice as
// many, which `bytes` holds at least: given the special bytes of its first
// kShortLine bytes (`first`, which hold no line end) and of the next as many
// (`second`), each field's value into `fields`. not_plain for any other line.
template <std::size_t count>
PlainLine scan_long(std::string_view bytes, uint64_t first, uint64_t second,
                    std::string_view* fields) {
  const char* const b = bytes.data();
  const auto take = [&] {
    std::size_t at;
    if (first != 0) {
      at = static_cast<std::size_t>(std::countr_zero(first));
      first &= first - 1;
    } else {
      at = kShortLine + static_cast<std::size_t>(std::countr_zero(second));  // 128 when none
      second &= second - 1;
    }
    return at;
  };
  std::size_t start = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t end = take();
    if (end >= 2 * kShortLine || !ends_field<count>(b, 2 * kShortLine, i, end)) return {};
    fields[i] = std::string_view(b + start, end - start);
    start = end + 1;
  }
  return {PlainLine::whole, start + 1};
}

// A plain line within the first kShortLine bytes of `bytes`, which holds as many
// at least, given their special bytes, without a space: each field quoted, or
// led by a tab, or as in the usual line. Each field's value into `fields`.
// not_plain for any other line, for the scans after it to judge. The special
// bytes are taken in turn, one to three a field.
template <std::size_t count>
PlainLine scan_opened(std::string_view bytes, uint64_t specials, std::string_view* fields) {
  constexpr std::size_t kLooked = kShortLine;
  const char* const b = bytes.data();
  const auto at_byte = [b](std::size_t at) { return static_cast<uint8_t>(b[at % kLooked]); };
  const auto take = [&specials] {
    const auto at = static_cast<std::size_t>(std::countr_zero(specials));  // 64 when none is left
    specials &= specials - 1;
    return at;
  };
  std::size_t start = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t end = take();  // the field's separator
    std::size_t first = start;
    std::size_t last = end;
    if (end == start) {
      if (at_byte(end) == kQuote) {
        last = take();
        end = take();
        if (at_byte(last) != kQuote || end != last + 1) return {};
        first = start + 1;
      } else if (at_byte(end) == kTab) {
        end = take();
        first = start + 1;
        last = end;
      }
    }
    if (end >= kLooked || !ends_field<count>(b, kLooked, i, end)) return {};
    fields[i] = std::string_view(b + first, last - first);
    start = end + 1;
  }
  return {PlainLine::whole, start + 1};
}

// A plain line within the first kShortLine bytes of `bytes`, which holds as many
// at least, given their special bytes: the line of fields with spaces and tabs
// around them, or quoted. Each field's value into `fields`. not_plain for a
// line that is longer or whose quoted text holds a comma, for scan_fields to
// judge, and for anything else. The field's first byte and its separator are
// found among the special bytes less the blanks, the value's ends among the
// blanks.
template <std::size_t count>
PlainLine scan_shaped(std::string_view bytes, uint64_t specials, std::string_view* fields) {
  constexpr std::size_t kLooked = kShortLine;
  const char* const b = bytes.data();
  const auto at_byte = [b](std::size_t at) { return static_cast<uint8_t>(b[at]); };
  const Blanks blanks = short_line_blanks(b);
  const uint64_t blank = blanks.spaces | blanks.tabs;
  uint64_t rest = specials & ~blank;
  std::size_t start = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < count; ++i) {
    if (rest == 0) return {};
    const auto found = static_cast<std::size_t>(std::countr_zero(rest));
    rest &= rest - 1;
    // The field's first byte that is no blank: `found` itself, or an ordinary
    // byte before it.
    const std::size_t first = start + static_cast<std::size_t>(std::countr_zero(~blank >> start));
    std::size_t end;  // the field's separator
    if (first == found && at_byte(found) == kQuote) {
      const auto close = static_cast<std::size_t>(std::countr_zero(rest));
      rest &= rest - 1;
      end = static_cast<std::size_t>(std::countr_zero(rest));  // 64 when none is left
      rest &= rest - 1;
      if (end >= kLooked || at_byte(close) != kQuote) return {};
      // Spaces only after the closing quote, and no tab before it.
      if (end != close + 1 && (~blanks.spaces & bits_between(close + 1, end)) != 0) return {};
      if (blanks.tabs != 0 && (blanks.tabs & bits_between(start, close)) != 0) return {};
      fields[i] = std::string_view(b + found + 1, close - found - 1);
    } else {
      end = found;
      // Up to the last byte that is no space; a tab there or before is the value's.
      std::size_t last = end;
      if (last > first && at_byte(last - 1) == kSpace) {
        last = std::max(first, static_cast<std::size_t>(
                                   std::bit_width(~blanks.spaces & bits_between(0, end))));
      }
      if (blanks.tabs != 0 && (blanks.tabs & bits_between(first, last)) != 0) return {};
      fields[i] = std::string_view(b + first, last - first);
    }
    if (!ends_field<count>(b, kLooked, i, end)) return {};
    start = end + 1;
  }
  return {PlainLine::whole, start + 1};
}

// The plain line of `count` fields that `bytes` starts with, field by field:
// where it is whole in `bytes`, each field's value into `fields` as a view of
// `bytes`; otherwise `fields` are left in any state. `first_block` holds the
// special bytes of the first kShortLine bytes where the caller has them, and is
// null otherwise.
PlainLine scan_fields(std::string_view bytes, std::size_t count, const uint64_t* first_block,
                      std::string_view* fields);

// Whether special bytes of the first kShortLine bytes can hold the line end of
// `count` fields: a separator for each field and the line feed at least. A
// longer line leaves the scans of those bytes at once.
inline bool holds_line_end(uint64_t specials, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) specials &= specials - 1;
  return specials != 0;
}

// A line that neither scan_short nor scan_opened takes, as scan() says;
// `specials` as first_block of scan_fields, and `short_line` where they can hold
// the line end (holds_line_end).
template <std::size_t count>
[[gnu::noinline]] PlainLine scan_rest(std::string_view bytes, const uint64_t* specials,
                                     bool short_line, std::array<std::string_view, count>& fields) {
  if (short_line) {
    const PlainLine line = scan_shaped<count>(bytes, *specials, fields.data());
    if (line.kind == PlainLine::whole) return line;
  } else if (specials != nullptr && bytes.size() >= 2 * kShortLine) {
    const uint64_t second = short_line_specials(bytes.data() + kShortLine);
    const PlainLine line = scan_long<count>(bytes, *specials, second, fields.data());
    if (line.kind == PlainLine::whole) return line;
  }
  return scan_fields(bytes, count, specials, fields.data());
}

// A line that scan_short does not take, as scan() says; `specials` as
// first_block of scan_fields. Out of line, apart from the usual line's path, and
// the scans after scan_opened apart again.
template <std::size_t count>
[[gnu::noinline]] PlainLine scan_other(std::string_view bytes, const uint64_t* specials,
                                      std::array<std::string_view, count>& fields) {
  const bool short_line = specials != nullptr && holds_line_end(*specials, count);
  if (short_line) {
    const PlainLine line = scan_opened<count>(bytes, *specials, fields.data());
    if (line.kind == PlainLine::whole) return line;
  }
  return scan_rest(bytes, specials, short_line, fields);
}

// The plain line of `count` fields (one at least) that `bytes` starts with.
// Where it is whole in `bytes`, each field's value into `fields` as a view of
// `bytes`; otherwise `fields` are left in any state. The usual line takes
// scan_short; one within the same bytes whose fields are quoted or led by a tab
// scan_opened, and one with blanks around its fields scan_shaped; any other
// scan_fields.
template <std::size_t count>
PlainLine scan(std::string_view bytes, std::array<std::string_view, count>& fields) {
  static_assert(count > 0);
  if constexpr (std::endian::native == std::endian::little) {
    if (bytes.size() >= kShortLine) {
      const uint64_t specials = short_line_specials(bytes.data());
      std::array<std::size_t, count> ends;
      const PlainLine line = scan_short<count>(bytes, specials, ends.data());
      if (line.kind != PlainLine::whole) return scan_other(bytes, &specials, fields);
      const char* start = bytes.data();
#pragma GCC unroll 8
      for (std::size_t i = 0; i < count; ++i) {
        const char* end = bytes.data() + ends[i];
        fields[i] = std::string_view(start, static_cast<std::size_t>(end - start));
        start = end + 1;
      }
      return line;
    }
  }
  return scan_other(bytes, nullptr, fields);
}

}  // namespace pellix::plain_line
