// The file table on the POSIX machine's real files: names found whatever their
// case, new files under the caller's spelling, and the codes a missing directory,
// a read-only file and a full disk give.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/posix/posix_files.h"
#include "host/sim/sim_process.h"
#include "tests/support/big_logs.h"
#include "tests/support/expect_failure.h"
#include "tests/support/forked_child.h"
#include "tests/support/working_directory_test.h"
#include "textio/file_table.h"

namespace pellix::testing {
namespace {

namespace fs = std::filesystem;

// Makes `name` a file of `size` bytes that ends with `tail`, zeros before it, and
// says whether the file system holds it sparse; one that would write the zeros
// out is found on a small file first and given no large one.
bool make_sparse_file(const std::string& name, int64_t size, const std::string& tail) {
  const int fd = ::open(name.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0) return false;
  struct stat st {};
  bool sparse =
      ftruncate(fd, 1 << 20) == 0 && fstat(fd, &st) == 0 && st.st_blocks * 512 < (1 << 20);
  const int64_t at = size - static_cast<int64_t>(tail.size());
  sparse = sparse && pwrite(fd, tail.data(), tail.size(), at) == static_cast<ssize_t>(tail.size());
  ::close(fd);
  return sparse;
}

// The bytes of `name` from `from` to its end.
std::string bytes_from(const std::string& name, int64_t from) {
  std::ifstream file(name, std::ios::binary);
  file.seekg(from);
  return {std::istreambuf_iterator<char>(file), {}};
}

class PosixFileTableTest : public WorkingDirectoryTest {
 protected:
  // Writes one line as a complete statement, in the order the table needs: begin, text, line end,
  // end of statement. Any of these calls may fail when the disk is full, so callers that expect it
  // wrap the whole function.
  static void write_line(FileTable& table, int number, std::string_view text) {
    FileRecord& file = table.begin_writing(number);
    table.write_text(file, text);
    table.end_of_line(file);
    table.end_statement(file);
  }

  // The table is given the two objects above it, so they have to be declared before it.
  posix::PosixFiles files;
  sim::SimProcess version;  // the file layer asks the machine only for its version
  FileTable table{files, version};
};

TEST_F(PosixFileTableTest, LowerCaseFileFoundUnderItsCapitalisedName) {
  make_file("pellix.cfg", "C:\\LIVE\r\n");
  table.open("pellix.CFG", 1, -1, FileMode::reading);
  FileRecord& file = *table.find(1);
  // The record keeps the name in capitals, whatever the spelling on disk or in the call. 11 is the
  // length of the backslash and the ten characters of the name.
  EXPECT_EQ(file.full_path.substr(file.full_path.size() - 11), "\\PELLIX.CFG");
  std::string text;
  // The result is an int so that the end mark can be told from a character; it is turned into a
  // char only after the comparison.
  for (int ch; (ch = table.next_character(file)) != FileTable::kEndOfData;) text += char(ch);
  EXPECT_EQ(text, "C:\\LIVE\r\n");
}

TEST_F(PosixFileTableTest, NewFilesTakeTheCallersSpelling) {
  table.open("pellix.err", 5, -1, FileMode::writing);
  table.open("PELLIX.LOG", 3, -1, FileMode::appending);
  write_line(table, 5, "12-22-2026     53 ");
  write_line(table, 3, "12-22-2026");
  table.close_all();
  EXPECT_EQ(content_of("pellix.err"), "12-22-2026     53 \r\n");
  EXPECT_EQ(content_of("PELLIX.LOG"), "12-22-2026\r\n");
  // The name in capitals is used for the record, and must not leak to the disk as the name of a
  // new file.
  EXPECT_FALSE(fs::exists("PELLIX.ERR"));
}

TEST_F(PosixFileTableTest, MissingDirectoryAndFile) {
  // A missing directory gives another code than a missing file in a directory that exists, as in
  // the third call.
  EXPECT_FAILS_WITH(table.open("NODIR\\POST.DAT", 1, -1, FileMode::reading), code::path_not_found);
  EXPECT_FAILS_WITH(table.open("NODIR\\LOG", 3, -1, FileMode::appending), code::path_not_found);
  EXPECT_FAILS_WITH(table.open("post.dat", 1, -1, FileMode::reading), code::file_not_found);
  // Two of the failed opens were for number 1, and it must be free again.
  EXPECT_EQ(table.lowest_free_number(), 1);
}

TEST_F(PosixFileTableTest, ReadOnlyFileGivesTheAccessFailureToAnUnprivilegedUser) {
  make_file("PELLIX.LOG", "old\r\n");
  ASSERT_EQ(chmod("PELLIX.LOG", 0444), 0);
  // Root may write a file whatever its mode bits say, so the checks run in a child process without
  // those rights. It makes its own table and reports through its exit status, since a test failure
  // noted in the child would not reach this process.
  const int status = run_unprivileged([] {
    ChildChecks check;
    posix::PosixFiles files;
    sim::SimProcess version;
    FileTable table(files, version);
    // Both modes need to write to the existing file, and neither may keep number 3 or change the
    // content, which is checked after the child has ended.
    for (const FileMode mode : {FileMode::writing, FileMode::appending}) {
      const int code = failure_code([&] { table.open("pellix.log", 3, -1, mode); });
      check.expect(code == code::path_file_access_error, "75, got " + std::to_string(code));
    }
    check.expect(table.lowest_free_number() == 1, "no number held");
    table.open("pellix.log", 1, -1, FileMode::reading);
    check.expect(table.end_of_file(1) == 0, "reading it works");
    return check.status();
  });
  if (status == kChildCannotDrop) GTEST_SKIP() << "root here cannot become user nobody (65534)";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(content_of("PELLIX.LOG"), "old\r\n");
}

// Logs at the edges of 32-bit offsets as sparse files on the host: appended to as
// a small log is, at the mark in the last 128 bytes or else at the end.
TEST_F(PosixFileTableTest, AppendingPastTwoAndFourGiB) {
  for (const BigLog& log : big_logs()) {
    if (!make_sparse_file("PELLIX.LOG", log.size, log.tail())) {
      GTEST_SKIP() << "the file system of " << dir_ << " keeps no sparse files";
    }
    for (const char* line : {BigLog::kFirst, BigLog::kSecond}) {
      table.open("pellix.log", 3, -1, FileMode::appending);
      write_line(table, 3, line);
      table.close_all();
    }
    EXPECT_EQ(bytes_from("PELLIX.LOG", log.size - BigLog::kTail), log.appended_tail())
        << log.name();
  }
}

// A real full disk: a 64 KiB tmpfs in a mount namespace of the test's own.
TEST_F(PosixFileTableTest, FullDiskGivesDiskFullAndFreesTheNumber) {
  fs::create_directory("disk");
  const int status = run_with_tmpfs({dir_ + "/disk", 64 * 1024, "", false}, [] {
    ChildChecks check;
    posix::PosixFiles files;
    sim::SimProcess version;
    FileTable table(files, version);
    table.open("disk\\PELLIX.LOG", 3, -1, FileMode::appending);
    const std::string line(100, 'x');
    int code = -1;
    // Each line takes 102 bytes, so 64 KiB is full after some 640 lines. The bound of 2000 only
    // keeps the loop from running on if no failure comes; code then stays -1 and the check below
    // fails.
    for (int i = 0; i < 2000 && code == -1; ++i) {
      code = failure_code([&] { write_line(table, 3, line); });
    }
    check.expect(code == code::disk_full, "61, got " + std::to_string(code));
    // The table itself must close the file after the failure, without a call to do so.
    check.expect(table.find(3) == nullptr && table.lowest_free_number() == 1, "number 3 free");
    check.expect(!table.any_open(), "nothing open");
    struct stat st {};
    // The lines written before the disk filled up are kept.
    check.expect(stat("disk/PELLIX.LOG", &st) == 0 && st.st_size > 0, "what fitted is there");
    return check.status();
  });
  if (status == kChildCannotMount) {
    GTEST_SKIP() << "this host allows no private mount namespace with a tmpfs (needs "
                    "CAP_SYS_ADMIN); CI runs as root and runs it";
  }
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace pellix::testing
