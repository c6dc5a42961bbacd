// The plain-line scan against a reading of the same bytes one by one: lines of
// every length, of unquoted and quoted fields with spaces and tabs around them,
// with every special byte at every offset, ending where the buffer ends or with
// more behind them, and cut short at every length. Where the scan takes a line,
// its fields are those that the general field reader reads from the same bytes.
#include "textio/plain_line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/sim/sim_files.h"
#include "host/sim/sim_process.h"
#include "textio/field_reader.h"
#include "textio/file_table.h"

namespace pellix::testing {
namespace {

using plain_line::PlainLine;

// What a plain line of `count` fields at the start of `bytes` is, judged byte by
// byte: each field unquoted (spaces and tabs, then bytes of 32 and above but the
// comma, not starting with a double quote, then spaces) or quoted (spaces, a
// double quote, bytes of 32 and above but the double quote, a double quote,
// spaces), the fields joined by commas, and a carriage return and line feed
// after the last.
struct Reading {
  PlainLine::Kind kind = PlainLine::not_plain;
  std::size_t length = 0;
};

template <std::size_t count>
Reading read_byte_by_byte(std::string_view bytes) {
  const Reading cut{PlainLine::cut_short, 0};
  const std::size_t n = bytes.size();
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  std::size_t at = 0;
  for (std::size_t field = 0; field < count; ++field) {
    while (at < n && byte(at) == ' ') ++at;
    if (at < n && byte(at) == '"') {
      for (++at; at < n && byte(at) != '"'; ++at) {
        if (byte(at) < ' ') return {};
      }
      if (at == n) return cut;
      for (++at; at < n && byte(at) == ' '; ++at) {
      }
    } else {
      while (at < n && (byte(at) == ' ' || byte(at) == '\t')) ++at;
      if (at < n && byte(at) == '"') return {};
      for (; at < n && byte(at) != ',' && byte(at) != '\r'; ++at) {
        if (byte(at) < ' ') return {};
      }
    }
    if (at == n) return cut;
    if (field + 1 < count) {
      if (byte(at++) != ',') return {};
      continue;
    }
    if (byte(at) != '\r') return {};
    if (at + 1 == n) return cut;
    if (byte(at + 1) != '\n') return {};
    return {PlainLine::whole, at + 2};
  }
  return {};
}

// The general field reader on a file of the simulated drive: the fields that one
// read statement takes from the start of some bytes, and how many bytes it takes.
class GeneralReading {
 public:
  GeneralReading() { files_.set_current_directory('C', ""); }

  template <std::size_t count>
  std::pair<std::array<std::string, count>, std::size_t> read(std::string_view bytes) {
    files_.add_file("C:\\LINE.DAT", std::string(bytes));
    table_.open("line.dat", 1, -1, FileMode::reading);
    std::array<std::string, count> fields;
    reader_.begin_reading(1);
    for (std::string& field : fields) reader_.read_text_field(field);
    reader_.end_read_statement();
    const std::size_t taken = bytes.size() - table_.unread(*table_.find(1)).size();
    table_.close_number(1);
    return {fields, taken};
  }

 private:
  sim::SimFiles files_;
  sim::SimProcess process_;
  FileTable table_{files_, process_};
  FieldReader reader_{table_, Paths::general};
};

// Bytes as a C string literal, as the test framework prints a text.
std::string shown(std::string_view bytes) { return ::testing::PrintToString(std::string(bytes)); }

// How one scan's answer differs from the reading byte by byte, said; empty
// where they agree. A scan that may leave a line to the scans after it agrees
// where it takes none; where it takes one, each field must be what the general
// field reader reads, as a view of the bytes themselves.
template <std::size_t count>
using GeneralRead = std::optional<std::pair<std::array<std::string, count>, std::size_t>>;

template <std::size_t count>
std::string answer_differs(const char* scan, std::string_view bytes, PlainLine got,
                           const std::array<std::string_view, count>& fields,
                           const Reading& want, bool may_leave,
                           GeneralRead<count>& general_read) {
  std::string said;
  if (may_leave && got.kind == PlainLine::not_plain) return said;
  if (got.kind != want.kind) {
    said += " kind " + std::to_string(got.kind) + ", not " + std::to_string(want.kind) + ";";
  } else if (want.kind == PlainLine::whole && got.length != want.length) {
    said += " length " + std::to_string(got.length) + ", not " + std::to_string(want.length) + ";";
  }
  if (got.kind == PlainLine::whole && want.kind == PlainLine::whole) {
    static GeneralReading general;
    if (!general_read) general_read = general.read<count>(bytes);
    const auto& [read, taken] = *general_read;
    if (taken != want.length) said += " the field reader takes " + std::to_string(taken) + " bytes;";
    for (std::size_t i = 0; i < count; ++i) {
      const bool in_buffer = fields[i].data() >= bytes.data() &&
                             fields[i].data() + fields[i].size() <= bytes.data() + bytes.size();
      if (fields[i] != read[i] || !in_buffer) {
        said += " field " + std::to_string(i + 1) + " " + shown(fields[i]) + ", not " +
                shown(read[i]) + ";";
      }
    }
  }
  return said.empty() ? said : std::string(" ") + scan + ":" + said;
}

// The lines met, by kind, and those that the scans of the first bytes took, so
// that the lines are seen to reach each.
struct Tally {
  std::array<int, 3> kinds{};
  int opened = 0;
  int shaped = 0;
  int long_lines = 0;
};

// Scans `bytes` with the scan and with each of the scans it is made of, and says
// how they differ from the reading byte by byte; empty where they agree.
template <std::size_t count>
std::string scan_differs(std::string_view bytes, Tally& tally) {
  const Reading want = read_byte_by_byte<count>(bytes);
  ++tally.kinds[want.kind];
  std::array<std::string_view, count> fields;
  GeneralRead<count> read;  // made once, where a scan takes the line
  std::string said =
      answer_differs("scan", bytes, plain_line::scan(bytes, fields), fields, want, false, read);
  said += answer_differs("scan_fields", bytes,
                         plain_line::scan_fields(bytes, count, nullptr, fields.data()), fields,
                         want, false, read);
  if (std::endian::native == std::endian::little && bytes.size() >= plain_line::kShortLine) {
    const uint64_t specials = plain_line::short_line_specials(bytes.data());
    said += answer_differs("scan_fields from the first block", bytes,
                           plain_line::scan_fields(bytes, count, &specials, fields.data()), fields,
                           want, false, read);
    const PlainLine opened = plain_line::scan_opened<count>(bytes, specials, fields.data());
    tally.opened += opened.kind == PlainLine::whole;
    said += answer_differs("scan_opened", bytes, opened, fields, want, true, read);
    const PlainLine shaped = plain_line::scan_shaped<count>(bytes, specials, fields.data());
    tally.shaped += shaped.kind == PlainLine::whole;
    said += answer_differs("scan_shaped", bytes, shaped, fields, want, true, read);
    if (bytes.size() >= 2 * plain_line::kShortLine) {
      const uint64_t second = plain_line::short_line_specials(bytes.data() + plain_line::kShortLine);
      const PlainLine long_line = plain_line::scan_long<count>(bytes, specials, second, fields.data());
      tally.long_lines += long_line.kind == PlainLine::whole && long_line.length > plain_line::kShortLine;
      said += answer_differs("scan_long", bytes, long_line, fields, want, true, read);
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

// How the fields of a plain line stand: as the usual line's (no blank, no
// quote), with spaces among their bytes, or some quoted (and holding commas now
// and then) and some led by tabs.
enum class Fields { usual, spaced, shaped };

// A plain line of `count` fields and about `length` bytes in all (count + 1 at
// least): names of letters, digits and a high byte now and then, standing as
// `fields` says.
std::string plain_line_of(std::size_t count, std::size_t length, std::mt19937& random,
                          Fields fields = Fields::spaced) {
  static const char kBytes[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_!#\xC4\xFF    ";
  // The bytes of a usual field: those before the spaces.
  const std::size_t choices = sizeof kBytes - 1 - (fields == Fields::usual ? 4 : 0);
  static const char kQuoted[] = "ABC019.-,, \xC4\"";  // the closing quote, early now and then
  std::vector<std::size_t> sizes(count, 0);
  for (std::size_t n = length - (count + 1); n > 0; --n) ++sizes[random() % count];
  std::string line;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t shape = fields == Fields::shaped ? random() % 4 : 3;
    if (shape == 0) {
      line += random() % 2 ? "\"" : " \"";
      for (std::size_t k = 0; k < sizes[i]; ++k) line += kQuoted[random() % (sizeof kQuoted - 1)];
      line += random() % 2 ? "\"" : "\"  ";
    } else {
      if (shape == 1) line += random() % 2 ? "\t" : " \t ";
      for (std::size_t k = 0; k < sizes[i]; ++k) line += kBytes[random() % choices];
    }
    line += i + 1 < count ? "," : "\r\n";
  }
  return line;
}

// Every byte that a plain line holds only at a field's end or nowhere, the space,
// the tab and the double quote, and plain bytes that lie close to them.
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
void expect_scan_reads_as_byte_by_byte(std::vector<std::string>& mismatches, Tally& tally) {
  constexpr std::size_t kLongest = 100;  // past the short line and several 16-byte steps
  const std::vector<char> specials = special_and_near_bytes();
  std::mt19937 random(static_cast<uint32_t>(count));
  auto check = [&](std::string_view bytes) {
    if (mismatches.size() >= 5) return;
    std::string said = scan_differs<count>(bytes, tally);
    if (!said.empty()) mismatches.push_back(std::move(said));
  };
  for (std::size_t length = count + 1; length <= kLongest; ++length) {
    const std::string line =
        plain_line_of(count, length, random, static_cast<Fields>(length % 3));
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
  Tally tally;
  expect_scan_reads_as_byte_by_byte<1>(mismatches, tally);
  expect_scan_reads_as_byte_by_byte<4>(mismatches, tally);  // the schedule's records
  expect_scan_reads_as_byte_by_byte<8>(mismatches, tally);
  for (const std::string& m : mismatches) ADD_FAILURE() << m;
  EXPECT_GE(tally.kinds[PlainLine::whole], 100'000);
  EXPECT_GE(tally.kinds[PlainLine::cut_short], 10'000);
  EXPECT_GE(tally.kinds[PlainLine::not_plain], 100'000);
  EXPECT_GE(tally.opened, 5'000);
  EXPECT_GE(tally.shaped, 30'000);
  EXPECT_GE(tally.long_lines, 5'000);
}

}  // namespace
}  // namespace pellix::testing
