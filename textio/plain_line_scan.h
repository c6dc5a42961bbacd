#pragma once
// The plain-line scan: where the fields of a plain line end, found among the
// bytes of a read buffer sixteen at a time. A plain line is fields of bytes of 32
// and above but the double quote and the comma, a comma between each two and a
// carriage return and line feed after the last.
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

// Where each field of a plain line ends: the fields' commas, then its carriage
// return. A line's length counts its line feed too.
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

// The usual plain line, within the first 64 bytes of `bytes`, which holds 64 at
// least, and without a space: the special bytes of all 64 in one mask, the first
// `count` of them taken in turn and judged together, with no branch on where they
// stand. not_plain where they are not the fields' ends, for the full scan to judge.
template <std::size_t count>
PlainLine scan_short_line(std::string_view bytes, std::size_t* ends) {
  constexpr std::size_t kLooked = 64;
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

// The plain line of `count` fields that `bytes` starts with, the ends of its
// fields into `ends`: 16 bytes at a time, every special byte of them in turn,
// and the last few bytes one by one.
PlainLine scan_plain_line(std::string_view bytes, std::size_t count, std::size_t* ends);

}  // namespace pellix::plain_line
