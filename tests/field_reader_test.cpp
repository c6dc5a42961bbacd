// The field reader on a file of the simulated drive: fields, line ends, quotes, the
// limits of a text value, and where the file stands after a failure.
#include "textio/field_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/sim/sim_files.h"
#include "host/sim/sim_process.h"
#include "tests/support/expect_failure.h"
#include "textio/file_table.h"

namespace pellix::testing {
namespace {

using namespace std::string_literals;

// Puts bytes into a file of a simulated drive, opens it through a file table and reads it back
// field by field, checking values, error codes and the end-of-file answer. Reading goes by
// statements: begin_reading picks the file number, read_text_field runs once per variable, and
// end_read_statement finishes. Within a fixture test one table and one reader are shared, so the
// case table closes the table between cases. The FieldReaderBuffer tests build a fresh set for
// each run and compare two record lengths. The out-of-memory test does its work in a child
// process, since it uses up the address space.
constexpr ErrorCode kNone = 0;

class FieldReaderTest : public ::testing::Test {
 protected:
  // With the root of C: as current directory, the bare name "post.dat" reaches the file added as
  // C:\POST.DAT.
  FieldReaderTest() { files_.set_current_directory('C', ""); }

  // Puts `bytes` into the schedule file and opens it for reading under number 1.
  void open_with(const std::string& bytes, int record_length = -1) {
    files_.add_file("C:\\POST.DAT", bytes);
    table_.open("post.dat", 1, record_length, FileMode::reading);
  }

  // One read statement of `count` fields.
  std::vector<std::string> read_statement(int count) {
    std::vector<std::string> fields(count);
    reader_.begin_reading(1);
    for (std::string& field : fields) reader_.read_text_field(field);
    reader_.end_read_statement();
    return fields;
  }

  // The order of these four matters: the table is built on the files and the process, and the
  // reader on the table, so each must be declared after what it refers to.
  sim::SimFiles files_;
  sim::SimProcess process_;
  FileTable table_{files_, process_};
  FieldReader reader_{table_};
};

// A read statement and what the end-of-file test gives after it.
struct Statement {
  std::vector<std::string> fields;
  // -1 once nothing is left to read, 0 while the file still has data: after "a,b,c,d" with an
  // empty line behind it the answer is 0, and after that empty line is read it is -1.
  int end_of_file;
};

// The statements are read in turn. When `failure` is set, the last statement reads one
// field more than it lists, and that field fails with it.
struct FieldCase {
  const char* what;
  std::string bytes;
  // A case that fails on its very first field still needs one statement, with an empty field list,
  // because the extra failing read belongs to the last statement.
  std::vector<Statement> statements;
  ErrorCode failure = kNone;
};

std::string repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// These two sit at sizes that matter: 300 is longer than one 255-character piece, and 32,766 is
// the longest value that is read, as one character more gives illegal_function_call.
const std::string k300(300, 'x');
const std::string k32766(32766, 'y');

// Bytes holding code 0 are written with the s suffix, since a plain literal would be cut at the
// first zero. The limit applies before trailing spaces go: 32,766 characters and one space make
// 32,767 and fail, though the trimmed value would fit. Dropped zeros and line feeds are not
// counted. The last case stays under the limit with 3000 times 8, or 24,000 characters.
std::vector<FieldCase> field_cases() {
  return {
      {"spaces around unquoted fields", "a, b ,c\r\n", {{{"a", "b", "c"}, -1}}},
      {"comma inside quotes", "\"a,b\"\r\n", {{{"a,b"}, -1}}},
      {"text right after a closing quote", "\"ab\"cd,e\r\n", {{{"ab", "cd", "e"}, -1}}},
      {"empty line", "\r\n", {{{""}, -1}}},
      {"comma at a line end", "a,\r\n", {{{"a", ""}, -1}}},
      {"empty fields between commas", "a,,b\r\n", {{{"a", "", "b"}, -1}}},
      {"line feed alone joins lines", "ab\ncd\r\n", {{{"abcd"}, -1}}},
      {"carriage return after line feeds is dropped", "a\n\n\rb\r\nc", {{{"ab", "c"}, -1}}},
      {"second carriage return after a line feed ends the field", "a\n\r\rb", {{{"a", "b"}, -1}}},
      {"line feed first in a field", "\nab\r\n", {{{"ab"}, -1}}},
      {"carriage return alone ends a field", "a\rb\r\n", {{{"a", "b"}, -1}}},
      {"tab before a value goes, tab after stays", "\ta\t,\t  b  \r\n", {{{"a\t", "b"}, -1}}},
      {"tab then quote takes the quoted text", "\t\"x y\" rest,z\r\n", {{{"x y", "z"}, -1}}},
      {"tab then quote without a closing quote", "\t\"xy  \r\n", {{{"xy  "}, -1}}},
      {"code 0 dropped everywhere", "\0a\0b,\"c\0d\",\0e\0\r\n"s, {{{"ab", "cd", "e"}, -1}}},
      {"quoted field spans a line end", "\"a\r\nb\",c\r\n", {{{"a\r\nb", "c"}, -1}}},
      {"quoted field without closing quote", "\"ab,c\r\nd", {{{"ab,c\r\nd"}, -1}}},
      {"quoted field keeps its spaces", "  \"  a  \"   ,b\r\n", {{{"  a  ", "b"}, -1}}},
      {"quoted field then carriage return alone", "\"a\"\rb", {{{"a", "b"}, -1}}},
      {"quoted field then line feed", "\"a\"\nb\r\n", {{{"a", "b"}, -1}}},
      {"quoted field at the end of the data", "\"a\"", {{{"a"}, -1}}},
      {"line end cut short by the end of the data", "a\r", {{{"a"}, -1}}},
      {"line end cut short by an end-of-file mark", "\"a\"  \r\x1a", {{{"a"}, -1}}},
      {"last record and one line end", "a,b,c,d\r\n", {{{"a", "b", "c", "d"}, -1}}},
      {"last record and an empty line",
       "a,b,c,d\r\n\r\n",
       {{{"a", "b", "c", "d"}, 0}, {{""}, -1}},
       code::input_past_end},
      {"only spaces before the end", "a,   ", {{{"a"}, -1}}, code::input_past_end},
      {"end-of-file mark inside the file",
       "a,b\x1a,c\r\n",
       {{{"a", "b"}, -1}},
       code::input_past_end},
      {"two records on one line",
       "1,2,3,4,5,6,7,8\r\n",
       {{{"1", "2", "3", "4"}, 0}, {{"5", "6", "7", "8"}, -1}}},
      {"one record over four lines", "1\r\n2\r\n3\r\n4\r\n", {{{"1", "2", "3", "4"}, -1}}},
      {"a statement ends without skipping the line",
       "a,b,c\r\nd\r\n",
       {{{"a", "b"}, 0}, {{"c", "d"}, -1}}},
      {"field of 300 characters", "a,\t " + k300 + "  \r\nb", {{{"a", k300, "b"}, -1}}},
      {"blank field of 301 characters", "\t" + std::string(300, ' ') + ",b", {{{"", "b"}, -1}}},
      {"field of 32,766 characters", k32766 + "\r\nb", {{{k32766, "b"}, -1}}},
      {"quoted field of 32,766 characters", "\"" + k32766 + "\"", {{{k32766}, -1}}},
      {"dropped characters do not count", k32766 + "\0\n\0\n,b"s, {{{k32766, "b"}, -1}}},
      {"field of 32,767 characters",
       "a," + k32766 + "y\r\n",
       {{{"a"}, 0}},
       code::illegal_function_call},
      {"trailing spaces count while gathering",
       k32766 + " \r\n",
       {{{}, 0}},
       code::illegal_function_call},
      {"field of 40,000 characters",
       "a," + std::string(40000, 'z') + "\r\nb",
       {{{"a"}, 0}},
       code::illegal_function_call},
      {"file of code 0 only", std::string(2000, '\0'), {{{""}, -1}}, code::input_past_end},
      {"one quoted field over the whole file",
       "\"" + repeated("ab, cd\r\n", 3000),
       {{{repeated("ab, cd\r\n", 3000)}, -1}}},
  };
}

TEST_F(FieldReaderTest, ReadsFieldsAsGatheredAndShaped) {
  for (const FieldCase& c : field_cases()) {
    SCOPED_TRACE(c.what);
    // All cases use number 1 and the same path, so the previous case's file is closed before its
    // bytes are replaced. On the first pass nothing is open yet.
    table_.close({});
    open_with(c.bytes);
    for (size_t s = 0; s < c.statements.size(); ++s) {
      const Statement& statement = c.statements[s];
      // Only the last statement can fail; the ones before it must read cleanly even in a failing
      // case.
      const bool fails = c.failure != kNone && s + 1 == c.statements.size();
      // Every variable holds an old value that a failure must leave in place.
      std::vector<std::string> variables(statement.fields.size() + (fails ? 1 : 0), "old");
      reader_.begin_reading(1);
      // Stops at the listed fields, so the extra variable is left for the read that is expected to
      // fail.
      for (size_t f = 0; f < statement.fields.size(); ++f) reader_.read_text_field(variables[f]);
      if (fails) {
        EXPECT_FAILS_WITH(reader_.read_text_field(variables.back()), c.failure);
        EXPECT_EQ(variables.back(), "old");
        // The extra variable has been checked, and is removed so that the rest can be compared
        // with the listed fields as a whole.
        variables.pop_back();
      }
      // The statement is ended after a failure too, and the end-of-file check below then shows
      // where the failed read left the file: 0 after a value that is too long, -1 after running
      // past the end.
      reader_.end_read_statement();
      EXPECT_EQ(variables, statement.fields) << "statement " << s;
      EXPECT_EQ(table_.end_of_file(1), statement.end_of_file) << "statement " << s;
    }
  }
}

TEST_F(FieldReaderTest, BeginReadingNeedsAFileOpenForReading) {
  files_.add_file("C:\\LOG.TXT", "old");
  table_.open("out.txt", 2, -1, FileMode::writing);
  table_.open("log.txt", 3, -1, FileMode::appending);
  // Nothing is open under any of these numbers; only 2 and 3 are in use.
  for (const int number : {0, -1, 256, 4}) {
    EXPECT_FAILS_WITH(reader_.begin_reading(number), code::bad_file_name_or_number);
  }
  // A number that is open, but for output, gives a different error from one that is not open.
  EXPECT_FAILS_WITH(reader_.begin_reading(2), code::input_past_end);
  EXPECT_FAILS_WITH(reader_.begin_reading(3), code::input_past_end);
  std::string variable = "old";
  // None of the failed calls above may leave a file selected, so a field read now has no file to
  // read from.
  EXPECT_FAILS_WITH(reader_.read_text_field(variable), code::bad_file_name_or_number);
  EXPECT_EQ(variable, "old");
}

// File 2 is read, left for file 1 and taken up again. Its second statement must go on at "y", so
// the place in a file has to survive a statement on another one.
TEST_F(FieldReaderTest, EachStatementReadsTheFileItBegan) {
  files_.add_file("C:\\PELLIX.CFG", "x\r\ny\r\n");
  table_.open("pellix.cfg", 2, -1, FileMode::reading);
  open_with("a,b\r\n");
  std::string first, second, third;
  reader_.begin_reading(2);
  reader_.read_text_field(first);
  reader_.end_read_statement();
  reader_.begin_reading(1);
  reader_.read_text_field(second);
  reader_.end_read_statement();
  reader_.begin_reading(2);
  reader_.read_text_field(third);
  reader_.end_read_statement();
  EXPECT_EQ(first + second + third, "xay");
}

// The file has 2 + 300 + 600 + 2 = 904 bytes, more than the 512-byte buffer. Reading "a" fills the
// buffer once, and the second field then needs another read from the drive in the middle of its
// text.
TEST_F(FieldReaderTest, AFailureOfTheFileLeavesTheVariable) {
  open_with("a," + k300 + repeated("w", 600) + "\r\n");
  std::string first, second = "old";
  reader_.begin_reading(1);
  reader_.read_text_field(first);
  // Set only after the first field is read, so that the fault hits the refill and not the first
  // fill.
  files_.fail_call(1, sim::Fault::critical_error(host::critical::not_ready), sim::Call::read);
  EXPECT_FAILS_WITH(reader_.read_text_field(second), code::disk_not_ready);
  EXPECT_EQ(first, "a");
  EXPECT_EQ(second, "old");
}

// Fills the address space that the process may use until nothing more can be
// allocated, and keeps it.
void exhaust_memory() {
  // The first number in statm is the size of the process's whole address space, in pages.
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  // The exit codes 90 to 94 each mark a different step that went wrong; the test accepts only 14.
  if (pages == 0) _exit(90);
  // Leaves 64 MiB above the present size, which keeps the filling loop below short.
  const rlimit limit{static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + (64 << 20)),
                     RLIM_INFINITY};
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(91);
  static std::vector<void*> held;
  // Reserved before memory runs out, so push_back never has to grow the vector. The 65,536 blocks
  // of 4096 bytes come to 256 MiB, well over the 64 MiB left, so the limit is met before the
  // vector is full. Being static, it keeps the blocks after the return.
  held.reserve(1 << 16);
  try {
    while (held.size() < held.capacity()) held.push_back(::operator new(4096));
  } catch (const std::bad_alloc&) {
    return;
  }
  _exit(92);
}

// Exits with 14 when reading the long field fails with 14 and leaves the variable.
void read_long_field_without_memory(FieldReader& reader) {
  std::string first, second = "old";
  reader.begin_reading(1);
  reader.read_text_field(first);  // fills the buffer with the whole file
  // Must come after the first field: with the file already in the buffer, the next read needs
  // memory for the value only.
  exhaust_memory();
  try {
    reader.read_text_field(second);
  } catch (const Failure& f) {
    // _exit ends the child at once, without destructors or exit handlers, which might need memory.
    _exit(f.code == code::out_of_string_space && first == "a" && second == "old" ? 14 : 93);
  }
  _exit(94);
}

TEST_F(FieldReaderTest, RunningOutOfMemoryWhileGatheringFailsWith14) {
  // The record length of 65,535 is larger than the 30,004 bytes of the file, so a single fill
  // takes it all.
  open_with("a," + std::string(30000, 'm') + "\r\n", 0xFFFF);
  EXPECT_EXIT(read_long_field_without_memory(reader_), ::testing::ExitedWithCode(14), "");
}

}  // namespace
}  // namespace pellix::testing

namespace pellix::testing {
namespace {

// Every field, read whole from the buffer where it lies in it, against the same
// bytes read one at a time (a record length of 1): the same values, the same
// failure at the same place, whatever the field's offset in the 512-byte buffer.
struct ReadOutcome {
  std::vector<std::string> values;
  int code = -1;
  int end_of_file = 0;
  std::string rest;  // what the file still has to give after the last read
};

// `bytes` as a file of the simulated drive, open for reading under number 1.
struct OpenFile {
  OpenFile(const std::string& bytes, int record_length) {
    files.add_file("C:\\POST.DAT", bytes);
    table.open("post.dat", 1, record_length, FileMode::reading);
  }
  sim::SimFiles files;
  sim::SimProcess process;
  FileTable table{files, process};
  FieldReader reader{table};
};

ReadOutcome read_all(const std::string& bytes, int record_length) {
  OpenFile open(bytes, record_length);
  FileTable& table = open.table;
  FieldReader& reader = open.reader;
  ReadOutcome out;
  out.code = failure_code([&] {
    for (int i = 0; i < 2000 && table.end_of_file(1) == 0; ++i) {
      std::string value = "old";
      reader.begin_reading(1);
      reader.read_text_field(value);
      reader.end_read_statement();
      out.values.push_back(value);
    }
  });
  out.end_of_file = table.end_of_file(1);
  FileRecord& file = *table.find(1);
  for (int ch; (ch = table.next_character(file)) != FileTable::kEndOfData;) out.rest += char(ch);
  return out;
}

TEST(FieldReaderBuffer, FieldsAtEveryOffsetReadAsOneByteAtATime) {
  const std::vector<std::string> records = {
      "12-22-2026,01-05-1995,SCREEN2.TXT,SCREEN.TXT\r\n",
      " a , b ,\"c,d\" ,\te\t\r\n",
      "x\ny\r\n\r\n",
      std::string(255, 'L') + "," + std::string(256, 'M') + "\r\n",
      "tail\r",
  };
  for (const std::string& record : records) {
    // The padding runs from 0 to 20 in steps of 1, then 57, 94 and so on to 464 and 501, then
    // singly to 529. The record starts 2 bytes after the padding, so the last stretch moves its
    // start across the 512-byte edge.
    for (size_t pad = 0; pad < 530; pad += (pad < 20 || pad > 480) ? 1 : 37) {
      const std::string bytes = std::string(pad, ' ') + "p," + record + record;
      const ReadOutcome whole = read_all(bytes, -1);
      const ReadOutcome single = read_all(bytes, 1);
      SCOPED_TRACE("pad " + std::to_string(pad) + " record " + record.substr(0, 12));
      EXPECT_EQ(whole.values, single.values);
      EXPECT_EQ(whole.code, single.code);
      EXPECT_EQ(whole.end_of_file, single.end_of_file);
      EXPECT_EQ(whole.rest, single.rest);
      // Stops at the first mismatch, as later offsets would mostly repeat the same report.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// In a buffer far larger than one piece of 255 characters, the limit of a text
// value still holds and a long field is still read whole.
TEST(FieldReaderBuffer, LargeRecordLengthKeepsTheLimits) {
  // Two pairs of neighbours: 255 and 256 around the size of one piece, 32,766 and 32,767 around
  // the longest value allowed.
  for (const size_t length : {255u, 256u, 32766u, 32767u}) {
    const std::string bytes = std::string(length, 'F') + "\r\nnext\r\n";
    const ReadOutcome whole = read_all(bytes, 0xFFFF);
    const ReadOutcome single = read_all(bytes, 1);
    EXPECT_EQ(whole.values, single.values) << length;
    EXPECT_EQ(whole.code, single.code) << length;
    EXPECT_EQ(whole.rest, single.rest) << length;
  }
  // The comparisons above would also pass if both runs went wrong in the same way, so the error
  // code itself is checked here.
  EXPECT_EQ(read_all(std::string(32767, 'F') + "\r\n", 0xFFFF).code, code::illegal_function_call);
}

// Records of four fields read as the record loop reads them: a plain line whole
// from the buffer where there is one, field by field otherwise.
struct RecordsRead {
  std::vector<std::array<std::string, 4>> records;
  int code = -1;
};

// At most `most` records are read, so that a reading gone astray stops soon.
RecordsRead read_records(const std::string& bytes, size_t most) {
  OpenFile open(bytes, -1);
  FileTable& table = open.table;
  FieldReader& reader = open.reader;
  RecordsRead out;
  out.code = failure_code([&] {
    for (size_t i = 0; i < most && table.end_of_file(1) == 0; ++i) {
      std::array<std::string_view, 4> plain;
      std::array<std::string, 4> record;
      if (reader.read_plain_line(1, plain)) {
        for (size_t f = 0; f < 4; ++f) record[f] = plain[f];
      } else {
        reader.begin_reading(1);
        for (std::string& field : record) reader.read_text_field(field);
        reader.end_read_statement();
      }
      out.records.push_back(record);
    }
  });
  return out;
}

// The last record, short enough to be moved to the buffer's start and read on
// for, lies before bytes that reading it must never see: the earlier record's
// line end at the offset where the last one stops. Read whole, and the file ends
// there, at every length around the short line's, with and without a line end,
// and after the buffer was filled again from the file.
TEST(FieldReaderBuffer, LastShortRecordEndsWhereTheFileEnds) {
  const std::string refilled = "1,2,3," + std::string(504, 'F') + "\r\n";  // the whole buffer
  for (const std::string& before : {std::string(), refilled}) {
    for (size_t length = 50; length <= 70; ++length) {
      for (const bool line_end : {true, false}) {
        const std::string last_name(length - 6 - (line_end ? 2 : 0), 'D');
        const std::string earlier_name(length - 6, 'B');  // its CR LF where the last one stops
        const std::string bytes = before + "A,A,A," + earlier_name + "\r\n" + "C,C,C," + last_name +
                                  (line_end ? "\r\n" : "");
        SCOPED_TRACE(std::to_string(length) + (line_end ? " bytes with CR LF" : " bytes") +
                     (before.empty() ? "" : " after a refill"));
        std::vector<std::array<std::string, 4>> want;
        if (!before.empty()) want.push_back({"1", "2", "3", std::string(504, 'F')});
        want.push_back({"A", "A", "A", earlier_name});
        want.push_back({"C", "C", "C", last_name});
        const RecordsRead got = read_records(bytes, want.size() + 1);
        EXPECT_EQ(got.records, want);
        EXPECT_EQ(got.code, -1) << "(-1: no failure)";
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace pellix::testing
