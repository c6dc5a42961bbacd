// The plain-line scan against a reading of the same bytes one by one: lines of
// every length, with every special byte at every offset, ending where the buffer
// ends or with more behind them, and cut short at every length.
#include "textio/plain_line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pellix::testing {
namespace {

using plain_line::PlainLine;

// What a plain line of `count` fields at the start of `bytes` is, judged byte by
// byte: each field's bytes of 32 and above but the double quote and the comma,
// the fields joined by commas, and a carriage return and line feed after the last.
template <std::size_t count>
struct Reading {
  PlainLine::Kind kind = PlainLine::not_plain;
  std::size_t length = 0;
  std::array<std::string_view, count> fields;
};

std::string_view trimmed(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return field;
}

template <std::size_t count>
Reading<count> read_byte_by_byte(std::string_view bytes) {
  Reading<count> r;
  std::size_t found = 0;
  std::size_t start = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c >= ' ' && c != '"' && c != ',') continue;
    if (found + 1 < count) {
      if (c != ',') return {};
      r.fields[found++] = trimmed(bytes.substr(start, at - start));
      start = at + 1;
      continue;
    }
    if (c != '\r') return {};
    if (at + 1 == bytes.size()) return {PlainLine::cut_short, 0, {}};
    if (bytes[at + 1] != '\n') return {};
    r.fields[found] = trimmed(bytes.substr(start, at - start));
    r.kind = PlainLine::whole;
    r.length = at + 2;
    return r;
  }
  return {PlainLine::cut_short, 0, {}};
}

// Bytes as a C string literal, as the test framework prints a text.
std::string shown(std::string_view bytes) { return ::testing::PrintToString(std::string(bytes)); }

// Scans `bytes` and says how the scan differs from the reading byte by byte;
// empty where they agree.
template <std::size_t count>
std::string scan_differs(std::string_view bytes, std::array<int, 3>& kinds) {
  const std::string_view untouched = "untouched";
  std::array<std::string_view, count> fields;
  fields.fill(untouched);
  const PlainLine got = plain_line::scan(bytes, fields);
  const Reading<count> want = read_byte_by_byte<count>(bytes);
  ++kinds[want.kind];

  std::string said;
  if (got.kind != want.kind) {
    said += " kind " + std::to_string(got.kind) + ", not " + std::to_string(want.kind) + ";";
  } else if (want.kind == PlainLine::whole && got.length != want.length) {
    said += " length " + std::to_string(got.length) + ", not " + std::to_string(want.length) + ";";
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view expected = want.kind == PlainLine::whole ? want.fields[i] : untouched;
    // A field is a view of the buffer itself, not a copy of its bytes elsewhere.
    const bool in_buffer = fields[i].data() >= bytes.data() &&
                           fields[i].data() + fields[i].size() <= bytes.data() + bytes.size();
    if (fields[i] != expected || (want.kind == PlainLine::whole && !in_buffer)) {
      said += " field " + std::to_string(i + 1) + " " + shown(fields[i]) + ", not " +
              shown(expected) + ";";
    }
  }
  if (said.empty()) return said;
  return std::to_string(count) + " fields, bytes " + shown(bytes) + ":" + said;
}

// A buffer of exactly the bytes of `text`, so that a sanitized build sees a read
// past its end.
class ExactBuffer {
 public:
  explicit ExactBuffer(std::string_view text)
      : bytes_(std::make_unique<char[]>(text.size())), size_(text.size()) {
    std::copy(text.begin(), text.end(), bytes_.get());
  }
  char& operator[](std::size_t at) { return bytes_[at]; }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

// A plain line of `count` fields and `length` bytes in all (count + 1 at least):
// names of letters, digits, a high byte now and then, and spaces, some of them
// at a field's ends.
std::string plain_line_of(std::size_t count, std::size_t length, std::mt19937& random) {
  static const char kBytes[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_!#\xC4\xFF    ";
  std::vector<std::size_t> sizes(count, 0);
  for (std::size_t n = length - (count + 1); n > 0; --n) ++sizes[random() % count];
  std::string line;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t k = 0; k < sizes[i]; ++k) line += kBytes[random() % (sizeof kBytes - 1)];
    line += i + 1 < count ? "," : "\r\n";
  }
  return line;
}

// Every byte that a plain line holds only at a field's end or nowhere, the space
// (which only the short scan counts), and plain bytes that lie close to them.
std::vector<char> special_and_near_bytes() {
  std::vector<char> bytes;
  for (int c = 0; c < 32; ++c) bytes.push_back(static_cast<char>(c));
  for (const int c : {0x20, 0x21, 0x22, 0x23, 0x2B, 0x2C, 0x2D, 0x7F, 0x80, 0xFF}) {
    bytes.push_back(static_cast<char>(c));
  }
  return bytes;
}

// The kinds of line met are counted, so that the lines are seen to reach each.
template <std::size_t count>
void expect_scan_reads_as_byte_by_byte(std::vector<std::string>& mismatches,
                                       std::array<int, 3>& kinds) {
  constexpr std::size_t kLongest = 100;  // past the short line and several 16-byte steps
  const std::vector<char> specials = special_and_near_bytes();
  std::mt19937 random(static_cast<uint32_t>(count));
  auto check = [&](std::string_view bytes) {
    if (mismatches.size() >= 5) return;
    std::string said = scan_differs<count>(bytes, kinds);
    if (!said.empty()) mismatches.push_back(std::move(said));
  };
  for (std::size_t length = count + 1; length <= kLongest; ++length) {
    const std::string line = plain_line_of(count, length, random);
    // The line where the buffer ends, and with the next line behind it, which
    // makes the buffer long enough for the short scan.
    for (const bool line_behind : {false, true}) {
      ExactBuffer buffer(line_behind ? line + plain_line_of(count, plain_line::kShortLine, random)
                                     : line);
      check(buffer.view());
      // Each byte in turn, of the line and of the first bytes behind it, replaced.
      const std::size_t replaced = std::min(buffer.view().size(), line.size() + 8);
      for (std::size_t at = 0; at < replaced; ++at) {
        const char kept = buffer[at];
        for (const char c : specials) {
          buffer[at] = c;
          check(buffer.view());
        }
        buffer[at] = kept;
      }
    }
    // The buffer's end at every byte of the line: after a comma, between the
    // carriage return and the line feed, anywhere in a field.
    for (std::size_t end = 0; end < line.size(); ++end) {
      check(ExactBuffer(std::string_view(line).substr(0, end)).view());
    }
  }
}

TEST(PlainLineScan, ReadsEveryLineAsAReadingByteByByte) {
  std::vector<std::string> mismatches;
  std::array<int, 3> kinds{};
  expect_scan_reads_as_byte_by_byte<1>(mismatches, kinds);
  expect_scan_reads_as_byte_by_byte<4>(mismatches, kinds);  // the schedule's records
  expect_scan_reads_as_byte_by_byte<8>(mismatches, kinds);
  for (const std::string& m : mismatches) ADD_FAILURE() << m;
  EXPECT_GE(kinds[PlainLine::whole], 100'000);
  EXPECT_GE(kinds[PlainLine::cut_short], 10'000);
  EXPECT_GE(kinds[PlainLine::not_plain], 100'000);
}

}  // namespace
}  // namespace pellix::testing
