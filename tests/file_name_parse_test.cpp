// The file-name parse service: fields, flags, terminators and the calls the command
// runner makes to fill the two file control blocks of a load request.
#include "host/file_name_parse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pellix::testing {
namespace {

using host::FileControlBlock;
namespace flag = host::parse_flag;
namespace res = host::parse_result;

// A block of drive, the 11 bytes of name and extension, and 4 bytes of `rest`.
FileControlBlock block_of(uint8_t drive, const std::string& name_extension, uint8_t rest = 0) {
  FileControlBlock b;
  b.bytes.fill(rest);
  b.bytes[0] = drive;
  for (size_t i = 0; i < 11; ++i) b.bytes[1 + i] = static_cast<uint8_t>(name_extension.at(i));
  return b;
}

std::string shown(const FileControlBlock& b) {
  std::string s;
  for (uint8_t c : b.bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", c);
    s += hex;
  }
  return s;
}

// What every case starts from unless it sets its own: bytes the parse must overwrite
// or, in the last four, leave.
const FileControlBlock kUsed = block_of(7, "OLDNAME?EXT", 0x55);

struct Case {
  std::string text;
  size_t start;
  uint8_t control;
  FileControlBlock expected;
  uint8_t result;
  size_t end;
  FileControlBlock initial = kUsed;
};

class ParseCase : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCase, FillsTheBlockAndStopsAtTheFirstCharacterNotTaken) {
  const Case& c = GetParam();
  FileControlBlock block = c.initial;
  size_t position = c.start;
  const uint8_t result = host::parse_file_name(c.text, position, c.control, block);
  EXPECT_EQ(shown(block), shown(c.expected)) << "text \"" << c.text << "\"";
  EXPECT_EQ(result, c.result) << "text \"" << c.text << "\"";
  EXPECT_EQ(position, c.end) << "text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    FileNameParse, ParseCase,
    ::testing::Values(
        // Name and extension, upper-cased and blank-padded.
        Case{"readme.txt", 0, 0, block_of(0, "README  TXT", 0x55), res::plain, 10},
        Case{" \t c:abc.d rest", 0, 0, block_of(3, "ABC     D  ", 0x55), res::plain, 10},
        Case{"Z:X", 0, 0, block_of(26, "X          ", 0x55), res::plain, 3},
        Case{"\x81\xE9z", 0, 0, block_of(0, "\x81\xE9Z        ", 0x55), res::plain, 3},
        // Too long: the rest of the field is taken and dropped.
        Case{"longfilename.text+", 0, 0, block_of(0, "LONGFILETEX", 0x55), res::plain, 17},
        // Wildcards.
        Case{"a*.?x", 0, 0, block_of(0, "A????????X ", 0x55), res::wildcards, 5},
        Case{"*.*", 0, 0, block_of(0, "???????????", 0x55), res::wildcards, 3},
        Case{"ab*cd.e*f", 0, 0, block_of(0, "AB??????E??", 0x55), res::wildcards, 9},
        // Terminators end the name; a second point ends the parse.
        Case{"a.b.c", 0, 0, block_of(0, "A       B  ", 0x55), res::plain, 3},
        Case{"name/x", 0, 0, block_of(0, "NAME       ", 0x55), res::plain, 4},
        Case{"ab\x01"
             "cd",
             0, 0, block_of(0, "AB         ", 0x55), res::plain, 2},
        Case{"a|b", 0, 0, block_of(0, "A          ", 0x55), res::plain, 1},
        Case{"x\"y", 0, 0, block_of(0, "X          ", 0x55), res::plain, 1},
        Case{"ab[c]", 0, 0, block_of(0, "AB         ", 0x55), res::plain, 2},
        Case{"f.t<x", 0, 0, block_of(0, "F       T  ", 0x55), res::plain, 3},
        Case{"f.t>x", 0, 0, block_of(0, "F       T  ", 0x55), res::plain, 3},
        Case{"c:\\dir", 0, 0, block_of(3, "           ", 0x55), res::plain, 2},
        // Separators: skipped with bit 0 only; white space always.
        Case{",;=+ :x", 0, flag::skip_separators, block_of(0, "X          ", 0x55), res::plain, 7},
        Case{",x", 0, 0, block_of(0, "           ", 0x55), res::plain, 0},
        Case{".txt", 0, flag::skip_separators, block_of(0, "TXT        ", 0x55), res::plain, 4},
        Case{".txt", 0, 0, block_of(0, "        TXT", 0x55), res::plain, 4},
        Case{"copy a.b", 4, 0, block_of(0, "A       B  ", 0x55), res::plain, 8},
        Case{"", 0, 0, block_of(0, "           ", 0x55), res::plain, 0},
        Case{"ab", 9, 0, block_of(0, "           ", 0x55), res::plain, 2},
        // An invalid drive: taken, not stored, and the name still parsed.
        Case{"1:foo", 0, 0, block_of(0, "FOO        ", 0x55), res::bad_drive, 5},
        Case{"*:f*", 0, flag::keep_drive, block_of(7, "F???????   ", 0x55), res::bad_drive, 4},
        // Keep flags: a field the text does not give stays.
        Case{"", 0, flag::keep_drive | flag::keep_name | flag::keep_extension, kUsed,
             res::wildcards, 0},
        Case{"new", 0, flag::keep_drive | flag::keep_name | flag::keep_extension,
             block_of(7, "NEW     EXT", 0x55), res::plain, 3},
        Case{"d:.c", 0, flag::keep_name, block_of(4, "OLDNAME?C  ", 0x55), res::wildcards, 4},
        Case{"x.", 0, flag::keep_extension, block_of(0, "X          ", 0x55), res::plain, 2},
        Case{"x", 0, flag::keep_extension, block_of(0, "X       EXT", 0x55), res::plain, 1}));

// The three calls that fill the load request's blocks from a command line.
struct Filled {
  FileControlBlock first;
  FileControlBlock second;
  std::array<uint8_t, 3> results;
  std::array<size_t, 3> positions;
};

Filled fill_blocks(const std::string& text) {
  Filled f{};
  size_t position = 0;
  f.results[0] = host::parse_file_name(text, position, flag::skip_separators, f.first);
  f.positions[0] = position;
  f.results[1] = host::parse_file_name(text, position, f.results[0], f.first);
  f.positions[1] = position;
  f.results[2] = host::parse_file_name(text, position, f.results[1], f.second);
  f.positions[2] = position;
  return f;
}

FileControlBlock bytes(std::array<uint8_t, 16> b) {
  return FileControlBlock{b};
}

// The command word is overwritten by the second call, which takes the drive of the
// first path and stops at its backslash; the third call starts at that backslash.
const FileControlBlock kDriveC = bytes({0x03, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                                        0x20, 0x20, 0x00, 0x00, 0x00, 0x00});
const FileControlBlock kNothing = bytes({0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                                         0x20, 0x20, 0x00, 0x00, 0x00, 0x00});

TEST(FileNameParseForLoadRequest, CopyCommandLine) {
  const Filled f = fill_blocks("copy C:\\NEW\\A.TXT C:\\LIVE\\B.TXT");
  EXPECT_EQ(shown(f.first), shown(kDriveC));
  EXPECT_EQ(shown(f.second), shown(kNothing));
  EXPECT_EQ(f.results, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(f.positions, (std::array<size_t, 3>{4, 7, 7}));
}

TEST(FileNameParseForLoadRequest, DeleteCommandLine) {
  const Filled f = fill_blocks("del C:\\LIVE\\B.TXT");
  EXPECT_EQ(shown(f.first), shown(kDriveC));
  EXPECT_EQ(shown(f.second), shown(kNothing));
  EXPECT_EQ(f.results, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(f.positions, (std::array<size_t, 3>{3, 6, 6}));
}

TEST(FileNameParseForLoadRequest, EmptyCommandLineFromTheLengthByteOfTheTail) {
  // Parsed from the line itself, and from the tail's length byte 0 and carriage return.
  for (const std::string& text : {std::string(), std::string("\x00\x0D", 2)}) {
    const Filled f = fill_blocks(text);
    EXPECT_EQ(shown(f.first), shown(kNothing));
    EXPECT_EQ(shown(f.second), shown(kNothing));
    EXPECT_EQ(f.results, (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(f.positions, (std::array<size_t, 3>{0, 0, 0}));
  }
}

TEST(FileNameParseForLoadRequest, WildcardResultOfTheFirstCallKeepsTheName) {
  // A result of 1 as control flags means "skip separators" to the second call.
  const Filled f = fill_blocks("*.txt ,b:x");
  EXPECT_EQ(shown(f.first), shown(block_of(2, "X          ")));
  EXPECT_EQ(shown(f.second), shown(kNothing));
  EXPECT_EQ(f.results, (std::array<uint8_t, 3>{1, 0, 0}));
  EXPECT_EQ(f.positions, (std::array<size_t, 3>{5, 10, 10}));
}

}  // namespace
}  // namespace pellix::testing
