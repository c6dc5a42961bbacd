// The error trap, the fatal report, the program's end, the control keys and the
// start-up conditions, on the simulated machine.
#include "rotation/error_trap.h"

#include <gtest/gtest.h>

#include <string>

#include "host/sim/sim_machine.h"
#include "rotation/run_driver.h"
#include "tests/support/sim_reading.h"

namespace pellix::testing {
namespace {

using host::Key;

// Makes whole runs of the program on a simulated machine, with files missing, faults armed or keys
// waiting, and compares what each run leaves: report, log, screen, console and exit status. Most
// tests prepare the fixture's machine, call run_once and look at the results through the fixture's
// readers. Three outcomes are kept apart. The trap writes a failure to the report file; a failure
// of the trap itself, or of the end, gives the fatal report on the console; a start-up condition
// gives status 255 and no report file.
constexpr host::Date kToday{2026, 12, 22};
const std::string kDate = "12-22-2026";
// Goes between the error's text and the four digits of the place. Those digits depend on where the
// run stood: 0140 in the trap, 0190 in the end.
const std::string kPlacePieces = " in line No line number in module PELLIX10 at address 1A2F:";

// The machine is a member, so files, output and armed faults carry over between runs inside one
// test, while each test starts with a new one.
class ErrorTrapTest : public ::testing::Test {
 protected:
  // Neither settings nor a schedule exists yet. A test that adds nothing fails at the settings,
  // one that calls only settings() fails at the schedule, both with 53.
  ErrorTrapTest() {
    sim.clock.set_date(kToday);
    sim.files.add_directory("C:\\LIVE");
  }

  void settings(const std::string& on = "ON") {
    sim.files.add_file("C:\\PELLIX.CFG", "C:\\LIVE\r\nC:\\NEW\r\n" + on + "\r\n");
  }

  // One whole run; every path ends with everything given back.
  void run_once() {
    // Set anew for every run. The first number must exceed the second: StartUpConditions shows
    // that equal ones end in "Out of memory".
    sim.process.set_memory(0x9800, 0x9000);
    auto m = sim.machine();
    outcome = run(m);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_TRUE(sim.process.replaced_vectors().empty()) << "a vector was left taken";
    EXPECT_TRUE(sim.process.break_on()) << "the user's break setting was not given back";
    EXPECT_TRUE(sim.video.cursor_visible());
    // A test whose fault leaves a handle open cannot use this method and calls run itself.
    EXPECT_EQ(sim.files.open_handles(), 0u);
  }

  std::string report() const { return file_or_none(sim.files, "C:\\PELLIX.ERR"); }
  std::string log() const { return file_or_none(sim.files, "C:\\PELLIX.LOG"); }
  std::string row(int r) const { return trimmed_row(sim.video, r); }

  sim::SimMachine sim;
  RunOutcome outcome;
};

TEST_F(ErrorTrapTest, MissingSettingsFile) {
  run_once();
  EXPECT_EQ(report(), kDate + "     53 \r\nFile Not Found.\r\n");
  // The date takes 10 bytes, the code with its spaces 8 and the line end 2, which makes 20; the
  // second line adds 15 + 2.
  EXPECT_EQ(report().size(), 37u);
  EXPECT_EQ(row(1), "   Orvelle");
  EXPECT_EQ(row(2), "Please run the Editor Program --");
  // The text is 32 characters long, indexes 0 to 31, so this is the first cell after it, taken
  // from the untrimmed row.
  EXPECT_EQ(sim.video.row_text(2)[32], ' ');
  EXPECT_EQ(row(3), "I'm having trouble finding a file.");
  EXPECT_EQ(row(4), "Refer the troubleshooting section in the docs!");
  EXPECT_EQ(sim.video.cells().at(2, 1).attr, 0x70) << "in the colours in force";
  // The log switch is in the settings, which this run never got to read.
  EXPECT_EQ(log(), "<none>");
  EXPECT_EQ(sim.console.console_output, "") << "no fatal report, no closing prompt";
  EXPECT_EQ(sim.console.waits, 0);
}

TEST_F(ErrorTrapTest, MissingScheduleWithTheLogOn) {
  settings();
  run_once();
  EXPECT_EQ(report().substr(0, 20), kDate + "     53 \r\n");
  EXPECT_EQ(log(), kDate + "\r\n") << "the date line reaches the file: the end closes the log";
  EXPECT_EQ(row(3), "working");
  // The hint lines follow what is already on the screen: row 5 here, row 2 when the settings are
  // missing.
  EXPECT_EQ(row(5), "Please run the Editor Program --");
}

TEST_F(ErrorTrapTest, ReportBytesByCode) {
  settings("OFF");
  struct Case {
    std::string schedule;
    std::string report;
  };
  for (const Case& c : {
           // Three fields where a record has four: the input ends inside the record.
           Case{kDate + ",x,y\r\n", kDate + "     62 \r\n"},
           // "copy C:\NEW\" + name + " C:\LIVE\D": 125 characters.
           Case{kDate + ",x," + std::string(103, 'S') + ",D\r\n", kDate + "     5 \r\n"},
       }) {
    sim.files.add_file("C:\\POST.DAT", c.schedule);
    run_once();
    EXPECT_EQ(report(), c.report);
    // The hint lines belong to code 53; with other codes no row may show them.
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(row(r).find("Please run"), std::string::npos) << r;
  }
  // This is the second case's report, one byte shorter than the first because 5 has one digit. It
  // has replaced the earlier report, not been added to it.
  EXPECT_EQ(report().size(), 19u);
}

TEST_F(ErrorTrapTest, FailureAfterMidnightWritesTheNewDate) {
  settings();
  // The dates are handed out in turn: the log's date line gets the first, and the report, written
  // once the schedule is found missing, the second.
  sim.clock.set_dates({kToday, {2026, 12, 23}});
  run_once();
  EXPECT_EQ(log(), kDate + "\r\n");
  EXPECT_EQ(report().substr(0, 10), "12-23-2026");
}

TEST_F(ErrorTrapTest, SuccessfulRunLeavesAnOldReport) {
  settings();
  // An empty schedule is no failure, so the run has nothing to report and must leave the old file
  // alone.
  sim.files.add_file("C:\\POST.DAT", "");
  sim.files.add_file("C:\\PELLIX.ERR", "01-05-1995     53 \r\nFile Not Found.\r\n");
  run_once();
  EXPECT_EQ(report(), "01-05-1995     53 \r\nFile Not Found.\r\n");
  EXPECT_EQ(sim.video.cells().at(3, 1).attr, 0x70);
}

TEST_F(ErrorTrapTest, CriticalErrorsReachTheReport) {
  namespace critical = host::critical;
  struct Case {
    uint8_t condition;
    bool device;
    uint16_t extended;
    int code;
  };
  // The condition alone does not settle the code. A general failure gives 70 with extended error
  // 32 but 57 with 31, and "not ready" gives 71 for a disk but 24 for a device.
  for (const Case& c : {Case{critical::general_failure, false, 32, 70},
                        Case{critical::write_protected, false, 19, 70},
                        Case{critical::unknown_unit, false, 20, 68},
                        Case{critical::out_of_paper, true, 28, 27},
                        Case{critical::write_fault, true, 29, 25},
                        Case{critical::not_ready, false, 21, 71},
                        Case{critical::unknown_media, false, 26, 72},
                        Case{critical::not_ready, true, 21, 24},
                        Case{critical::general_failure, false, 31, 57}}) {
    settings();
    // Fails the first opening of the settings, so the error strikes before any other file matters.
    sim.files.arm(sim::Trigger{sim::Call::open, "C:\\PELLIX.CFG", 1},
                  sim::Fault::critical_error(c.condition, c.device, c.extended));
    run_once();
    EXPECT_EQ(report(), kDate + "     " + std::to_string(c.code) + " \r\n")
        << "condition " << int(c.condition);
    // Without this the fault would still be armed when the next case starts.
    sim.files.disarm();
  }
}

// The report file cannot be written: the fatal report shows the failure of the
// trap, the old report stays, and on the console the closing prompt waits.
TEST_F(ErrorTrapTest, ReadOnlyReportGivesTheFatalReportAndThePrompt) {
  // There are no settings, so the run first fails with 53; writing that report then fails too, and
  // the console shows this second error.
  sim.files.add_file("C:\\PELLIX.ERR", "old report\r\n");
  sim.files.set_read_only("C:\\PELLIX.ERR");
  // The key arrives only after the waiting keys are thrown away, so a key typed earlier could not
  // answer the prompt.
  sim.console.keys_after_discard = {Key::ordinary};
  sim.console.keys = {};
  run_once();
  EXPECT_EQ(sim.console.console_output,
            "Path/File access error" + kPlacePieces + "0140Hit any key to return to system");
  EXPECT_EQ(sim.console.discards, 1);
  EXPECT_EQ(sim.console.waits, 1);
  EXPECT_EQ(report(), "old report\r\n");
  EXPECT_EQ(row(3), "") << "no hint lines";
  // The report starts on the row below the cursor, the prompt on the row below that.
  EXPECT_EQ(sim.video.cursor().column, 1);
}

// A report the platform refuses to write for what it is ends the run before its
// first command, the log switch on or off, and the log is not opened: the trap's
// own attempt then ends in the fatal report.
TEST(ErrorTrapBeforeTheCommands, AReportThatCannotBeWrittenEndsTheRunWith75) {
  for (const char* on : {"ON", "OFF"}) {
    SCOPED_TRACE(on);
    sim::SimMachine sim;
    sim.clock.set_date(kToday);
    sim.files.add_directory("C:\\LIVE");
    sim.files.add_file("C:\\PELLIX.CFG", std::string("C:\\LIVE\r\nC:\\NEW\r\n") + on + "\r\n");
    // Both dates are today's, so the record is due and commands would run if the report could be
    // written. The empty list of executed commands therefore shows that the run ended before them.
    sim.files.add_file("C:\\POST.DAT", kDate + "," + kDate + ",A.TXT,B.TXT\r\n");
    sim.files.add_file("C:\\PELLIX.ERR", "");
    sim.files.set_unwritable("C:\\PELLIX.ERR", "a FIFO");
    sim.console.stdout_console = false;
    auto m = sim.machine();
    EXPECT_EQ(run(m).exit_status, 75);
    EXPECT_TRUE(sim.process.executed().empty());
    EXPECT_FALSE(sim.files.exists("C:\\PELLIX.LOG"));
    // With output redirected the line ends are written out and no prompt follows; on the console
    // they only move the cursor.
    EXPECT_EQ(sim.console.console_output, "\r\nPath/File access error" + kPlacePieces + "0140\r\n");
  }
}

TEST_F(ErrorTrapTest, FatalReportWhenOutputIsRedirectedHasNoPrompt) {
  sim.console.stdout_console = false;
  sim.files.add_file("C:\\PELLIX.ERR", "old report\r\n");
  sim.files.set_read_only("C:\\PELLIX.ERR");
  run_once();
  EXPECT_EQ(sim.console.console_output,
            "\r\nPath/File access error" + kPlacePieces + "0140\r\n");
  EXPECT_EQ(sim.console.waits, 0);
  EXPECT_EQ(sim.console.standard_output.substr(0, 10), "   Orvelle");
}

// The platform fails the log's close when the end closes the files: one fatal
// report, then the end goes on (the refused handle stays with the platform). The
// date line was written out when it was written.
TEST_F(ErrorTrapTest, FailureWhileTheEndClosesTheFiles) {
  // With no schedule the trap first writes its report for 53, and only then does the end meet the
  // failing close.
  settings();
  sim.files.add_file("C:\\PELLIX.LOG", "");
  sim.files.fail_path("C:\\PELLIX.LOG", sim::Fault::critical_error(host::critical::not_ready),
                      sim::Call::close);
  sim.process.set_memory(0x9800, 0x9000);
  // run is called directly because the refused handle stays open, which run_once would count as a
  // failure.
  auto m = sim.machine();
  EXPECT_EQ(run(m).exit_status, 71) << "the code the screen showed last";
  EXPECT_TRUE(sim.process.replaced_vectors().empty());
  EXPECT_TRUE(sim.process.break_on());
  // Still the whole report for 53: the later error 71 reaches the console and the exit status but
  // not this file.
  EXPECT_EQ(report().size(), 37u);
  EXPECT_EQ(sim.console.console_output,
            "Disk not ready" + kPlacePieces + "0190Hit any key to return to system");
  EXPECT_EQ(log(), kDate + "\r\n");
}

TEST_F(ErrorTrapTest, PauseKeyHoldsTheRunUntilAnOrdinaryKey) {
  settings();
  sim.files.add_file("C:\\POST.DAT", "");
  // The first break key comes before the pause and has no effect. The pause then reads shift lock,
  // break and the ordinary key, which makes the three waits.
  sim.console.keys = {Key::break_key, Key::pause, Key::shift_lock, Key::break_key,
                      Key::ordinary};
  run_once();
  EXPECT_EQ(sim.console.waits, 3) << "shift and break keys do not end the pause";
  EXPECT_TRUE(sim.console.keys.empty());
  EXPECT_EQ(log(), kDate + "\r\n     No changes today.\r\n");
  EXPECT_EQ(report(), "<none>") << "the break key stops nothing";
}

TEST_F(ErrorTrapTest, PrinterEchoKey) {
  settings();
  // Neither 01-05-1995 nor x is today's date, so the record is shown but no command is run for it.
  sim.files.add_file("C:\\POST.DAT", "01-05-1995,x,A,B\r\n");
  sim.console.keys = {Key::printer_echo};
  run_once();
  EXPECT_EQ(sim.console.printer_output.substr(0, 12), "   Orvelle  ");
  EXPECT_NE(sim.console.printer_output.find("\r\nworking\r\n\r\n01-05-1995    x"),
            std::string::npos);

  sim::SimMachine fresh;
  // Swaps in an empty disk, dropping the first run's schedule, log and directory. This must come
  // before settings(), which writes to the new files.
  std::swap(sim.files, fresh.files);
  sim.clock.set_date(kToday);
  settings();
  sim.console.printer_output.clear();
  sim.console.keys = {Key::printer_echo};
  sim.console.fail_printer = true;
  run_once();
  // The schedule is missing as well, so 57 and not 53 shows that the printer failed before the run
  // came to open it.
  EXPECT_EQ(report(), kDate + "     57 \r\n");
}

TEST_F(ErrorTrapTest, StartUpConditions) {
  struct Case {
    const char* what;
    std::function<void(sim::SimMachine&)> set_up;
    std::string shown;
  };
  for (const Case& c : {
           // This version ends without a word, so only the exit status tells of the failure; 2.0
           // gets a message.
           Case{"version 1", [](sim::SimMachine& m) { m.process.dos_version = {1, 25}; }, ""},
           Case{"version 2.0", [](sim::SimMachine& m) { m.process.dos_version = {2, 0}; },
                "Requires DOS 2.10 or later"},
           Case{"no reserve", [](sim::SimMachine& m) { m.process.set_memory(0x9000, 0x9000); },
                "Out of memory"},
           Case{"too little", [](sim::SimMachine& m) { m.process.set_memory(0x0800, 0x0400); },
                "Out of memory"},
           Case{"damaged", [](sim::SimMachine& m) { m.process.refuse_resize(7); },
                "DOS memory-arena error"},
           Case{"refused", [](sim::SimMachine& m) { m.process.refuse_resize(9); },
                "Far heap corrupt"},
       }) {
    sim::SimMachine m;
    // The log switch is on, so the missing log below shows that the run ended before opening one.
    m.files.add_file("C:\\PELLIX.CFG", "A\r\nB\r\nON\r\n");
    c.set_up(m);
    auto machine = m.machine();
    EXPECT_EQ(run(machine).exit_status, 255) << c.what;
    EXPECT_EQ(m.console.console_output, c.shown) << c.what;
    EXPECT_EQ(m.console.waits, 0) << c.what;
    EXPECT_FALSE(m.files.exists("C:\\PELLIX.ERR")) << c.what;
    EXPECT_FALSE(m.files.exists("C:\\PELLIX.LOG")) << c.what;
    EXPECT_TRUE(m.process.replaced_vectors().empty()) << c.what;
    EXPECT_TRUE(m.process.break_on()) << c.what;
  }
}

TEST_F(ErrorTrapTest, DamagedArenaAroundACommandIsAStartUpCondition) {
  settings();
  sim.files.add_file("C:\\POST.DAT", kDate + ",x,A,B\r\n");
  // The refusal is armed while the command runs, so the resizes at the start succeed and the one
  // that takes memory back afterwards fails.
  sim.process.queue_child([&] { sim.process.refuse_resize(7); });
  sim.process.set_memory(0x9800, 0x9000);
  auto m = sim.machine();
  EXPECT_EQ(run(m).exit_status, 255);
  EXPECT_EQ(sim.console.console_output, "DOS memory-arena error");
  EXPECT_EQ(sim.console.waits, 0);
  EXPECT_EQ(report(), "<none>");
  // The date line was written before the command and stays; the command gets no entry line.
  EXPECT_EQ(log(), kDate + "\r\n");
}

}  // namespace
}  // namespace pellix::testing
