#pragma once
// The plain-line scan: the fields of a plain line, found among the bytes of a
// read buffer sixteen at a time. A plain line is fields of bytes of 32 and above
// but the double quote and the comma, a comma between each two and a carriage
// return and line feed after the last.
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
// carriage return and line feed) or nowhere (the rest below 32, the double
// quote), among the 16 bytes from `at`: a bit each, the first byte's lowest.
// With `below` kSpace + 1, the space is one of them too, for a scan that takes
// only lines without spaces, whose fields need no trimming.
template <uint8_t below = kSpace>
uint32_t special_bytes(const char* at) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(below - 1)), bytes);
  const __m128i comma = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kComma));
  const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kQuote));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(comma, quote))));
#else
  auto flags = [](uint64_t word) {
    const uint64_t flagged = byte_scan::exactly_below(word, below) |
                             byte_scan::exactly_equal(word, kComma) |
                             byte_scan::exactly_equal(word, kQuote);
    return static_cast<uint32_t>(((flagged >> 7) * 0x0102040810204080) >> 56);
  };
  return flags(byte_scan::word_at(at)) | flags(byte_scan::word_at(at + 8)) << 8;
#endif
}

// The usual plain line, within the first kShortLine bytes of `bytes`, which holds
// as many at least, and without a space: where each of its `count` fields ends
// into `ends`. The special bytes of all of them in one mask, the first `count`
// taken in turn and judged together rather than one by one (bench/run_bench.sh
// counts the instructions a record takes). not_plain where they are not the
// fields' ends, for scan_any to judge.
template <std::size_t count>
PlainLine scan_short(std::string_view bytes, std::size_t* ends) {
  constexpr std::size_t kLooked = kShortLine;
  uint64_t specials = 0;
  for (std::size_t at = 0; at < kLooked; at += 16) {
    specials |= uint64_t{special_bytes<kSpace + 1>(bytes.data() + at)} << at;
  }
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

// The plain line of `count` fields that `bytes` starts with, where each of its
// fields ends into `ends`: 16 bytes at a time, every special byte of them in turn,
// and the last few bytes one by one.
PlainLine scan_any(std::string_view bytes, std::size_t count, std::size_t* ends);

// The bytes from `first` to `last`, less leading and trailing spaces.
inline std::string_view without_spaces(const char* first, const char* last) {
  if (first == last || (*first != kSpace && last[-1] != kSpace)) {
    return {first, static_cast<std::size_t>(last - first)};
  }
  while (first != last && *first == kSpace) ++first;
  while (last != first && last[-1] == kSpace) --last;
  return {first, static_cast<std::size_t>(last - first)};
}

// The plain line of `count` fields (one at least) that `bytes` starts with.
// Where it is whole in `bytes`, each field, its bytes less leading and trailing
// spaces, into `fields` as a view of `bytes`; otherwise `fields` stay as they
// are. The usual line takes scan_short, any other scan_any.
template <std::size_t count>
PlainLine scan(std::string_view bytes, std::array<std::string_view, count>& fields) {
  static_assert(count > 0);
  std::array<std::size_t, count> ends;
  PlainLine line;
  if constexpr (std::endian::native == std::endian::little) {
    if (bytes.size() >= kShortLine) line = scan_short<count>(bytes, ends.data());
  }
  const bool spaceless = line.kind == PlainLine::whole;
  if (!spaceless) line = scan_any(bytes, count, ends.data());
  if (line.kind != PlainLine::whole) return line;
  const char* start = bytes.data();
#pragma GCC unroll 8
  for (std::size_t i = 0; i < count; ++i) {
    const char* end = bytes.data() + ends[i];
    fields[i] = spaceless ? std::string_view(start, static_cast<std::size_t>(end - start))
                          : without_spaces(start, end);
    start = end + 1;
  }
  return line;
}

}  // namespace pellix::plain_line
