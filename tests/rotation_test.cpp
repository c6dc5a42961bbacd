// Whole runs on the simulated machine with the clock and the interpreter
// scripted: the echo, the command lines in their order, the activity log's bytes
// and the change state.
#include "rotation/rotation_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sim/sim_machine.h"
#include "rotation/activity_log.h"
#include "rotation/program_end.h"
#include "rotation/run_driver.h"
#include "rotation/settings_file.h"
#include "schedule/date_text.h"
#include "tests/support/expect_failure.h"
#include "tests/support/sim_reading.h"

namespace pellix::testing {
namespace {

// The simulated clock's default day. kDate must stay this date's text and kOther must differ from
// it, since a record is due when one of its date fields equals the clock's date text.
constexpr host::Date kToday{2026, 12, 22};
const std::string kDate = "12-22-2026";
const std::string kOther = "01-05-1995";

// One line of the schedule. The fields are joined as they stand, without quoting, so a comma in an
// argument would start a further field, and a test that wants quotes passes them itself.
std::string record(const std::string& copy, const std::string& del, const std::string& source,
                   const std::string& destination) {
  return copy + "," + del + "," + source + "," + destination + "\r\n";
}

class RotationTest : public ::testing::Test {
 protected:
  // The defaults leave out the schedule, which each test supplies. GoogleTest builds a new fixture
  // for each test, so files, screen and executed commands start afresh there, but not between two
  // runs within one test.
  RotationTest() {
    sim.clock.set_date(kToday);
    settings("C:\\LIVE", "C:\\NEW", "ON");
  }

  // The file holds the destination first and the source second, the reverse of their order in a
  // copy command. Tests call this again to override what the constructor wrote.
  void settings(const std::string& destination, const std::string& source, const std::string& on) {
    sim.files.add_file("C:\\PELLIX.CFG", destination + "\r\n" + source + "\r\n" + on + "\r\n");
  }
  void schedule(const std::string& bytes) { sim.files.add_file("C:\\POST.DAT", bytes); }

  // One whole run; gives its run-wide state at the end.
  RunState run_once() {
    sim.process.set_memory(0x9800, 0x9000);  // as the platform loads the program anew
    auto m = sim.machine();
    RunContext context(m);
    run(context);
    return context.state;
  }

  // The run up to its failure, which it gives.
  int failing_run() {
    // Does what a run does in separate steps, so that a failure in run_steps is turned into a
    // number and the program is still brought to its end. The log and the screen can then be
    // checked as the failed run left them.
    auto m = sim.machine();
    RunContext context(m);
    context.hooks.take_over();
    // A run that reaches its end without a failure gives -1, which the tests below use to tell a
    // normal end from a failed one.
    const int code = failure_code([&] { run_steps(context); });
    context.writer.abandon_statement();
    end_program(context);
    return code;
  }

  // The command lines handed to the interpreter, in order.
  std::vector<std::string> commands() const {
    // Covers every execution the simulated process has recorded, not just the last run's. A test
    // that runs twice sees both runs' commands, unless it replaces sim.process or sim between
    // them.
    std::vector<std::string> lines;
    for (const sim::Execution& e : sim.process.executed()) {
      const std::string tail = e.request.tail.text();
      // EXPECT and not ASSERT, because ASSERT needs a function returning void. The test therefore
      // goes on after a mismatch, and a tail shorter than three characters would make substr
      // throw.
      EXPECT_EQ(tail.rfind("/C ", 0), 0u) << tail;
      lines.push_back(tail.substr(3));
    }
    return lines;
  }

  std::string log() const { return file_or_none(sim.files, "C:\\PELLIX.LOG"); }
  // Rows count from 1. Trailing spaces are cut but leading ones stay, as in the title "
  // Orvelle".
  std::string row(int r) const { return trimmed_row(sim.video, r); }

  sim::SimMachine sim;
};

// Both texts hold for the default directories and a record of A.TXT and B.TXT. Tests with other
// settings or names spell out their own commands.
const std::string kCopy = "copy C:\\NEW\\A.TXT C:\\LIVE\\B.TXT";
const std::string kDelete = "del C:\\LIVE\\B.TXT";

// The log gets its date line even when there is no record to look at, and the closing line stands
// in for the missing entries.
TEST_F(RotationTest, EmptyScheduleWritesTheClosingLine) {
  schedule("");
  const RunState state = run_once();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(state.change_state, 0);
  EXPECT_EQ(log(), kDate + "\r\n     No changes today.\r\n");
  EXPECT_EQ(row(5), "");
}

TEST_F(RotationTest, CopyDue) {
  schedule(record(kDate, kOther, "A.TXT", "B.TXT"));
  const RunState state = run_once();
  EXPECT_EQ(commands(), std::vector<std::string>{kCopy});
  EXPECT_EQ(kCopy.size(), 31u);
  // The state separates three outcomes: 0 when no command was due, 1 when one ran with the log
  // switched off, and 2 when one ran and was logged.
  EXPECT_EQ(state.change_state, 2);
  EXPECT_EQ(log(), kDate + "\r\n     " + kCopy + "\r\n");
  // Each field starts a 14-column zone: a date of 10 characters is followed by 4 spaces, and A.TXT
  // by 9.
  EXPECT_EQ(row(5), kDate + "    " + kOther + "    A.TXT         B.TXT");
}

// The log takes one entry per record, not per command. With both dates due, the delete's text is
// the one that is written and the copy leaves no trace there.
TEST_F(RotationTest, BothDatesDueCopyThenDeleteOneEntryLine) {
  schedule(record(kDate, kDate, "A.TXT", "B.TXT"));
  run_once();
  EXPECT_EQ(commands(), (std::vector<std::string>{kCopy, kDelete}));
  EXPECT_EQ(kDelete.size(), 17u);
  EXPECT_EQ(log(), kDate + "\r\n     " + kDelete + "\r\n");
}

// The record in the middle adds nothing to the log and does not disturb the entries around it, yet
// it is echoed on row 6 like the others.
TEST_F(RotationTest, TwoRecordsDueNothingDueBetween) {
  schedule(record(kDate, kOther, "A.TXT", "B.TXT") + record(kOther, kOther, "X", "Y") +
           record(kOther, kDate, "C.TXT", "D.TXT"));
  run_once();
  EXPECT_EQ(commands(), (std::vector<std::string>{kCopy, "del C:\\LIVE\\D.TXT"}));
  EXPECT_EQ(log(), kDate + "\r\n     " + kCopy + "\r\n     del C:\\LIVE\\D.TXT\r\n");
  EXPECT_EQ(row(6), kOther + "    " + kOther + "    X             Y");
}

// Dates are compared as text, not as days: a two-digit year, slashes, year-first order or a
// trailing blank inside quotes each keep a record from being due.
TEST_F(RotationTest, NothingDue) {
  schedule(record(kOther, kOther, "A.TXT", "B.TXT") + record("12-22-26", "12/22/2026", "C", "D") +
           record("\"12-22-2026 \"", "2026-12-22", "E", "F"));
  const RunState state = run_once();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(state.change_state, 0);
  EXPECT_EQ(log(), kDate + "\r\n     No changes today.\r\n");
}

// The switch governs the log alone. Not even the date line is written, and the second record,
// which is not due, does not set the state back to 0.
TEST_F(RotationTest, SwitchOffRunsCommandsAndWritesNoLog) {
  settings("C:\\LIVE", "C:\\NEW", "OFF");
  schedule(record(kDate, kOther, "A.TXT", "B.TXT") + record(kOther, kOther, "C", "D"));
  const RunState state = run_once();
  EXPECT_EQ(commands(), std::vector<std::string>{kCopy});
  EXPECT_EQ(state.change_state, 1);
  EXPECT_EQ(log(), "<none>");
}

// Nothing remembers that a record was already handled today, so the second run copies again and
// adds a second date line with its entry.
TEST_F(RotationTest, TwoRunsOnTheSameDayAppendTwoAccounts) {
  schedule(record(kDate, kOther, "A.TXT", "B.TXT"));
  run_once();
  run_once();
  const std::string account = kDate + "\r\n     " + kCopy + "\r\n";
  EXPECT_EQ(log(), account + account);
  EXPECT_EQ(commands().size(), 2u);
}

// The date text is read anew at each use: the log's date line, then the copy and
// the delete comparison of the record.
TEST_F(RotationTest, RunAcrossMidnightBetweenTheComparisons) {
  schedule(record(kDate, "12-23-2026", "A.TXT", "B.TXT"));
  // One date is handed out per reading. The log's line and the copy comparison see the 22nd, the
  // delete comparison sees the 23rd, so both of the record's dates are due in the same run.
  sim.clock.set_dates({kToday, kToday, {2026, 12, 23}});
  run_once();
  EXPECT_EQ(commands(), (std::vector<std::string>{kCopy, kDelete}));
  EXPECT_EQ(log(), kDate + "\r\n     " + kDelete + "\r\n");
  EXPECT_EQ(sim.clock.readings(), 3);
}

// The three tails are a record one field short, an empty line and blanks alone. None can fill four
// fields, and the records before them must already have been carried out and logged.
TEST_F(RotationTest, ScheduleEndingInsideARecordGives62AfterTheEarlierRecords) {
  for (const std::string& tail : {std::string("12-22-2026,x,y\r\n"), std::string("\r\n"),
                                  std::string("   ")}) {
    sim::SimMachine fresh;
    // Swapping in an empty disk drops the previous tail's log, and with it the settings file,
    // which is why the settings are written again below. The new process likewise empties the list
    // of commands.
    std::swap(sim.files, fresh.files);
    sim.process = sim::SimProcess();
    sim.clock.set_date(kToday);
    settings("C:\\LIVE", "C:\\NEW", "ON");
    schedule(record(kDate, kOther, "A.TXT", "B.TXT") + tail);
    EXPECT_EQ(failing_run(), code::input_past_end);
    EXPECT_EQ(commands(), std::vector<std::string>{kCopy}) << "the earlier record in full";
    EXPECT_EQ(log(), kDate + "\r\n     " + kCopy + "\r\n");
    EXPECT_EQ(row(6), "") << "nothing of the broken record is echoed";
  }
}

// The last record counts in full without its line end, and the 0x1A mark ends the data, so what
// stands behind it is not read as a broken record.
TEST_F(RotationTest, DataEndingWithoutLineEndOrAtAMarkEndsNormally) {
  for (const std::string& bytes :
       {kDate + "," + kOther + ",A.TXT,B.TXT", record(kDate, kOther, "A.TXT", "B.TXT") + "\x1A",
        record(kDate, kOther, "A.TXT", "B.TXT") + "\x1A" "garbage,after,the,mark\r\n"}) {
    schedule(bytes);
    // Empties the log of the previous pass; otherwise its account would stand before the one
    // compared here.
    sim.files.add_file("C:\\PELLIX.LOG", "");
    EXPECT_EQ(failing_run(), -1);
    EXPECT_EQ(log(), kDate + "\r\n     " + kCopy + "\r\n");
  }
}

TEST_F(RotationTest, CommandLineOf124RunsAnd125Gives5) {
  // "copy " + "C:\NEW" + "\" + source + " " + "C:\LIVE" + "\" + "B.TXT": 26 + source.
  const std::string fits(124 - 26, 'S');
  schedule(record(kDate, kOther, fits, "B.TXT"));
  EXPECT_EQ(failing_run(), -1);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0].size(), 124u);
  // 12 is the date with its line end, 5 the indent and 2 the closing line end: 143 bytes in all,
  // with no break put into an entry wider than a screen row.
  EXPECT_EQ(log().size(), 12u + 5 + 124 + 2) << "the entry line stays one line";

  sim.files.add_file("C:\\PELLIX.LOG", "");
  // One more character makes the command 125 long. The run has by then written the date line and
  // echoed the record, but the failure comes before the command runs and before its entry is
  // logged.
  schedule(record(kDate, kOther, fits + "S", "B.TXT"));
  EXPECT_EQ(failing_run(), code::illegal_function_call);
  EXPECT_EQ(commands().size(), 1u) << "nothing more ran";
  EXPECT_EQ(log(), kDate + "\r\n") << "no entry line";
  EXPECT_EQ(row(5).substr(0, 10), kDate) << "the echo is on the screen";
}

TEST_F(RotationTest, NameClimbingOutOfItsDirectoryGives5BeforeItsCommand) {
  struct Case {
    std::string copy_date, delete_date, source, destination;
  };
  // Each case makes just one command due, so the failure can be traced to one name.
  // SUB\..\..\VICTIM goes down one level and up two, which ends outside the directory although it
  // starts inside.
  const Case cases[] = {
      {kDate, kOther, "..\\..\\ETC\\X", "B.TXT"}, {kDate, kOther, "A.TXT", "SUB\\..\\..\\VICTIM"},
      {kOther, kDate, "A.TXT", "..\\*.*"},        {kOther, kDate, "A.TXT", ".."},
      {kDate, kOther, "\\ETC\\PASSWD", "B.TXT"},  {kDate, kOther, "A.TXT", "/ETC/X"},
      {kDate, kOther, "C:X.TXT", "B.TXT"},
      // The interpreter splits words at blanks: each of these reaches it as "..".
      {kDate, kOther, "PELLIX.CFG", ".. "},       {kOther, kDate, "A.TXT", "..\t"},
      {kDate, kOther, "A.TXT ..", "B.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " " + c.destination);
    const size_t before = commands().size();
    sim.files.add_file("C:\\PELLIX.LOG", "");
    // The sound record in front shows that names are checked when their record's turn comes, not
    // for the whole schedule beforehand: its copy has run and been logged by then.
    schedule(record(kDate, kOther, "A.TXT", "B.TXT") +
             record(c.copy_date, c.delete_date, c.source, c.destination));
    EXPECT_EQ(failing_run(), code::illegal_function_call);
    EXPECT_EQ(commands().size(), before + 1) << "only the first record's copy ran";
    EXPECT_EQ(commands().back(), kCopy);
    EXPECT_EQ(log(), kDate + "\r\n     " + kCopy + "\r\n");
  }
}

// A part of a path climbs by being exactly two dots, not by containing them, so B..TXT and a name
// of three dots are accepted.
TEST_F(RotationTest, NamesInsideTheirDirectoriesRun) {
  // A subdirectory below the directory, and names that only look like climbing.
  schedule(record(kDate, kDate, "SUB\\.\\A.TXT", "OLD\\B..TXT") +
           record(kOther, kDate, "..\\GONE", "...") + record(kOther, kOther, "\\X", "C:Y"));
  run_once();
  EXPECT_EQ(commands(),
            (std::vector<std::string>{"copy C:\\NEW\\SUB\\.\\A.TXT C:\\LIVE\\OLD\\B..TXT",
                                      "del C:\\LIVE\\OLD\\B..TXT", "del C:\\LIVE\\..."}))
      << "a delete needs only its destination name, and a record not due is only shown";
}

TEST_F(RotationTest, DirectoriesJoinedAsTheyStand) {
  settings("C:\\LIVE\\", "", "ON");
  schedule(record(kDate, kDate, "A.TXT", "B.TXT"));
  run_once();
  EXPECT_EQ(commands(), (std::vector<std::string>{"copy \\A.TXT C:\\LIVE\\\\B.TXT",
                                                  "del C:\\LIVE\\\\B.TXT"}));
}

TEST_F(RotationTest, EchoStartsAtRow5AndTheWindowScrollsUnderTheTitle) {
  std::string bytes;
  for (int i = 0; i < 30; ++i) bytes += record(kOther, kOther, "N" + std::to_string(i), "D");
  schedule(bytes);
  sim.process.queue_child([] {});
  run_once();
  EXPECT_EQ(row(1), "   Orvelle");
  // 30 records from row 5 reach row 22 and scroll the window by 13 rows: rows 2
  // to 21 hold the last 20 records and the cursor waits on row 22.
  EXPECT_EQ(row(22), "");
  // Record i ends up on row 5 + i - 13, which puts N29 on row 21 and N10 on row 2.
  EXPECT_EQ(row(21), kOther + "    " + kOther + "    N29           D");
  EXPECT_EQ(row(2), kOther + "    " + kOther + "    N10           D");
  for (int r = 23; r <= 25; ++r) EXPECT_EQ(row(r), "") << r;
}

// The layout before scrolling sets in. Up to 17 records fit on rows 5 to 21 with the cursor on row
// 22; an 18th would push "working" up.
TEST_F(RotationTest, FirstEchoAtRow5) {
  schedule(record(kOther, kOther, "A.TXT", "B.TXT"));
  run_once();
  EXPECT_EQ(row(3), "working");
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(row(5), kOther + "    " + kOther + "    A.TXT         B.TXT");
}

// An item that exactly fills the rest of the row stays on it; one character more
// moves it to the next row. A comma after an item that ends at a zone edge writes
// a whole zone of spaces; one after an item that ends at column 56 or beyond
// begins a new row. Each case's echo is followed by a short record, which shows
// where the next output starts. `echo` is what standard output gets when it is
// redirected; the display's rows are its lines, without their trailing spaces.
TEST_F(RotationTest, EchoItemsAtTheRowEndAndTheZoneEdges) {
  const auto text = [](char c, size_t n) { return std::string(n, c); };
  const auto spaces = [](size_t n) { return std::string(n, ' '); };
  const std::string three = kOther + "    " + kOther + "    SCREEN2.TXT   ";  // p = 42
  struct Case {
    const char* what;
    std::vector<std::string> fields;
    std::string echo;
  };
  // Zones start at columns 1, 15, 29, 43 and 57. Three short fields put the fourth at column 43,
  // where 38 characters end exactly at 80. A third field of 27 characters ends at 55, so one space
  // leads to column 57 and leaves room for 24.
  const Case cases[] = {
      {"38 characters at column 43 end at column 80",
       {kOther, kOther, "SCREEN2.TXT", text('D', 38)},
       three + text('D', 38) + "\r\n"},
      {"39 characters at column 43 move to the next row",
       {kOther, kOther, "SCREEN2.TXT", text('D', 39)},
       three + "\r\n" + text('D', 39) + "\r\n"},
      {"13 characters: one space to column 15",
       {text('A', 13), "B", "C", "D"},
       text('A', 13) + " B" + spaces(13) + "C" + spaces(13) + "D\r\n"},
      {"14 characters: a whole zone of spaces",
       {text('A', 14), "B", "C", "D"},
       text('A', 14) + spaces(14) + "B" + spaces(13) + "C" + spaces(13) + "D\r\n"},
      {"15 characters: to column 29",
       {text('A', 15), "B", "C", "D"},
       text('A', 15) + spaces(13) + "B" + spaces(13) + "C" + spaces(13) + "D\r\n"},
      {"28 characters: a whole zone, then the zone at column 57 has no room for a comma",
       {text('A', 28), "B", "C", "D"},
       text('A', 28) + spaces(14) + "B" + spaces(13) + "C\r\nD\r\n"},
      {"an item ending at column 55: one space, and 24 characters fill the row",
       {kOther, kOther, text('C', 27), text('D', 24)},
       kOther + "    " + kOther + "    " + text('C', 27) + " " + text('D', 24) + "\r\n"},
      {"an item ending at column 55, then 25 characters move to the next row",
       {kOther, kOther, text('C', 27), text('D', 25)},
       kOther + "    " + kOther + "    " + text('C', 27) + " \r\n" + text('D', 25) + "\r\n"},
      {"an item ending at column 56: the comma begins a new row",
       {kOther, kOther, text('C', 28), "D"},
       kOther + "    " + kOther + "    " + text('C', 28) + "\r\nD\r\n"},
  };
  const std::string next = kOther + "    " + kOther + "    N             M\r\n";
  for (const Case& c : cases) {
    for (const bool redirected : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (redirected ? ", redirected" : ", on the display"));
      // A new machine clears the screen and the captured output of the previous case, so the date
      // and the settings have to be given again.
      sim = sim::SimMachine();
      sim.clock.set_date(kToday);
      settings("C:\\LIVE", "C:\\NEW", "OFF");
      const auto& f = c.fields;
      schedule(record(f[0], f[1], f[2], f[3]) + record(kOther, kOther, "N", "M"));
      sim.console.stdout_console = !redirected;
      run_once();
      const std::string expected = c.echo + next;
      if (redirected) {
        const std::string& out = sim.console.standard_output;
        // The word on row 3 and the blank row 4 as they appear in the redirected stream; the echo
        // begins right behind them.
        const std::string before = "working\r\n\r\n";
        const size_t at = out.find(before);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at + before.size(), expected.size()), expected);
        continue;
      }
      int r = 5;
      // Walks the expected lines and the screen rows together. The text must end in a line end, as
      // `next` does: without one, find would give npos, and end + 2 would wrap around to 1 and
      // keep the loop going.
      for (size_t from = 0; from < expected.size(); ++r) {
        const size_t end = expected.find("\r\n", from);
        std::string line = expected.substr(from, end - from);
        // On a line of spaces alone the search gives npos, and adding 1 makes it 0, so the whole
        // line is erased and matches an empty row.
        line.erase(line.find_last_not_of(' ') + 1);
        EXPECT_EQ(row(r), line) << "row " << r;
        from = end + 2;
      }
      EXPECT_EQ(row(r), "") << "row " << r << ", after the echo";
    }
  }
}

// Opening the activity log for appending looks for the end-of-file mark in its
// last 128 bytes only: the account is written from the first mark in that stretch,
// over the mark and the bytes after it (the file is not shortened), or after the
// file's end when the stretch has no mark.
TEST_F(RotationTest, AppendingLooksForTheMarkInTheLast128Bytes) {
  schedule(record(kOther, kOther, "A.TXT", "B.TXT"));
  const std::string account = kDate + "\r\n     No changes today.\r\n";
  struct Case {
    const char* what;
    size_t size;
    std::vector<size_t> marks;
    size_t written_at;
  };
  // In a file of 300 bytes the stretch begins at 300 - 128 = 172, so a mark at 172 is found and
  // one at 171 is not. The account is 36 bytes long: written at 250 it ends before 286, and the
  // later mark at 290 stays in the file.
  const Case cases[] = {
      {"a mark 128 bytes from the end", 300, {172}, 172},
      {"a mark 129 bytes from the end is not seen", 300, {171}, 300},
      {"the first mark of the stretch", 300, {171, 250, 290}, 250},
      {"a log of exactly 128 bytes, its mark at 0", 128, {0}, 0},
      {"a short log, its mark at 0", 50, {0}, 0},
      {"a mark as the last byte", 300, {299}, 299},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before;
    // Letters as filler keep the mark out of every place but those listed, and make a byte
    // overwritten by mistake show up in the comparison.
    for (size_t i = 0; i < c.size; ++i) before += static_cast<char>('a' + i % 26);
    for (const size_t at : c.marks) before[at] = '\x1A';
    sim.files.add_file("C:\\PELLIX.LOG", before);
    run_once();
    std::string expected = before;
    // Replaces at most the bytes that are there and lets the string grow: at 299 one byte gives
    // way to 36 and the log becomes 335 long, while at 300 the account is simply appended.
    expected.replace(c.written_at, account.size(), account);
    EXPECT_EQ(log(), expected);
  }
}

// The date is built as year, month, day but written month first, with month and day padded to two
// digits. The schedule's dates must have this very form to be due.
TEST(DateText, MonthDayYear) {
  EXPECT_EQ(date_text(host::Date{1995, 1, 5}), "01-05-1995");
  EXPECT_EQ(date_text(host::Date{2000, 12, 31}), "12-31-2000");
  EXPECT_EQ(date_text(host::Date{1980, 1, 1}), "01-01-1980");
  EXPECT_EQ(date_text(host::Date{2099, 11, 9}), "11-09-2099");
}

}  // namespace
}  // namespace pellix::testing
