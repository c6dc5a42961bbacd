// The file table on the simulated machine: numbers, opening in its order of checks
// and with its failures, appending, the end-of-file test, writing out, closing and
// what critical errors become.
#include "textio/file_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "tests/support/big_logs.h"
#include "tests/support/file_fixture.h"

namespace pellix::testing {
namespace {

using sim::Call;
using sim::Fault;
using sim::Trigger;
constexpr FileMode kRead = FileMode::reading;
constexpr FileMode kWrite = FileMode::writing;
constexpr FileMode kAppend = FileMode::appending;

// Numbers run from 1 and a closed one is given out again: with 1, 2 and 4 held the answer is 3,
// and once 1 is closed it is 1.
TEST_F(FilesTest, LowestFreeNumber) {
  EXPECT_EQ(table.lowest_free_number(), 1);
  files.add_file("C:\\A", "");
  table.open("a", 1, -1, kRead);
  table.open("a", 2, -1, kRead);
  table.open("a", 4, -1, kRead);
  EXPECT_EQ(table.lowest_free_number(), 3);
  const std::array closed{1};
  table.close(closed);
  EXPECT_EQ(table.lowest_free_number(), 1);
  table.close_all();
  // The simulated machine's handles are raised above 255, so that the numbers run out before the
  // handles do. With 1 to 255 held the answer is 256, which is no usable number: opening with it
  // fails.
  files.set_handle_limit(300);
  for (int n = 1; n <= 255; ++n) table.open("a", n, -1, kRead);
  EXPECT_EQ(table.lowest_free_number(), 256);
  EXPECT_FAILS_WITH(table.open("a", 256, -1, kRead), code::bad_file_name_or_number);
}

TEST_F(FilesTest, OpeningChecksInOrder) {
  files.add_file("C:\\A", "x");
  table.open("a", 1, -1, kRead);
  struct Case {
    const char* name;
    int number;
    int record_length;
    FileMode mode;
    ErrorCode code;
  };
  // Number 1 holds C:\A for reading throughout. Many rows break more than one rule, and the code
  // tells which check comes first: "b" as number 1 with record length 0 gives 55 and not 5, so a
  // held number is found before the length is looked at. A length of -1 passes the check, while 0
  // and -2 do not. The last row passes the other checks and fails only because the file is
  // missing.
  for (const Case& c : {
           Case{"", 1, -1, kRead, 52},
           Case{"LPT1:", 0, -1, kWrite, 52},
           Case{"lpt1:", 1, -1, kWrite, 55},
           Case{"Kybd:", 2, 0, kRead, 5},
           Case{"PIPE:X", 2, -1, kRead, 68},
           Case{"*.X", 0, -1, kRead, 64},  // the name is checked before the number
           Case{"b", 0, -1, kRead, 52},
           Case{"b", 256, -1, kRead, 52},
           Case{"b", -3, -1, kRead, 52},
           Case{"b", 1, 0, kRead, 55},  // a held number, whatever the name
           Case{"b", 2, 0, kRead, 5},
           Case{"b", 2, -2, kRead, 5},
           Case{"a", 2, -1, kWrite, 55},  // the same file for writing
           Case{"A", 2, -1, kAppend, 55},
           Case{"b", 2, -1, kRead, 53},
       }) {
    EXPECT_FAILS_WITH(table.open(c.name, c.number, c.record_length, c.mode), c.code)
        << "name '" << c.name << "' number " << c.number;
  }
  table.open("C:\\A", 2, -1, kRead);  // reading a file twice is allowed
  table.open("a", 3, 16, kRead);
  EXPECT_EQ(table.find(3)->buffer_size, 16);
  // Numbers 1, 2 and 3 account for the three handles, so none of the failed openings above left
  // one behind.
  EXPECT_EQ(files.open_handles(), 3u);
}

TEST_F(FilesTest, ReadingThroughTheBufferAndPutBack) {
  std::string bytes;
  // The letters repeat every 26 bytes, which does not divide 512: the second buffer starts with
  // 's' (512 = 19 * 26 + 18). A buffer read twice or left out would therefore break the pattern.
  for (int i = 0; i < 1300; ++i) bytes += static_cast<char>('a' + i % 26);
  files.add_file("C:\\POST.DAT", bytes);
  table.open("post.dat", 1, -1, kRead);
  FileRecord& file = *table.find(1);
  EXPECT_EQ(file.full_path, "C:\\POST.DAT");
  EXPECT_EQ(table.next_character(file), 'a');
  table.put_back(file);
  // The comparison is with the whole text, first 'a' included, so it holds only if the character
  // put back is given again.
  EXPECT_EQ(read_rest(1), bytes);
  // One platform read per 512 bytes: 512, 512, 276, and the empty one at the end.
  int reads = 0;
  // A trace line starts with the name of its call; rfind from position 0 tests for that prefix,
  // and the true or false result is added as 1 or 0.
  for (const std::string& line : files.trace()) reads += line.rfind("read ", 0) == 0;
  EXPECT_EQ(reads, 4);
}

// The test answers -1 at the end of the data and 0 before it. It must not use up what it looks at,
// which is why it is asked between reads and, for the file with a mark, twice in a row.
TEST_F(FilesTest, EndOfFileTest) {
  files.add_file("C:\\A", "x\r\n");
  // The literal is split because c and d are hexadecimal digits: written in one piece they would
  // be taken into the \x escape. The bytes after the mark must never be returned.
  files.add_file("C:\\B", "ab\x1A" "cd");
  files.add_file("C:\\E", "");
  table.open("a", 1, -1, kRead);
  table.open("b", 2, -1, kRead);
  table.open("e", 3, -1, kRead);
  FileRecord& a = *table.find(1);
  EXPECT_EQ(table.end_of_file(1), 0);
  table.next_character(a);
  EXPECT_EQ(table.end_of_file(1), 0) << "a line end is still unread";
  table.next_character(a);
  table.next_character(a);
  EXPECT_EQ(table.end_of_file(1), -1);
  EXPECT_EQ(read_rest(2), "ab");
  EXPECT_EQ(table.end_of_file(2), -1) << "the mark ends the data";
  EXPECT_EQ(table.end_of_file(2), -1);
  EXPECT_EQ(table.end_of_file(3), -1);

  files.add_file("C:\\W", "");
  table.open("w", 4, -1, kWrite);
  EXPECT_FAILS_WITH(table.end_of_file(4), code::bad_file_mode);
  // A number that is not open and one out of range raise the same error, whereas a number open for
  // writing raises the mode error above.
  EXPECT_FAILS_WITH(table.end_of_file(9), code::bad_file_name_or_number);
  EXPECT_FAILS_WITH(table.end_of_file(300), code::bad_file_name_or_number);
}

// Number 0 stands for standard input here and needs no opening. It is refused while that is the
// console and answered once it is redirected to a file.
TEST_F(FilesTest, EndOfFileTestOfStandardInput) {
  EXPECT_FAILS_WITH(table.end_of_file(0), code::bad_file_name_or_number) << "the console";
  files.add_file("C:\\IN.TXT", "z");
  files.redirect_standard_input("C:\\IN.TXT");
  EXPECT_EQ(table.end_of_file(0), 0);
  uint8_t byte;
  // The only byte is taken straight from the platform handle, not through the table, so the next
  // test has to find the end from the handle itself.
  files.read(host::kStandardInput, &byte, 1);
  EXPECT_EQ(table.end_of_file(0), -1);
}

TEST_F(FilesTest, CapitalisedPathFoundAndCreatedUnderOwnSpelling) {
  files.add_directory("C:\\RUN");
  files.set_current_directory('C', "RUN");
  table.open("pellix.err", 5, -1, kWrite);
  table.open("PELLIX.LOG", 3, -1, kAppend);
  // The record keeps the path in capitals, whatever the case of the name given, while the
  // directory entry checked below keeps the spelling it was created with.
  EXPECT_EQ(table.find(5)->full_path, "C:\\RUN\\PELLIX.ERR");
  table.close_all();
  auto names = files.entries("C:\\RUN");
  // Sorting makes the comparison independent of the order of the entries. Capitals come before
  // small letters in byte order, hence PELLIX.LOG first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PELLIX.LOG", "pellix.err"}));
}

// Opening for writing leaves the old bytes on the disk until the buffer is first written out or
// the file is closed. A failure between the two would thus find the old content still there.
TEST_F(FilesTest, WritingCutsAtTheFirstWriteOut) {
  files.add_file("C:\\A", "old content that is long");
  table.open("a", 1, -1, kWrite);
  table.close_all();
  EXPECT_EQ(files.file_bytes("C:\\A"), "") << "opened for writing and closed at once";

  files.add_file("C:\\A", "old content that is long");
  table.open("a", 1, -1, kWrite);
  write_line(1, "new");
  EXPECT_EQ(files.file_bytes("C:\\A"), "old content that is long") << "nothing is written yet";
  table.close_all();
  // The five new bytes replace all 24 old ones: the rest of the longer content is cut off, not
  // left behind them.
  EXPECT_EQ(files.file_bytes("C:\\A"), "new\r\n");

  std::string big(1000, 'x');
  table.open("a", 1, -1, kWrite);
  write_line(1, big);
  // Of the 1002 bytes of the line and its end, the first 512 go out when the buffer is full; the
  // other 490 wait for the close.
  EXPECT_EQ(files.file_bytes("C:\\A"), big.substr(0, 512)) << "a full buffer is written out";
  table.close_all();
  EXPECT_EQ(files.file_bytes("C:\\A"), big + "\r\n");
}

// Appending starts at an end-of-file mark found in the last 128 bytes, or else at the end. It
// overwrites from the mark on and does not cut the file: in "old", mark, "XYZXYZXYZ" the five new
// bytes replace the mark and "XYZX", and "YZXYZ" stays.
TEST_F(FilesTest, AppendingPositions) {
  std::string long_tail(200, 'b');
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // with "NEW\r\n" appended
  };
  // The file is 202 bytes long, so its last 128 start at offset 74 and the mark at offset 1 is not
  // seen.
  const std::string early = "a\x1A" + long_tail;
  for (const Case& c : {
           Case{"missing", "", "NEW\r\n"},
           Case{"empty", "", "NEW\r\n"},
           Case{"no mark", "old\r\n", "old\r\nNEW\r\n"},
           Case{"mark at the end", "old\r\n\x1A", "old\r\nNEW\r\n"},
           Case{"mark then bytes", "old\x1AXYZXYZXYZ", "oldNEW\r\nYZXYZ"},
           Case{"mark before the last 128", early, early + "NEW\r\n"},
       }) {
    // The row for a missing file has to come first: each pass leaves an empty LOG on the disk, so
    // in a later place the file would exist.
    if (std::string(c.what) != "missing") files.add_file("C:\\LOG", c.before);
    table.open("log", 3, -1, kAppend);
    EXPECT_EQ(table.find(3)->column, 0);
    write_line(3, "NEW");
    table.close_all();
    EXPECT_EQ(files.file_bytes("C:\\LOG"), c.after) << c.what;
    files.add_file("C:\\LOG", "");
  }
}

TEST_F(FilesTest, AppendingReadsOnlyTheLast128Bytes) {
  files.add_file("C:\\LOG", std::string(10000, 'x'));
  table.open("log", 3, -1, kAppend);
  int read_bytes = 0;
  // The loop counts read calls, not the bytes they return. Going through all 10000 bytes in
  // buffers of 512 would take 20 calls, so a limit of 2 shows that the start of the file is
  // skipped.
  for (const std::string& line : files.trace()) {
    if (line.rfind("read ", 0) == 0) ++read_bytes;
  }
  EXPECT_LE(read_bytes, 2);
  EXPECT_EQ(files.open_handles(), 1u);
}

// Logs at the edges of 32-bit offsets, held as sparse files: each is appended to
// at its mark in the last 128 bytes, or else at its end, and again at the next
// opening.
TEST_F(FilesTest, AppendingPastTwoAndFourGiB) {
  for (const BigLog& log : big_logs()) {
    files.add_sparse_file("C:\\LOG", log.size, log.tail());
    // The second pass opens a file that has already grown, so its line must land after the first
    // one and not over it.
    for (const char* line : {BigLog::kFirst, BigLog::kSecond}) {
      table.open("log", 3, -1, kAppend);
      write_line(3, line);
      table.close_all();
    }
    // Only the bytes from kTail before the old end onwards are compared, which takes in the old
    // tail and both added lines.
    EXPECT_EQ(files.file_bytes("C:\\LOG", log.size - BigLog::kTail), log.appended_tail())
        << log.name();
  }
}

// Each row of the opening-failures table: the first attempt's platform error, by mode.
TEST_F(FilesTest, OpeningFailuresByPlatformError) {
  struct Case {
    uint16_t error;
    uint16_t extended;
    FileMode mode;
    ErrorCode code;
  };
  // The code depends on the mode as well as on the error: platform error 4 becomes 53 for reading,
  // 67 for writing and 75 for appending. Error 5 becomes 75 by itself, but 70 when the extended
  // error is 32 or 33.
  for (const Case& c : {
           Case{3, 0, kRead, 76}, Case{3, 0, kWrite, 76}, Case{3, 0, kAppend, 76},
           Case{5, 0, kRead, 75}, Case{5, 0, kWrite, 75},
           Case{5, 32, kRead, 70}, Case{5, 33, kWrite, 70},
           Case{4, 0, kRead, 53}, Case{4, 0, kWrite, 67}, Case{4, 0, kAppend, 75},
           Case{8, 0, kWrite, 67},
       }) {
    files.add_file("C:\\A", "data");
    files.arm(Trigger{Call::open, "C:\\A", 1}, Fault::platform_error(c.error, c.extended));
    EXPECT_FAILS_WITH(table.open("a", 1, -1, c.mode), c.code)
        << "error " << c.error << " ext " << c.extended << " mode " << int(c.mode);
    // A failed opening must leave the number free and no handle open; otherwise the next row,
    // which uses number 1 again, would meet 55.
    EXPECT_EQ(table.find(1), nullptr);
    EXPECT_EQ(files.open_handles(), 0u);
    files.disarm();
  }
}

TEST_F(FilesTest, AccessFailureDependsOnTheVersion) {
  files.add_file("C:\\A", "data");
  // Under version 2.10 the extended error 32 does not count: the same failure that gives 70 in the
  // table above gives the plain access error here.
  process.dos_version = {2, 10};
  files.arm(Trigger{Call::open, "C:\\A", 1}, Fault::platform_error(5, 32));
  EXPECT_FAILS_WITH(table.open("a", 1, -1, kRead), code::path_file_access_error);
}

TEST_F(FilesTest, MissingFilesAndDirectories) {
  EXPECT_FAILS_WITH(table.open("missing", 1, -1, kRead), code::file_not_found);
  // A missing directory is reported as such in all three modes. Only a missing file in an existing
  // directory is created, and it stays empty if nothing is written before the close.
  EXPECT_FAILS_WITH(table.open("NODIR\\X", 1, -1, kRead), code::path_not_found);
  EXPECT_FAILS_WITH(table.open("NODIR\\X", 1, -1, kWrite), code::path_not_found);
  EXPECT_FAILS_WITH(table.open("NODIR\\X", 1, -1, kAppend), code::path_not_found);
  table.open("new", 1, -1, kWrite);
  table.close_all();
  EXPECT_EQ(files.file_bytes("C:\\NEW"), "");
}

TEST_F(FilesTest, ReadOnlyFiles) {
  files.add_file("C:\\RO", "data");
  files.set_read_only("C:\\RO");
  EXPECT_FAILS_WITH(table.open("ro", 2, -1, kWrite), code::path_file_access_error);
  EXPECT_FAILS_WITH(table.open("ro", 2, -1, kAppend), code::path_file_access_error);
  // The refused openings must not have touched the data, although opening for writing would
  // normally lead to the old content being cut.
  EXPECT_EQ(files.file_bytes("C:\\RO"), "data");
  EXPECT_EQ(files.open_handles(), 0u);
  table.open("ro", 1, -1, kRead);
  EXPECT_EQ(read_rest(1), "data");
}

// Appending where read-and-write access is refused but write access alone is not:
// the file is closed again and 75 raised.
TEST_F(FilesTest, AppendingRetriesWithWriteAccessAlone) {
  files.add_file("C:\\A", "data");
  // The fault hits the first attempt only, so the second one, with write access alone, succeeds,
  // and the result is still an error. With count 0 below it fails as well, and the code becomes
  // permission denied.
  files.arm(Trigger{Call::open, "C:\\A", 1}, Fault::platform_error(5, 32));
  EXPECT_FAILS_WITH(table.open("a", 1, -1, kAppend), code::path_file_access_error);
  EXPECT_EQ(files.open_handles(), 0u);

  files.arm(Trigger{Call::open, "C:\\A", 0}, Fault::platform_error(5, 32));
  EXPECT_FAILS_WITH(table.open("a", 1, -1, kAppend), code::permission_denied);
  files.disarm();
  files.arm(Trigger{Call::open, "C:\\A", 1}, Fault::platform_error(5));
  files.arm(Trigger{Call::open, "C:\\A", 1}, Fault::platform_error(4));
  EXPECT_FAILS_WITH(table.open("a", 1, -1, kAppend), code::path_file_access_error);
}

// The creation rules, for writing and appending a missing file.
TEST_F(FilesTest, CreationFailures) {
  struct Case {
    uint16_t error;
    uint16_t extended;
    host::DosVersion version;
    FileMode mode;
    ErrorCode code;
  };
  // The creation has its own mapping: error 3 gives 67 here, not the 76 of a failed opening. For
  // error 5 the extended error decides under version 5.0 (82 gives 67, 5 gives 75), while the 2.10
  // row gives 67 with extended error 5.
  for (const Case& c : {
           Case{5, 82, {5, 0}, kWrite, 67}, Case{5, 82, {5, 0}, kAppend, 67},
           Case{5, 5, {5, 0}, kWrite, 75}, Case{5, 5, {2, 10}, kAppend, 67},
           Case{2, 0, {5, 0}, kWrite, 53}, Case{3, 0, {5, 0}, kWrite, 67},
           Case{4, 0, {5, 0}, kWrite, 67}, Case{4, 0, {5, 0}, kAppend, 75},
       }) {
    process.dos_version = c.version;
    files.arm(Trigger{Call::create, "C:\\NEW", 1}, Fault::platform_error(c.error, c.extended));
    EXPECT_FAILS_WITH(table.open("new", 1, -1, c.mode), c.code)
        << "error " << c.error << " ext " << c.extended << " mode " << int(c.mode);
    EXPECT_FALSE(files.exists("C:\\NEW"));
    files.disarm();
  }
  process.dos_version = {5, 0};
  // With no room for an entry in the root directory the creation fails by itself, without an armed
  // fault.
  files.set_entry_limit("C:\\", 0);
  EXPECT_FAILS_WITH(table.open("new", 1, -1, kWrite), code::too_many_files) << "directory full";
}

// Opening again after the creation: error 3 (and 2) count as any other error, and
// the created file stays on the disk, empty.
TEST_F(FilesTest, OpeningAgainAfterCreationFails) {
  struct Case {
    uint16_t error;
    FileMode mode;
    ErrorCode code;
  };
  int n = 0;
  for (const Case& c : {Case{3, kWrite, 67}, Case{3, kAppend, 75}, Case{2, kWrite, 67},
                        Case{5, kWrite, 75}, Case{4, kAppend, 75}}) {
    // Each row needs a new name because the created file stays. With a name used before, the first
    // opening would succeed and the second, which is to fail, would not take place.
    const std::string name = "NEW" + std::to_string(++n);
    // Count 2 lets the first opening pass to find the file missing; the fault then meets the
    // opening that follows the creation.
    files.arm(Trigger{Call::open, "C:\\" + name, 2}, Fault::platform_error(c.error));
    EXPECT_FAILS_WITH(table.open(name, 1, -1, c.mode), c.code)
        << "error " << c.error << " mode " << int(c.mode);
    EXPECT_EQ(files.file_bytes("C:\\" + name), "");
    EXPECT_EQ(files.open_handles(), 0u);
    files.disarm();
  }
}

TEST_F(FilesTest, ShortWriteFreesTheNumber) {
  files.set_capacity('C', 600);
  table.open("LOG", 3, -1, kAppend);
  std::string line(300, 'y');
  // 302 bytes a line: the first write-out of 512 fits, the second does not.
  for (int i = 0; i < 3; ++i) write_line(3, line);
  // Three lines make 906 bytes, of which 512 are on the disk. The fourth brings the total to 1208
  // and fills the buffer again at 1024, but only 88 of the 600 bytes are left. The failure also
  // drops the record, so number 3 is no longer open afterwards.
  EXPECT_FAILS_WITH(write_line(3, line), code::disk_full);
  EXPECT_EQ(table.find(3), nullptr);
  EXPECT_EQ(files.open_handles(), 0u);
  EXPECT_EQ(table.lowest_free_number(), 1);
  EXPECT_EQ(files.file_bytes("C:\\LOG").size(), 600u) << "what fitted is on the disk";
}

TEST_F(FilesTest, ShortWriteWhenClosing) {
  table.open("LOG", 3, -1, kWrite);
  write_line(3, "entry");
  files.arm(Trigger{Call::write, "C:\\LOG", 0}, Fault::short_write(2));
  const std::array numbers{3};
  // The 7 bytes are still in the buffer, so the write-out happens inside the close. Its failure is
  // raised, but only with the number and the handle already released.
  EXPECT_FAILS_WITH(table.close(numbers), code::disk_full);
  EXPECT_EQ(table.find(3), nullptr);
  EXPECT_EQ(files.open_handles(), 0u);
}

TEST_F(FilesTest, FailedCloseStillReleases) {
  table.open("LOG", 3, -1, kWrite);
  files.arm(Trigger{Call::close, "", 1}, Fault::platform_error(6));
  // The error is reported, yet the record goes all the same, so the number can be used again.
  EXPECT_FAILS_WITH(table.close_all(), code::path_file_access_error);
  EXPECT_EQ(table.find(3), nullptr);
  EXPECT_FALSE(table.any_open());
}

TEST_F(FilesTest, ClosingTwiceOrNotOpenDoesNothing) {
  files.add_file("C:\\A", "");
  table.open("a", 1, -1, kRead);
  // The list mixes a number not open, one given twice, 0 and one out of range. Closing passes over
  // them without an error, unlike opening or the end-of-file test, which refuse a bad number.
  const std::array numbers{7, 1, 1, 0, 300};
  table.close(numbers);
  EXPECT_FALSE(table.any_open());
  table.close(numbers);
  table.close({});
  EXPECT_EQ(files.open_handles(), 0u);
}

TEST_F(FilesTest, ReadFailureLeavesTheFileOpenWhereItWas) {
  files.add_file("C:\\A", "abc");
  table.open("a", 1, -1, kRead);
  files.arm(Trigger{Call::read, "C:\\A", 1}, Fault::platform_error(5));
  // Nothing is buffered yet, so the test has to read and meets the fault. Unlike a failed write, a
  // failed read keeps the record and the position: the text is then read from its first byte.
  EXPECT_FAILS_WITH(table.end_of_file(1), code::path_file_access_error);
  ASSERT_NE(table.find(1), nullptr);
  EXPECT_EQ(read_rest(1), "abc");
}

// Each row of the device-failures table, met while opening.
TEST_F(FilesTest, CriticalErrorsBecomeCodes) {
  namespace critical = host::critical;
  struct Case {
    uint8_t condition;
    bool device;
    uint16_t extended;
    ErrorCode code;
    int resets;
  };
  // The extended errors 32 and 33 give 70 whatever the condition. Otherwise the same condition can
  // differ between a disk and a device: not ready is 71 for the one and 24 for the other, unknown
  // media 72 and 57.
  for (const Case& c : {
           Case{critical::general_failure, false, 32, 70, 0},
           Case{critical::not_ready, true, 33, 70, 0},
           Case{critical::write_protected, false, 19, 70, 1},
           Case{critical::unknown_unit, false, 20, 68, 0},
           Case{critical::out_of_paper, true, 28, 27, 0},
           Case{critical::write_fault, true, 29, 25, 0},
           Case{critical::not_ready, false, 21, 71, 0},
           Case{critical::unknown_media, false, 26, 72, 0},
           Case{critical::not_ready, true, 21, 24, 0},
           Case{critical::unknown_media, true, 26, 57, 0},
           Case{critical::general_failure, false, 31, 57, 0},
       }) {
    // A machine of its own for each row starts the count of disk resets at zero and leaves no
    // armed fault behind. Only the write-protected row expects a reset.
    sim::SimFiles fresh;
    FileTable t(fresh, process);
    fresh.add_file("C:\\A", "data");
    fresh.arm(Trigger{Call::open, "", 1}, Fault::critical_error(c.condition, c.device, c.extended));
    EXPECT_FAILS_WITH(t.open("a", 1, -1, kRead), c.code)
        << "condition " << int(c.condition) << " device " << c.device;
    EXPECT_EQ(fresh.disk_resets(), c.resets);
    EXPECT_EQ(t.find(1), nullptr);
  }
}

TEST_F(FilesTest, CriticalErrorWhileWritingOut) {
  table.open("LOG", 3, -1, kWrite);
  write_line(3, "x");
  files.arm(Trigger{Call::write, "", 1}, Fault::critical_error(host::critical::write_protected));
  // The error comes up while the close writes out the buffered line. It gives the same code and
  // the same single disk reset as when met in opening, and the file is still released.
  EXPECT_FAILS_WITH(table.close_all(), code::permission_denied);
  EXPECT_EQ(files.disk_resets(), 1);
  EXPECT_FALSE(table.any_open());
}

TEST_F(FilesTest, CharacterDevices) {
  files.add_device("PRN", "in\x1Aput");
  table.open("prn", 2, -1, kAppend);
  FileRecord& out = *table.find(2);
  EXPECT_TRUE(out.character_device);
  EXPECT_EQ(out.mode, kWrite) << "appending to a device is writing";
  EXPECT_EQ(out.buffer_size, 1);
  // The mask picks the raw bit and the high byte; the comparison asks for the raw bit set and the
  // rest of the high byte clear.
  EXPECT_EQ(files.device_word("PRN") & (host::device_bit::raw | 0xFF00), host::device_bit::raw);
  FileRecord& file = table.begin_writing(2);
  // The mark is dropped on its way to the device, so three characters go in and "ab" comes out.
  // The literal is split because b is a hexadecimal digit.
  table.write_text(file, "a\x1A" "b");
  table.end_statement(file);
  EXPECT_EQ(files.device_output("PRN"), "ab") << "written out at the end of the statement";

  // The device is still open for writing as number 2; a disk file in that state would be refused
  // with 55.
  table.open("PRN", 3, -1, kRead);
  EXPECT_EQ(read_rest(3), "in\x1Aput") << "a device has no end-of-file mark";

  files.arm(Trigger{Call::write, "", 0}, Fault::short_write(0));
  FileRecord& again = table.begin_writing(2);
  table.write_text(again, "c");
  // A device that takes nothing raises a device error where a disk file raises disk full, but the
  // outcome for the table is the same: number 2 is no longer open.
  EXPECT_FAILS_WITH(table.end_statement(again), code::device_io_error);
  EXPECT_EQ(table.find(2), nullptr);
}

TEST_F(FilesTest, BeginWritingChecks) {
  files.add_file("C:\\A", "");
  table.open("a", 1, -1, kRead);
  EXPECT_FAILS_WITH(table.begin_writing(1), code::bad_file_mode);
  EXPECT_FAILS_WITH(table.begin_writing(2), code::bad_file_name_or_number);
  // Number 0 is refused for writing, although the end-of-file test accepts it for redirected
  // standard input.
  EXPECT_FAILS_WITH(table.begin_writing(0), code::bad_file_name_or_number);
}

}  // namespace
}  // namespace pellix::testing
