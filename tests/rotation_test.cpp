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
#include "tests/expect_failure.h"
#include "tests/support/sim_reading.h"

namespace pellix::testing {
namespace {

constexpr host::Date kToday{2026, 12, 22};
// The text of kToday, kept in step with it by hand; a record is due when one of its dates equals
// this text.
const std::string kDate = "12-22-2026";
const std::string kOther = "01-05-1995";

// Fields are joined as given, without quoting, so a test can pass quotes or malformed dates
// straight through.
std::string record(const std::string& copy, const std::string& del, const std::string& source,
                   const std::string& destination) {
  return copy + "," + del + "," + source + "," + destination + "\r\n";
}

class RotationTest : public ::testing::Test {
 protected:
  // Gives every test the same day and switched-on settings; a test that needs others calls
  // settings() again before it runs.
  RotationTest() {
    sim.clock.set_date(kToday);
    settings("C:\\LIVE", "C:\\NEW", "ON");
  }

  void settings(const std::string& destination, const std::string& source, const std::string& on) {
    // The destination directory is the first line and the source the second, the reverse of their
    // order in the copy command.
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
    // The machine is built over the fixture's sim, so files, screen and executed commands outlast
    // the run and can be checked afterwards, and they carry over into a second run.
    auto m = sim.machine();
    RunContext context(m);
    context.hooks.take_over();
    // Gives -1 when nothing failed, which the tests of a normal end expect. The two calls after it
    // run in either case.
    const int code = failure_code([&] { run_steps(context); });
    context.writer.abandon_statement();
    end_program(context);
    return code;
  }

  // The command lines handed to the interpreter, in order.
  std::vector<std::string> commands() const {
    std::vector<std::string> lines;
    for (const sim::Execution& e : sim.process.executed()) {
      const std::string tail = e.request.tail.text();
      // rfind with position 0 is a prefix test. The three characters are then cut off, so "/C del
      // X" is listed as "del X".
      EXPECT_EQ(tail.rfind("/C ", 0), 0u) << tail;
      lines.push_back(tail.substr(3));
    }
    return lines;
  }

  std::string log() const { return file_or_none(sim.files, "C:\\PELLIX.LOG"); }
  std::string row(int r) const { return trimmed_row(sim.video, r); }

  sim::SimMachine sim;
};

const std::string kCopy = "copy C:\\NEW\\A.TXT C:\\LIVE\\B.TXT";
const std::string kDelete = "del C:\\LIVE\\B.TXT";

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
  EXPECT_EQ(state.change_state, 2);
  EXPECT_EQ(log(), kDate + "\r\n     " + kCopy + "\r\n");
  // Each date takes 10 columns and 4 blanks, and the source name is padded to 14, so the
  // destination starts in column 43.
  EXPECT_EQ(row(5), kDate + "    " + kOther + "    A.TXT         B.TXT");
}

TEST_F(RotationTest, BothDatesDueCopyThenDeleteOneEntryLine) {
  schedule(record(kDate, kDate, "A.TXT", "B.TXT"));
  run_once();
  EXPECT_EQ(commands(), (std::vector<std::string>{kCopy, kDelete}));
  EXPECT_EQ(kDelete.size(), 17u);
  // Both commands ran, but the record gets a single entry line, and it names the delete.
  EXPECT_EQ(log(), kDate + "\r\n     " + kDelete + "\r\n");
}

TEST_F(RotationTest, TwoRecordsDueNothingDueBetween) {
  schedule(record(kDate, kOther, "A.TXT", "B.TXT") + record(kOther, kOther, "X", "Y") +
           record(kOther, kDate, "C.TXT", "D.TXT"));
  run_once();
  EXPECT_EQ(commands(), (std::vector<std::string>{kCopy, "del C:\\LIVE\\D.TXT"}));
  EXPECT_EQ(log(), kDate + "\r\n     " + kCopy + "\r\n     del C:\\LIVE\\D.TXT\r\n");
  // The record with nothing due is still echoed on its own row, though it leaves no trace in the
  // log.
  EXPECT_EQ(row(6), kOther + "    " + kOther + "    X             Y");
}

TEST_F(RotationTest, NothingDue) {
  // Near misses of today's date: a short year, slashes, a trailing blank inside quotes, and year
  // first. None match, so dates are compared as exact text.
  schedule(record(kOther, kOther, "A.TXT", "B.TXT") + record("12-22-26", "12/22/2026", "C", "D") +
           record("\"12-22-2026 \"", "2026-12-22", "E", "F"));
  const RunState state = run_once();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(state.change_state, 0);
  EXPECT_EQ(log(), kDate + "\r\n     No changes today.\r\n");
}

TEST_F(RotationTest, SwitchOffRunsCommandsAndWritesNoLog) {
  settings("C:\\LIVE", "C:\\NEW", "OFF");
  schedule(record(kDate, kOther, "A.TXT", "B.TXT") + record(kOther, kOther, "C", "D"));
  const RunState state = run_once();
  EXPECT_EQ(commands(), std::vector<std::string>{kCopy});
  // With the log off a command leaves the state at 1, where the same record gives 2 with the log
  // on.
  EXPECT_EQ(state.change_state, 1);
  EXPECT_EQ(log(), "<none>");
}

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
  // One date for each reading: the log's date line and the copy comparison see the 22nd, the
  // delete comparison the 23rd, so both commands run under the old date.
  sim.clock.set_dates({kToday, kToday, {2026, 12, 23}});
  run_once();
  EXPECT_EQ(commands(), (std::vector<std::string>{kCopy, kDelete}));
  EXPECT_EQ(log(), kDate + "\r\n     " + kDelete + "\r\n");
  EXPECT_EQ(sim.clock.readings(), 3);
}

TEST_F(RotationTest, ScheduleEndingInsideARecordGives62AfterTheEarlierRecords) {
  for (const std::string& tail : {std::string("12-22-2026,x,y\r\n"), std::string("\r\n"),
                                  std::string("   ")}) {
    sim::SimMachine fresh;
    // Each tail starts with empty files and, below, a new process; otherwise the log and the list
    // of commands would grow from one pass to the next.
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

TEST_F(RotationTest, DataEndingWithoutLineEndOrAtAMarkEndsNormally) {
  for (const std::string& bytes :
       {kDate + "," + kOther + ",A.TXT,B.TXT", record(kDate, kOther, "A.TXT", "B.TXT") + "\x1A",
        record(kDate, kOther, "A.TXT", "B.TXT") + "\x1A" "garbage,after,the,mark\r\n"}) {
    schedule(bytes);
    // Empties the log of the previous pass, since runs append to it.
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
  // The date line is 10 + 2 bytes, then come 5 blanks, the 124-byte command and its line end, 143
  // in all.
  EXPECT_EQ(log().size(), 12u + 5 + 124 + 2) << "the entry line stays one line";

  sim.files.add_file("C:\\PELLIX.LOG", "");
  schedule(record(kDate, kOther, fits + "S", "B.TXT"));
  EXPECT_EQ(failing_run(), code::illegal_function_call);
  // The count still includes the command of the first run, so 1 means that the second run started
  // none.
  EXPECT_EQ(commands().size(), 1u) << "nothing more ran";
  EXPECT_EQ(log(), kDate + "\r\n") << "no entry line";
  EXPECT_EQ(row(5).substr(0, 10), kDate) << "the echo is on the screen";
}

TEST_F(RotationTest, DirectoriesJoinedAsTheyStand) {
  // The separator is added whatever the directory holds: a trailing backslash gives a double one,
  // and an empty source gives a path from the root.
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
  // Record i is first due on row 5 + i and ends 13 rows higher, on row i - 8: N29 on 21, N10 on 2.
  EXPECT_EQ(row(21), kOther + "    " + kOther + "    N29           D");
  EXPECT_EQ(row(2), kOther + "    " + kOther + "    N10           D");
  // These rows lie below the scrolling window and must stay blank.
  for (int r = 23; r <= 25; ++r) EXPECT_EQ(row(r), "") << r;
}

TEST_F(RotationTest, FirstEchoAtRow5) {
  schedule(record(kOther, kOther, "A.TXT", "B.TXT"));
  run_once();
  EXPECT_EQ(row(3), "working");
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(row(5), kOther + "    " + kOther + "    A.TXT         B.TXT");
}

TEST(DateText, MonthDayYear) {
  // Month and day are padded to two digits, which the exact text comparison with the schedule
  // depends on.
  EXPECT_EQ(date_text(host::Date{1995, 1, 5}), "01-05-1995");
  EXPECT_EQ(date_text(host::Date{2000, 12, 31}), "12-31-2000");
  EXPECT_EQ(date_text(host::Date{1980, 1, 1}), "01-01-1980");
  EXPECT_EQ(date_text(host::Date{2099, 11, 9}), "11-09-2099");
}

}  // namespace
}  // namespace pellix::testing
