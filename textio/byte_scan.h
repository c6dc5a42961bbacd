#pragma once
// Bytes looked at eight at a time: a word of eight bytes is loaded and asked
// which of its bytes lie below a bound or equal a byte, with a few instructions
// for all eight. A flag is the high bit of a flagged byte. The lowest flagged
// byte is always one asked for; a byte above it may be flagged as well (a borrow
// from the byte below), so a caller asks only whether any byte is flagged, or,
// where the first byte of memory is the lowest, which one comes first.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pellix::byte_scan {

inline constexpr uint64_t kEveryByte = 0x0101010101010101;
inline constexpr uint64_t kHighBits = 0x8080808080808080;

// The eight bytes from `at`, at any alignment.
inline uint64_t word_at(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The bytes of `word` below `least`, which is at most 128.
constexpr uint64_t flag_below(uint64_t word, uint8_t least) {
  return (word - kEveryByte * least) & ~word & kHighBits;
}

// The bytes of `word` equal to `byte`.
constexpr uint64_t flag_equal(uint64_t word, uint8_t byte) {
  return flag_below(word ^ (kEveryByte * byte), 1);
}

// Exact flags, each flagged byte one asked for, at a few more instructions: for a
// caller that goes through every flagged byte of a word.
// The bytes of `word` below `least`, which is at most 128.
constexpr uint64_t exactly_below(uint64_t word, uint8_t least) {
  // The low seven bits of each byte plus 128 - least reach the high bit (with no
  // carry out of the byte) exactly where they are least or more.
  const uint64_t low = (word & ~kHighBits) + kEveryByte * (128 - least);
  return ~(low | word) & kHighBits;
}

// The bytes of `word` equal to `byte`.
constexpr uint64_t exactly_equal(uint64_t word, uint8_t byte) {
  const uint64_t diff = word ^ (kEveryByte * byte);
  return ~(((diff & ~kHighBits) + ~kHighBits) | diff) & kHighBits;
}

// Exact flags of a word's bytes as a bit each, the first byte's lowest.
constexpr uint32_t gathered_flags(uint64_t flagged) {
  return static_cast<uint32_t>(((flagged >> 7) * 0x0102040810204080) >> 56);
}

// Whether any byte of `bytes` lies below `least` (at most 128): a word at a time,
// the last word overlapping the one before it.
inline bool has_byte_below(std::string_view bytes, uint8_t least) {
  const std::size_t size = bytes.size();
  if (size < 8) {
    for (const char ch : bytes) {
      if (static_cast<uint8_t>(ch) < least) return true;
    }
    return false;
  }
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    if (flag_below(word_at(bytes.data() + at), least) != 0) return true;
  }
  return flag_below(word_at(bytes.data() + size - 8), least) != 0;
}

// How many bytes from the start of `bytes` come before the first byte that
// `flags` (a word's flags from its bytes) flags, as far as whole words reach: the
// first flagged byte, or the start of the last bytes too few for a word. The
// caller looks at the bytes from there one at a time. Where the first byte of
// memory is not the lowest of a word, it is 0: the caller looks at every byte.
template <class Flags>
std::size_t unflagged_words(std::string_view bytes, Flags flags) {
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; n + 8 <= bytes.size(); n += 8) {
      const uint64_t flagged = flags(word_at(bytes.data() + n));
      if (flagged != 0) return n + static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
    }
  }
  return n;
}

// How many bytes from the start of `bytes` lie at or above `least` (at most
// 128): the length of the run of them that `bytes` starts with.
inline std::size_t run_at_or_above(std::string_view bytes, uint8_t least) {
  std::size_t n = unflagged_words(bytes, [least](uint64_t word) { return flag_below(word, least); });
  while (n < bytes.size() && static_cast<uint8_t>(bytes[n]) >= least) ++n;
  return n;
}

}  // namespace pellix::byte_scan
