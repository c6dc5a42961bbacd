#include "textio/plain_line_scan.h"

namespace pellix::plain_line {

namespace {

bool is_special(uint8_t c) { return c < kSpace || c == kComma || c == kQuote; }

// One byte that special_bytes flags, the `found`th of `count` fields' ends.
// Gives whole at the line end, cut_short where the line feed is not in `bytes`.
PlainLine::Kind field_end(std::string_view bytes, std::size_t at, std::size_t found,
                          std::size_t count) {
  if (found + 1 < count) return bytes[at] == kComma ? PlainLine::cut_short : PlainLine::not_plain;
  if (bytes[at] != kCarriageReturn) return PlainLine::not_plain;
  if (at + 1 == bytes.size()) return PlainLine::cut_short;
  return bytes[at + 1] == kLineFeed ? PlainLine::whole : PlainLine::not_plain;
}

}  // namespace

PlainLine scan_any(std::string_view bytes, std::size_t count, std::size_t* ends) {
  std::size_t found = 0;
  auto at_special = [&](std::size_t at) {
    const PlainLine::Kind kind = field_end(bytes, at, found, count);
    ends[found++] = at;
    return kind;
  };
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + 16 <= bytes.size(); at += 16) {
      for (uint32_t flags = special_bytes(bytes.data() + at); flags != 0; flags &= flags - 1) {
        const std::size_t special = at + static_cast<std::size_t>(std::countr_zero(flags));
        const PlainLine::Kind kind = at_special(special);
        if (kind == PlainLine::whole) return {kind, special + 2};
        if (kind == PlainLine::not_plain) return {};
      }
    }
  }
  for (; at < bytes.size(); ++at) {
    if (!is_special(static_cast<uint8_t>(bytes[at]))) continue;
    const PlainLine::Kind kind = at_special(at);
    if (kind == PlainLine::whole) return {kind, at + 2};
    if (kind == PlainLine::not_plain) return {};
  }
  return {PlainLine::cut_short, 0};
}

}  // namespace pellix::plain_line
