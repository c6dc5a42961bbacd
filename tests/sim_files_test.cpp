// The simulated machine's files and clock, where a slip would mislead every test of
// the file layer: names, refusals, bytes moved, capacity, handles and faults.
#include "host/sim/sim_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sim/sim_clock.h"

namespace pellix::testing {
namespace {

using host::Access;
using host::SeekFrom;
using sim::Call;
using sim::Fault;
namespace err = host::dos_error;

// Each test gets its own fixture object from the test library, and with it a new SimFiles, so
// handles, armed faults, capacity and the call trace of one test do not reach the next. A test can
// therefore expect exact handle numbers and whole traces.
class SimFilesTest : public ::testing::Test {
 protected:
  // The check is an EXPECT since an ASSERT cannot stand in a function that returns a value. After
  // a failed open the test goes on with whatever r.value holds, and the later failures follow from
  // the first.
  uint16_t open_ok(const std::string& path, Access access = Access::read) {
    const auto r = files.open(path, access);
    EXPECT_TRUE(r.ok()) << "open " << path << ": error " << r.error;
    return r.value;
  }
  uint16_t create_ok(const std::string& path) {
    const auto r = files.create(path);
    EXPECT_TRUE(r.ok()) << "create " << path << ": error " << r.error;
    return r.value;
  }
  // The length is narrowed to 16 bits, so a string here has to stay below 65536 bytes: exactly
  // 65536 would become count 0, which cuts the file instead of writing to it. An empty string is
  // the way the tests ask for such a cut.
  host::Result<uint16_t> write(uint16_t handle, const std::string& bytes) {
    return files.write(handle, reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<uint16_t>(bytes.size()));
  }
  // Reads to the end in small pieces, so that reads resume where the last one ended.
  std::string read_all(uint16_t handle) {
    std::string s;
    // Three bytes make even short files need more than one call: "abc" takes one read that gives 3
    // and another that gives 0. The trace expected in the nth-call fault test depends on this
    // size.
    uint8_t piece[3];
    for (;;) {
      const auto r = files.read(handle, piece, sizeof piece);
      EXPECT_TRUE(r.ok());
      // An error ends the loop as well as a count of 0. Otherwise a fault that stays armed would
      // keep it running for good. What was read before the error is still returned.
      if (!r.ok() || r.value == 0) return s;
      s.append(reinterpret_cast<const char*>(piece), r.value);
    }
  }

  sim::SimFiles files;
};

TEST_F(SimFilesTest, NamesMatchWithoutRegardToCaseAndKeepTheirLetters) {
  files.add_file("C:\\Data\\Pellix.cfg", "abc");
  EXPECT_EQ(read_all(open_ok("c:/DATA/pellix.CFG")), "abc");

  ASSERT_TRUE(write(create_ok("C:\\data\\new.Log"), "x").ok());
  create_ok("C:\\DATA\\PELLIX.CFG");  // empties the same file; its name stays
  EXPECT_EQ(files.entries("c:\\data"), (std::vector<std::string>{"Pellix.cfg", "new.Log"}));
  EXPECT_EQ(files.file_bytes("C:\\DATA\\PELLIX.CFG"), "");
  EXPECT_EQ(files.file_bytes("C:\\DATA\\NEW.LOG"), "x");
}

TEST_F(SimFilesTest, DrivesAndCurrentDirectories) {
  files.add_directory("C:\\Work\\Sub");
  files.set_current_directory('c', "work\\SUB");
  EXPECT_EQ(files.current_directory(3).value, "Work\\Sub");  // as stored, no leading backslash
  EXPECT_EQ(files.current_directory(0).value, "Work\\Sub");  // 0 is the current drive
  // Two numberings meet here: current_drive counts from 0, so C: is 2, while current_directory
  // counts from 1, so C: is 3, and keeps 0 for the current drive.
  EXPECT_EQ(files.current_drive(), 2);

  const auto missing = files.current_directory(1);
  EXPECT_EQ(missing.error, err::invalid_drive);
  EXPECT_EQ(files.extended_error(), err::invalid_drive);

  files.add_drive('A');
  files.add_file("A:\\X.TXT", "a");
  // A: was refused as drive 1 until it was added. Its current directory is now the root, which is
  // given as an empty string, so the empty value alone does not tell a root from a failure.
  EXPECT_EQ(files.current_directory(1).value, "");
  const uint16_t h = open_ok("A:\\X.TXT");
  EXPECT_EQ(files.device_info(h).value & 0x3F, 0);  // the drive bits: A:
  files.remove_drive('A');
  // The same missing drive gives two errors: a path on it is not found, while a question about the
  // drive by number is an invalid drive.
  EXPECT_EQ(files.open("A:\\X.TXT", Access::read).error, err::path_not_found);
  EXPECT_EQ(files.current_directory(1).error, err::invalid_drive);
}

TEST_F(SimFilesTest, RefusalsGiveThePlatformsErrorsAndExtendedErrors) {
  files.add_file("C:\\DIR\\FILE.TXT", "abc");
  files.add_file("C:\\RO.TXT", "ro");
  files.set_read_only("C:\\RO.TXT");
  struct Case {
    bool create;
    const char* path;
    // Used for opens alone. The create rows fill it in, but create takes just a path.
    Access access;
    uint16_t error;
  };
  const Case cases[] = {
      {false, "C:\\DIR\\NONE.TXT", Access::read, err::file_not_found},
      {false, "C:\\NODIR\\FILE.TXT", Access::read, err::path_not_found},
      {false, "C:\\DIR\\FILE.TXT\\X", Access::read, err::path_not_found},
      {false, "Q:\\FILE.TXT", Access::read, err::path_not_found},
      {false, "C:\\DIR", Access::read, err::access_denied},
      {false, "C:\\RO.TXT", Access::write, err::access_denied},
      {false, "C:\\RO.TXT", Access::read_write, err::access_denied},
      {true, "C:\\RO.TXT", Access::read_write, err::access_denied},
      {true, "C:\\DIR", Access::read_write, err::access_denied},
      {true, "C:\\NODIR\\NEW.TXT", Access::read_write, err::path_not_found},
      {true, "Q:\\NEW.TXT", Access::read_write, err::path_not_found},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Several neighbouring rows expect the same error. Without this reset, a call that left the
    // extended error untouched would pass on the value of the row before it.
    ASSERT_EQ(files.close(99).error, err::invalid_handle);  // a stale extended error: 6
    const auto r = c.create ? files.create(c.path) : files.open(c.path, c.access);
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(r.critical);
    EXPECT_EQ(files.extended_error(), c.error);
  }
  EXPECT_EQ(files.file_bytes("C:\\RO.TXT"), "ro");
  // A refused open or create must not use up a handle. The standard handles are not in this count,
  // as it is 0 although handle 0 answers on a new machine.
  EXPECT_EQ(files.open_handles(), 0u);

  // A read-only file opens for reading; a handle refuses the direction it was not opened for.
  const uint16_t reader = open_ok("C:\\RO.TXT");
  EXPECT_EQ(write(reader, "x").error, err::access_denied);
  // A write of no bytes would cut the file, so it needs write access just as a write of data does.
  EXPECT_EQ(write(reader, "").error, err::access_denied);
  const uint16_t writer = open_ok("C:\\DIR\\FILE.TXT", Access::write);
  uint8_t byte;
  EXPECT_EQ(files.read(writer, &byte, 1).error, err::access_denied);
  EXPECT_EQ(files.file_bytes("C:\\DIR\\FILE.TXT"), "abc");  // opening does not empty a file
}

TEST_F(SimFilesTest, FullDirectoryRefusesNewEntriesOnly) {
  files.add_file("C:\\D\\A.TXT", "x");
  // A.TXT already fills the single entry allowed, so a second name is refused while creating A.TXT
  // again still works, as it takes no new entry.
  files.set_entry_limit("C:\\D", 1);
  EXPECT_EQ(files.create("C:\\D\\B.TXT").error, err::access_denied);
  // The call's own error is the general access_denied; the extended error alone tells that the
  // directory was full.
  EXPECT_EQ(files.extended_error(), err::no_directory_entry);
  EXPECT_FALSE(files.exists("C:\\D\\B.TXT"));
  create_ok("C:\\D\\A.TXT");
  EXPECT_EQ(files.file_bytes("C:\\D\\A.TXT"), "");
}

TEST_F(SimFilesTest, WritesMoveBytesAndCountZeroCutsAtThePosition) {
  files.add_file("C:\\F.TXT", "abcdef");
  const uint16_t h = open_ok("C:\\F.TXT", Access::read_write);
  EXPECT_EQ(files.seek(h, 1, SeekFrom::start).value, 1u);
  EXPECT_EQ(write(h, "XY").value, 2);
  // A seek of 0 from the current position is how the tests ask where a handle stands without
  // moving it. Here 1 plus the 2 bytes written gives 3.
  EXPECT_EQ(files.seek(h, 0, SeekFrom::current).value, 3u);
  EXPECT_EQ(files.file_bytes("C:\\F.TXT"), "aXYdef");

  const auto cut = write(h, "");
  EXPECT_TRUE(cut.ok());
  EXPECT_EQ(cut.value, 0);
  EXPECT_EQ(files.file_bytes("C:\\F.TXT"), "aXY");
  EXPECT_EQ(files.seek(h, 0, SeekFrom::end).value, 3u);
  EXPECT_EQ(read_all(h), "");  // at the end a read gives 0

  EXPECT_EQ(files.seek(h, -2, SeekFrom::end).value, 1u);
  EXPECT_EQ(read_all(h), "XY");
  // The size is 3, so the target would be -1. The refused seek leaves the position at 3, where the
  // last read ended.
  EXPECT_FALSE(files.seek(h, -4, SeekFrom::end).ok());  // before the start
  EXPECT_EQ(files.seek(h, 0, SeekFrom::current).value, 3u);
}

TEST_F(SimFilesTest, AFullDiskStoresWhatFitsAndReportsTheShortCount) {
  files.set_capacity('C', 10);
  files.add_file("C:\\OLD.TXT", "1234");
  const uint16_t h = create_ok("C:\\NEW.TXT");
  const auto first = write(h, "abcdefgh");
  EXPECT_TRUE(first.ok());
  // Of the 10 bytes, OLD.TXT holds 4, so 6 of these 8 fit. The call still succeeds, so a caller
  // finds a full disk by comparing the count with what it asked for.
  EXPECT_EQ(first.value, 6);
  EXPECT_EQ(files.file_bytes("C:\\NEW.TXT"), "abcdef");
  EXPECT_EQ(write(h, "g").value, 0);

  // Overwriting needs no room, and a cut gives room back.
  files.seek(h, 0, SeekFrom::start);
  EXPECT_EQ(write(h, "AB").value, 2);
  write(h, "");
  // The overwrite left the position at 2, so the cut kept "AB" and freed 4 bytes. Four of these
  // six then fit, and the disk is full again.
  EXPECT_EQ(write(h, "cdefgh").value, 4);
  EXPECT_EQ(files.file_bytes("C:\\NEW.TXT"), "ABcdef");
}

// A sparse file as a host keeps one: positions past 4 GiB, a hole that reads as
// zeros and takes no room, and a write or a cut in the hole that holds only what
// lies after it.
TEST_F(SimFilesTest, SparseFilesPassFourGiBAndTheirHoleReadsAsZeros) {
  using namespace std::string_literals;
  // The shift is done in 64 bits, since 4 shifted by 30 does not fit a 32-bit int.
  constexpr int64_t k4GiB = int64_t{4} << 30;
  constexpr int64_t k5GiB = int64_t{5} << 30;
  files.set_capacity('C', 32);
  // The size given is that of the whole file, and the text is its last bytes: "end" lies at 5 GiB
  // - 3 up to 5 GiB.
  files.add_sparse_file("C:\\BIG.LOG", k5GiB, "end");
  const uint16_t h = open_ok("C:\\BIG.LOG", Access::read_write);
  EXPECT_EQ(files.seek(h, 0, SeekFrom::end).value, k5GiB);
  EXPECT_EQ(files.seek(h, -5, SeekFrom::current).value, k5GiB - 5);
  // The s suffix keeps the zeros inside the expected string; a plain literal would end at the
  // first one. The read leaves the position at the end, so the next write appends.
  EXPECT_EQ(read_all(h), "\0\0end"s);
  EXPECT_EQ(write(h, "+more").value, 5);
  EXPECT_EQ(files.file_size("C:\\BIG.LOG"), k5GiB + 5);

  EXPECT_EQ(files.seek(h, k5GiB - 10, SeekFrom::start).value, k5GiB - 10);
  EXPECT_EQ(write(h, "ab").value, 2);
  EXPECT_EQ(files.file_bytes("C:\\BIG.LOG", k5GiB - 12), "\0\0ab\0\0\0\0\0end+more"s);
  files.seek(h, 0, SeekFrom::end);
  // The held bytes run from "ab" at 5 GiB - 10 to the end at 5 GiB + 5, which is 15. The five
  // zeros between "ab" and "end" count among them, and 32 - 15 leaves room for 17.
  EXPECT_EQ(write(h, std::string(32, 'x')).value, 32 - 15) << "only the held bytes take room";

  EXPECT_EQ(files.seek(h, k4GiB, SeekFrom::start).value, k4GiB);
  // This position lies in the hole, below all held bytes, so the cut drops every one of them and
  // leaves a file of zeros that is 4 GiB long.
  EXPECT_TRUE(write(h, "").ok());
  EXPECT_EQ(files.file_size("C:\\BIG.LOG"), k4GiB);
  EXPECT_EQ(files.file_bytes("C:\\BIG.LOG", k4GiB - 2), "\0\0"s);
  EXPECT_FALSE(files.seek(h, -k4GiB - 1, SeekFrom::end).ok());  // before the start
}

TEST_F(SimFilesTest, HandlesStartAtFiveAndTheLowestFreeIsReused) {
  files.add_file("C:\\A.TXT", "");
  files.set_handle_limit(3);
  EXPECT_EQ(open_ok("C:\\A.TXT"), 5);
  EXPECT_EQ(create_ok("C:\\B.TXT"), 6);
  EXPECT_EQ(open_ok("C:\\A.TXT"), 7);
  EXPECT_EQ(files.open("C:\\A.TXT", Access::read).error, err::too_many_open_files);
  // The limit covers opens and creates together: handles 5, 6 and 7 use it up, whichever call took
  // them.
  EXPECT_EQ(files.create("C:\\C.TXT").error, err::too_many_open_files);

  EXPECT_TRUE(files.close(6).ok());
  EXPECT_EQ(files.close(6).error, err::invalid_handle);
  uint8_t byte;
  EXPECT_EQ(files.read(6, &byte, 1).error, err::invalid_handle);
  // A freed number goes to the next file opened, so a handle kept after its close may come to name
  // another file.
  EXPECT_EQ(open_ok("C:\\A.TXT"), 6);
}

TEST_F(SimFilesTest, NthCallFaultCountsFromArmingAndTheCallIsNotCarriedOut) {
  files.add_file("C:\\F.TXT", "abc");
  const uint16_t h = open_ok("C:\\F.TXT");
  // The count starts here, so the open above is not in it: the read of 1 byte is call 1 and the
  // read of 8 is call 2. The first error is what the call returns, the second what extended_error
  // then gives.
  files.fail_call(2, Fault::platform_error(err::access_denied, err::sharing_violation));
  uint8_t buffer[8] = {};
  EXPECT_EQ(files.read(h, buffer, 1).value, 1);
  const auto failed = files.read(h, buffer + 1, 8);
  EXPECT_EQ(failed.error, err::access_denied);
  EXPECT_EQ(files.extended_error(), err::sharing_violation);
  EXPECT_EQ(files.faults_fired(), 1);
  EXPECT_EQ(read_all(h), "bc");  // the position did not move, and the fault is spent

  // The failed read is in the trace although it was not carried out, and so is the test's own
  // extended_error call. Setting up files and faults leaves no line. The last two reads are those
  // of read_all: 2 bytes, then 0.
  EXPECT_EQ(files.trace(), (std::vector<std::string>{"open C:\\F.TXT read", "read 5 1", "read 5 8",
                                                     "extended_error", "read 5 3", "read 5 3"}));
  EXPECT_EQ(files.calls(), 6u);
}

// A fault that stays: from the nth call of its kinds on, every one fails; calls
// of other kinds go through.
TEST_F(SimFilesTest, PersistentFaultHitsTheNthCallOfItsKindsAndEveryLaterOne) {
  files.add_file("C:\\F.TXT", "abc");
  // Opens and creates share one count: the open is the first, the create the second and so the
  // first to fail. The reads and the close between do not count. With the later open and create
  // that makes three faults.
  files.fail_from(2, Fault::platform_error(err::access_denied), {Call::open, Call::create});
  const uint16_t h = open_ok("C:\\F.TXT");
  EXPECT_EQ(files.create("C:\\G.TXT").error, err::access_denied);
  EXPECT_EQ(read_all(h), "abc");
  EXPECT_TRUE(files.close(h).ok());
  EXPECT_EQ(files.open("C:\\F.TXT", Access::read).error, err::access_denied);
  EXPECT_EQ(files.create("C:\\G.TXT").error, err::access_denied);
  EXPECT_FALSE(files.exists("C:\\G.TXT"));
  EXPECT_EQ(files.faults_fired(), 3);
}

TEST_F(SimFilesTest, PathFaultHitsEveryMatchingCallOnHandlesOpenedForThePath) {
  files.add_file("C:\\LOG\\RUN.LOG", "old");
  // The path is matched as names are, without regard to case or slash. A write names just a
  // handle, so the fault has to follow from the handle to the path it was opened for.
  files.fail_path("c:/log/run.log", Fault::critical_error(host::critical::not_ready), Call::write);
  const uint16_t log = open_ok("C:\\LOG\\RUN.LOG", Access::write);  // an open is not a write
  const uint16_t other = create_ok("C:\\OTHER.TXT");

  for (const std::string bytes : {"abc", ""}) {
    const auto r = write(log, bytes);
    EXPECT_FALSE(r.ok());
    // A critical error is told in r.critical while r.error stays none, so code that tests r.error
    // alone would take this for success.
    EXPECT_EQ(r.error, err::none);
    ASSERT_TRUE(r.critical);
    EXPECT_EQ(r.critical->condition, host::critical::not_ready);
    EXPECT_FALSE(r.critical->character_device);
    EXPECT_EQ(r.critical->extended_error, 21);
    EXPECT_EQ(files.extended_error(), 21);
  }
  EXPECT_EQ(write(other, "abc").value, 3);
  EXPECT_EQ(files.file_bytes("C:\\LOG\\RUN.LOG"), "old");
  EXPECT_EQ(files.faults_fired(), 2);

  // A short write passes over the cut and stores its bytes.
  files.disarm();
  files.fail_call(1, Fault::short_write(2), Call::write);
  EXPECT_TRUE(write(log, "").ok());
  // The failed writes left the position at 0, and the cut there emptied the file. The fault then
  // lets 2 of 4 bytes through and is spent, so "ef" follows at position 2.
  EXPECT_EQ(write(log, "abcd").value, 2);
  EXPECT_EQ(write(log, "ef").value, 2);
  EXPECT_EQ(files.file_bytes("C:\\LOG\\RUN.LOG"), "abef");
}

TEST_F(SimFilesTest, DevicesAreKnownInEveryDirectoryAndKeepWhatIsWritten) {
  files.add_directory("C:\\DIR");
  files.add_device("LPT1");
  // The directory, the case and the extension do not matter to the match, so this opens LPT1 and
  // makes no file. The directory must still exist, as the NODIR case below shows.
  const uint16_t h = open_ok("C:\\DIR\\lpt1.txt", Access::write);
  const uint16_t info = files.device_info(h).value;
  EXPECT_TRUE(info & host::device_bit::character_device);
  EXPECT_TRUE(files.set_device_info(h, (info | host::device_bit::raw) & 0x00FF).ok());
  // The word is read back by the device's name, which shows that the change made through the
  // handle reached the device itself.
  EXPECT_TRUE(files.device_word("LPT1") & host::device_bit::raw);
  EXPECT_EQ(write(h, "ab").value, 2);
  EXPECT_EQ(files.device_output("LPT1"), "ab");
  EXPECT_FALSE(files.exists("C:\\DIR\\LPT1"));
  EXPECT_EQ(files.open("C:\\NODIR\\LPT1", Access::write).error, err::path_not_found);

  // The fault names the device, yet it hits a handle opened as C:\DIR\lpt1.txt. The true marks the
  // error as one of a character device, which the check on r.critical reads back.
  files.fail_path("LPT1", Fault::critical_error(host::critical::out_of_paper, true));
  const auto r = write(h, "c");
  ASSERT_TRUE(r.critical);
  EXPECT_TRUE(r.critical->character_device);
  EXPECT_EQ(r.critical->condition, host::critical::out_of_paper);
  EXPECT_EQ(files.device_output("LPT1"), "ab");
}

TEST_F(SimFilesTest, StandardInputIsTheConsoleOrRedirected) {
  EXPECT_TRUE(files.device_info(0).value & host::device_bit::console_input);
  files.add_device("CON", "y", host::device_bit::console_input | host::device_bit::console_output);
  EXPECT_TRUE(files.input_ready(0).value);
  EXPECT_EQ(read_all(0), "y");
  // Input is ready while unread bytes remain. The redirected file below keeps the same rule and is
  // not ready at its end.
  EXPECT_FALSE(files.input_ready(0).value);

  files.add_file("C:\\IN.TXT", "ab");
  files.redirect_standard_input("C:\\IN.TXT");
  const uint16_t info = files.device_info(0).value;
  EXPECT_FALSE(info & host::device_bit::character_device);
  // For a file the low six bits hold the drive counted from 0, so they have this meaning just when
  // the character device bit is clear.
  EXPECT_EQ(info & 0x3F, 2);  // drive C:
  EXPECT_TRUE(files.input_ready(0).value);
  EXPECT_EQ(read_all(0), "ab");
  EXPECT_FALSE(files.input_ready(0).value);
}

// Months and days are not padded, so the expected strings read 2000-1-1.
std::string text(host::Date d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

TEST(SimClockTest, TheDateMovesOnAcrossMonthsYearsAndLeapDays) {
  sim::SimClock clock;
  clock.set_date({1999, 12, 31});
  // Reading the date is what moves this clock: readings 1 and 2 give the first day, 3 and 4 the
  // next. An extra call of today() would shift every later date.
  clock.advance_every(2);
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) seen.push_back(text(clock.today()));
  EXPECT_EQ(seen, (std::vector<std::string>{"1999-12-31", "1999-12-31", "2000-1-1", "2000-1-1"}));
  EXPECT_EQ(clock.readings(), 4);

  // 2000 divides by 400 and has a leap day; 1900 divides by 100 but not by 400 and has none.
  EXPECT_EQ(text(sim::next_day({2000, 2, 28})), "2000-2-29");
  EXPECT_EQ(text(sim::next_day({1900, 2, 28})), "1900-3-1");
  EXPECT_EQ(text(sim::next_day({1996, 2, 29})), "1996-3-1");
  EXPECT_EQ(text(sim::next_day({1995, 4, 30})), "1995-5-1");

  sim::SimClock listed;
  listed.set_dates({{1995, 3, 1}, {1995, 3, 2}});
  EXPECT_EQ(text(listed.today()), "1995-3-1");
  EXPECT_EQ(text(listed.today()), "1995-3-2");
  // Past the end of the list the last date is given again; the clock does not go on to the next
  // day.
  EXPECT_EQ(text(listed.today()), "1995-3-2");
}

}  // namespace
}  // namespace pellix::testing
