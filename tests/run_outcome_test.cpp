// How a run ends for the program that started it, on the simulated machine: the
// exit status, the one line on standard error after a failure (what the run was
// doing, where, and what became of the report) or after a stop (how far the
// schedule got), and no line where standard error is the display's terminal.
#include "rotation/run_outcome.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "host/sim/sim_machine.h"
#include "rotation/run_driver.h"

namespace pellix::testing {
namespace {

// The clock stands at this date, so a record is due only where one of its two date fields spells
// the same day.
constexpr host::Date kToday{2026, 12, 22};
// Spells kToday as the schedule does, month-day-year. In a record's first field it makes the copy
// due, in the second the delete; an "x" in either place matches no day, so that half is passed
// over.
const std::string kDate = "12-22-2026";
// The "where" of the expected lines. It must agree with the current directory that
// working_directory sets.
const std::string kIn = " in C:\\SRV\\PELLIX";
// Ends the line when the report could be written; the name stays in the lower case the run uses
// for it.
const std::string kReport = "; report written to C:\\SRV\\PELLIX\\pellix.err";

// A machine whose working directory is C:\SRV\PELLIX, with the screen directories.
void working_directory(sim::SimMachine& m) {
  // Without this date no record made from kDate would be due, and the command cases would end as
  // normal runs.
  m.clock.set_date(kToday);
  m.files.add_directory("C:\\SRV\\PELLIX\\LIVE");
  m.files.set_current_directory('C', "SRV\\PELLIX");
}

// The first line is the destination directory and the second the source, so a due copy of A.TXT to
// B.TXT reads "copy NEW\A.TXT LIVE\B.TXT". The name is relative: call working_directory first, or
// the file lands elsewhere.
void settings(sim::SimMachine& m, const std::string& log = "ON") {
  m.files.add_file("PELLIX.CFG", "LIVE\r\nNEW\r\n" + log + "\r\n");
}

// Each case gets a fresh machine, changes it through set_up and runs once; the status, the stopped
// flag and the whole of standard error are then compared. An extra line or a missing part
// therefore fails the case.
TEST(RunOutcome, ExitStatusAndTheLineOnStandardError) {
  struct Case {
    const char* what;
    // Runs after working_directory, so relative names here mean files in C:\SRV\PELLIX.
    std::function<void(sim::SimMachine&)> set_up;
    // A failure's status is its error code, except that 259 ends as 255. Where a second failure
    // with another code follows, the later one decides: 53 for a missing file, then 75 for a
    // refused report, gives 75, though the line still begins with error 53.
    int status;
    std::string line;  // without its line end; empty: none
  };
  // Copy due today, delete never: one command from one record.
  const std::string record = kDate + ",x,A.TXT,B.TXT\r\n";
  // No settings file, and the report could not be opened.
  const std::string kReportRefused =
      "pellix: error 53 (File not found) reading the settings file pellix.CFG" + kIn +
      "; report not written: error 75 (Path/File access error) opening the error report file "
      "pellix.err";
  for (const Case& c : {
           // Nothing fails, so standard error must stay empty.
           Case{"a normal run", [&](sim::SimMachine& m) {
                  settings(m);
                  m.files.add_file("POST.DAT", record);
                },
                0, ""},
           Case{"no settings file", [](sim::SimMachine&) {}, 53,
                "pellix: error 53 (File not found) reading the settings file pellix.CFG" + kIn +
                    kReport},
           Case{"no schedule file", [](sim::SimMachine& m) { settings(m); }, 53,
                "pellix: error 53 (File not found) opening the schedule file post.dat" + kIn +
                    kReport},
           Case{"an empty line after the last record",
                [&](sim::SimMachine& m) {
                  // The extra line end means the file is not yet at its end after record 1. Record
                  // 2 is begun and runs out of bytes before its items are complete, hence error 62
                  // at record 2 instead of a normal end.
                  settings(m);
                  m.files.add_file("POST.DAT", record + "\r\n");
                },
                62,
                "pellix: error 62 (Input past end of file) reading the schedule file post.dat "
                "at record 2" +
                    kIn + kReport},
           Case{"a command line with a control byte, shown escaped",
                [&](sim::SimMachine& m) {
                  // The byte 01 in the file name makes the run refuse the copy with error 5. The
                  // expected line holds the four characters \x01 in its place, so no raw control
                  // byte reaches the terminal.
                  settings(m);
                  m.files.add_file("POST.DAT", kDate + ",x,A\x01.TXT,B.TXT\r\n");
                },
                5,
                "pellix: error 5 (Illegal function call) running the copy command of record 1: "
                "copy NEW\\A\\x01.TXT LIVE\\B.TXT" +
                    kIn + kReport},
           Case{"a destination name that climbs out of its directory",
                [&](sim::SimMachine& m) {
                  // Only the second date is today's, so the copy is skipped and the delete is
                  // reached. Its target LIVE\..\PELLIX.LOG would be the log beside LIVE, and the
                  // command fails with error 5.
                  settings(m);
                  m.files.add_file("POST.DAT", "x," + kDate + ",A.TXT,..\\PELLIX.LOG\r\n");
                },
                5,
                "pellix: error 5 (Illegal function call) running the delete command of record 1: "
                "del LIVE\\..\\PELLIX.LOG" +
                    kIn + kReport},
           Case{"a delete the interpreter cannot start for",
                [&](sim::SimMachine& m) {
                  // With the copy not due, the queued failure meets the delete. Start failure 8
                  // becomes error 7, and the line adds the interpreter's name and the cause; with
                  // no COMSPEC set here that name is \COMMAND.COM.
                  settings(m, "OFF");
                  m.files.add_file("POST.DAT", "x," + kDate + ",A.TXT,B.TXT\r\n");
                  m.process.queue_start_failure(8);
                },
                7,
                "pellix: error 7 (Out of memory) running the delete command of record 1: "
                "del LIVE\\B.TXT" +
                    kIn +
                    ": could not start the command interpreter \"\\COMMAND.COM\": not enough "
                    "memory (8)" +
                    kReport},
           Case{"a copy the interpreter COMSPEC names cannot start for",
                [&](sim::SimMachine& m) {
                  // Start failure 2 becomes error 5, not the 53 of a missing data file. The
                  // interpreter's name comes from COMSPEC and is escaped like the command line.
                  settings(m);
                  m.files.add_file("POST.DAT", record);
                  m.process.environment_entries.push_back("COMSPEC=C:\\NONE\x01.EXE");
                  m.process.queue_start_failure(2);
                },
                5,
                "pellix: error 5 (Illegal function call) running the copy command of record 1: "
                "copy NEW\\A.TXT LIVE\\B.TXT" +
                    kIn +
                    ": could not start the command interpreter \"C:\\NONE\\x01.EXE\": file not "
                    "found (2)" +
                    kReport},
           Case{"a report the run may not write",
                [](sim::SimMachine& m) {
                  // No settings file is added, so the run fails with 53 first and only then meets
                  // the read-only report. Both errors stand in the line, and the second gives the
                  // status.
                  m.files.add_file("PELLIX.ERR", "old\r\n");
                  m.files.set_read_only("PELLIX.ERR");
                },
                75, kReportRefused + ", which is a read-only file"},
           Case{"a log that is no file to write: what it is",
                [&](sim::SimMachine& m) {
                  // The log switch is on, so the run has to open the log. The report file is not
                  // affected, and the line ends with the report written.
                  settings(m);
                  m.files.add_file("PELLIX.LOG", "");
                  m.files.set_unwritable("PELLIX.LOG", "a FIFO");
                  m.files.add_file("POST.DAT", record);
                },
                75,
                "pellix: error 75 (Path/File access error) opening the activity log PELLIX.LOG, "
                "which is a FIFO" +
                    kIn + kReport},
           Case{"a report that is no file to write: what it is",
                [](sim::SimMachine& m) {
                  // As in the read-only case, the missing settings file comes first; only the
                  // reason given for the refused report differs.
                  m.files.add_file("PELLIX.ERR", "");
                  m.files.set_unwritable("PELLIX.ERR", "a FIFO");
                },
                75, kReportRefused + ", which is a FIFO"},
           Case{"a report that is no file to write, judged before the first command",
                [&](sim::SimMachine& m) {
                  // Settings and schedule are in order and a copy is due, so the check of the
                  // report file is itself the first failure. Writing the report about it then
                  // fails on the same file, which is why the line names pellix.err twice.
                  settings(m);
                  m.files.add_file("POST.DAT", record);
                  m.files.add_file("PELLIX.ERR", "");
                  m.files.set_unwritable("PELLIX.ERR", "a FIFO");
                },
                75,
                "pellix: error 75 (Path/File access error) checking the error report file "
                "pellix.err, which is a FIFO" +
                    kIn +
                    "; report not written: error 75 (Path/File access error) opening the error "
                    "report file pellix.err, which is a FIFO"},
           Case{"the log's close refused at the end, after the report",
                [](sim::SimMachine& m) {
                  // There is no schedule file, so the run fails with 53 and writes its report. The
                  // fault is limited to the close call: the log still opens, and the failure
                  // appears only when the end closes the files. It is added to the same line and
                  // turns the status into 71.
                  settings(m);
                  m.files.add_file("PELLIX.LOG", "");
                  m.files.fail_path("C:\\SRV\\PELLIX\\PELLIX.LOG",
                                    sim::Fault::critical_error(host::critical::not_ready),
                                    sim::Call::close);
                },
                71,
                "pellix: error 53 (File not found) opening the schedule file post.dat" + kIn +
                    kReport + "; then error 71 (Disk not ready) closing the files at the end"},
           Case{"a stop, then the log's close refused at the end: the failure wins",
                [&](sim::SimMachine& m) {
                  // The stop writes its own line first, and the refused close adds a second. The
                  // outcome then counts as a failure: status 71 and stopped false, as the check
                  // after the run demands of every case.
                  settings(m);
                  m.files.add_file("PELLIX.LOG", "");
                  m.files.add_file("POST.DAT", record);
                  // Counts the run's looks for a stop request. If the run comes to look more or
                  // less often before record 1, this number has to move with it.
                  m.process.stop_after = 9;  // after the log's date line
                  m.files.fail_path("C:\\SRV\\PELLIX\\PELLIX.LOG",
                                    sim::Fault::critical_error(host::critical::not_ready),
                                    sim::Call::close);
                },
                71,
                "pellix: stopped by SIGTERM before record 1 of the schedule file post.dat" + kIn +
                    "; no record was handled\npellix: error 71 (Disk not ready) closing the files "
                    "at the end" +
                    kIn + "; no report written"},
           Case{"a disk too full for the report",
                [](sim::SimMachine& m) {
                  // The disk holds 38 bytes in all. The report can still be opened; the shortage
                  // shows when it is closed, so the line says "closing" and the status is 61
                  // instead of 53.
                  settings(m);
                  m.files.set_capacity('C', 21 + 12 + 5);
                },
                61,
                "pellix: error 53 (File not found) opening the schedule file post.dat" + kIn +
                    "; report not written: error 61 (Disk full) closing the error report file "
                    "pellix.err"},
           Case{"a start-up condition", [](sim::SimMachine& m) { m.process.dos_version = {2, 0}; },
                255,
                "pellix: error 259 (Requires DOS 2.10 or later) starting" + kIn +
                    "; no report written"},
       }) {
    sim::SimMachine m;
    // Must come before set_up, whose relative file names depend on the current directory.
    working_directory(m);
    m.process.set_memory(0x9800, 0x9000);
    c.set_up(m);
    auto machine = m.machine();
    const RunOutcome outcome = run(machine);
    EXPECT_EQ(outcome.exit_status, c.status) << c.what;
    // Holds for the case with a stop too, because the later failure wins over it.
    EXPECT_FALSE(outcome.stopped) << c.what;
    // The line ends in a bare newline, unlike the CR LF of the files and the redirected screen
    // text.
    EXPECT_EQ(m.console.standard_error, c.line.empty() ? "" : c.line + "\n") << c.what;
  }
}

// A stop request that ends the closing prompt's wait, after the failure: the run
// ends by the signal, and says so after the failure's line.
TEST(RunOutcome, AStopAtTheClosingPromptEndsTheRunByTheSignal) {
  sim::SimMachine m;
  working_directory(m);
  // The missing settings file is the first failure, and the read-only report the second.
  m.files.add_file("PELLIX.ERR", "old\r\n");
  m.files.set_read_only("PELLIX.ERR");
  // Called when the run waits for a key and none is there. Setting the count to 0 makes the next
  // look find the stop, so it falls inside the wait and not before it.
  m.console.on_empty_wait = [&m] { m.process.stop_after = 0; };
  auto machine = m.machine();
  const RunOutcome outcome = run(machine);
  // The stop ends the wait; the prompt does not wait again.
  EXPECT_EQ(m.console.waits, 1);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(m.console.standard_error,
            "pellix: error 53 (File not found) reading the settings file pellix.CFG" + kIn +
                "; report not written: error 75 (Path/File access error) opening the error "
                "report file pellix.err, which is a read-only file\n"
                "pellix: stopped by SIGTERM while waiting at the closing prompt\n");
}

// On a terminal that standard error shows on too, the screen is the message; the
// exit status stays. With the screen text redirected the line is written.
TEST(RunOutcome, NoLineWhereStandardErrorIsTheDisplay) {
  // Standard error shows on the display both times; only the screen text moves. With no settings
  // file each run fails with 53.
  for (const bool redirected : {false, true}) {
    sim::SimMachine m;
    working_directory(m);
    m.console.stderr_display = true;
    m.console.stdout_console = !redirected;
    auto machine = m.machine();
    EXPECT_EQ(run(machine).exit_status, 53);
    EXPECT_EQ(m.console.standard_error.empty(), !redirected) << m.console.standard_error;
  }
}

// A stop at every look in turn, on a schedule of two records with the log off (so
// that a stop can fall between a record's copy and its delete): each stopped run
// says how far the schedule got, and every kind of place is met.
TEST(RunOutcome, AStopSaysHowFarTheScheduleGot) {
  // Record 1 has both its copy and its delete due today, record 2 only its copy. That gives a stop
  // places before, within and after a record.
  const std::string schedule = kDate + "," + kDate + ",A,ONE\r\n" + kDate + ",x,B,TWO\r\n";
  const std::string in = " of the schedule file post.dat" + kIn;
  const std::string stopped = "pellix: stopped by SIGHUP ";
  std::set<std::string> lines;
  // n is the number of looks that pass before the stop. The loop normally leaves at the first n
  // too large to stop the run; 200 only bounds it.
  for (int n = 0; n < 200; ++n) {
    sim::SimMachine m;
    working_directory(m);
    settings(m, "OFF");
    m.files.add_file("POST.DAT", schedule);
    m.process.stop_after = n;
    m.process.stop_name = "SIGHUP";
    auto machine = m.machine();
    const RunOutcome outcome = run(machine);
    // A stopped run has status 0 like a finished one, so the caller must tell them apart by the
    // stopped flag.
    EXPECT_EQ(outcome.exit_status, 0);
    if (!outcome.stopped) {
      EXPECT_EQ(m.console.standard_error, "");
      break;
    }
    // Several looks can fall in the same kind of place and give the same line; the set keeps one
    // of each.
    lines.insert(m.console.standard_error);
  }
  // "At" with the whole record unhandled is a stop before its copy; "the rest of" is a stop once
  // part of it is done. "After record 2" still speaks of later records, while "after the last
  // record (2)" knows that the schedule has ended.
  const std::set<std::string> want{
      stopped + "before reading the schedule file post.dat" + kIn + "; no record was handled\n",
      stopped + "before record 1" + in + "; no record was handled\n",
      stopped + "at record 1" + in + "; record 1 and the records after it were not handled\n",
      stopped + "at record 1" + in +
          "; the rest of record 1 and the records after it were not handled\n",
      stopped + "after record 1" + in + "; the records after it were not handled\n",
      stopped + "at record 2" + in + "; record 2 and the records after it were not handled\n",
      stopped + "at record 2" + in +
          "; the rest of record 2 and the records after it were not handled\n",
      stopped + "after record 2" + in + "; the records after it were not handled\n",
      stopped + "after the last record (2)" + in + "; every record was handled\n",
  };
  // Equality works both ways: a place never met and an unexpected wording both fail.
  EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace pellix::testing
